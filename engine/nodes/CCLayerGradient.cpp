/*
 * Shades a colour layer by giving its four corners different colours. The start colour is the base
 * class's colour, while the end colour, the two opacities and the vector are kept here. A setter
 * stores its value and calls updateColor, which recomputes the corners from those fields. Vectors
 * are checked before they are stored, so that arithmetic can rely on their length.
 */
#include "engine/nodes/CCLayerGradient.h"

#include <cmath>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end) {
  auto* layer = new CCLayerGradient();
  if (!layer->initWithColor(start, end)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end,
                                         const CCPoint& vector) {
  auto* layer = new CCLayerGradient();
  if (!layer->initWithColor(start, end, vector)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

CCLayerGradient* CCLayerGradient::create() {
  auto* layer = new CCLayerGradient();
  if (!layer->init()) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

namespace {

// A vector the gradient can run along: zero (no gradient: the start colour
// alone), or finite with a length whose square is a finite float above 0.
// Logs the refusal.
bool isUsableVector(const CCPoint& vector, const char* function, const char* kept) {
  if (vector.x == 0 && vector.y == 0) return true;
  const float squared = vector.x * vector.x + vector.y * vector.y;
  // updateColor divides by the root of this square. In a float 1e30 squares to infinity and 1e-30
  // to 0, so both are refused, as is a NaN.
  if (std::isfinite(squared) && squared > 0) return true;
  CCLog("CCLayerGradient::%s: the vector (%g, %g) gives no direction; the gradient keeps %s", function,
        static_cast<double>(vector.x), static_cast<double>(vector.y), kept);
  return false;
}

}  // namespace

bool CCLayerGradient::init() { return initWithColor(ccc4(0, 0, 0, 255), ccc4(0, 0, 0, 255)); }

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end) {
  return initWithColor(start, end, CCPoint(0, -1));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end,
                                    const CCPoint& vector) {
  m_endColor = {end.r, end.g, end.b};
  m_endOpacity = end.a;
  m_startOpacity = start.a;
  // An unusable vector does not fail the creation.
  m_alongVector = isUsableVector(vector, "initWithColor", "(0, -1)") ? vector : CCPoint(0, -1);
  m_compressedInterpolation = true;
  // start.a already sits in m_startOpacity, so the layer's own opacity begins at 255; passing
  // start.a here would apply it twice.
  return CCLayerColor::initWithColor(ccc4(start.r, start.g, start.b, 255));
}

void CCLayerGradient::setEndColor(const ccColor3B& color) {
  m_endColor = color;
  updateColor();
}

void CCLayerGradient::setStartOpacity(unsigned char opacity) {
  m_startOpacity = opacity;
  updateColor();
}

void CCLayerGradient::setEndOpacity(unsigned char opacity) {
  m_endOpacity = opacity;
  updateColor();
}

void CCLayerGradient::setVector(const CCPoint& vector) {
  if (!isUsableVector(vector, "setVector", "the one it had")) return;
  m_alongVector = vector;
  updateColor();
}

void CCLayerGradient::setCompressedInterpolation(bool compressed) {
  m_compressedInterpolation = compressed;
  updateColor();
}

void CCLayerGradient::updateColor() {
  // Fills the corners with the flat start colour, which is the final result for a zero vector; the
  // start and end opacities then play no part.
  CCLayerColor::updateColor();
  const float h = std::sqrt(m_alongVector.x * m_alongVector.x + m_alongVector.y * m_alongVector.y);
  if (h == 0) {
    return;
  }
  constexpr float c = 1.4142135f;  // the square root of 2
  CCPoint u(m_alongVector.x / h, m_alongVector.y / h);
  if (m_compressedInterpolation) {
    // The absolute components of a unit vector add up to between 1 (along an axis) and c (a
    // diagonal). Stretching that sum to c puts the extreme corners at t = 0 and t = 1.
    const float stretch = c / (std::fabs(u.x) + std::fabs(u.y));
    u = CCPoint(u.x * stretch, u.y * stretch);
  }
  const float opacity = m_opacity / 255.0f;
  const ccColor4F start = {m_color.r / 255.0f, m_color.g / 255.0f, m_color.b / 255.0f,
                           m_startOpacity * opacity / 255.0f};
  const ccColor4F end = {m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                         m_endOpacity * opacity / 255.0f};
  // Each corner's place along the vector, in corner order.
  const float t[4] = {(c + u.x + u.y) / (2 * c), (c - u.x + u.y) / (2 * c),
                      (c + u.x - u.y) / (2 * c), (c - u.x - u.y) / (2 * c)};
  // For (0, -1) compressed, u is (0, -c) and t is 0, 0, 1, 1: end colour at the bottom, start
  // colour at the top. Uncompressed, t is about 0.15 and 0.85, so neither pure colour is reached.
  for (int i = 0; i < 4; ++i) {
    m_squareColors[i] = {end.r + (start.r - end.r) * t[i], end.g + (start.g - end.g) * t[i],
                         end.b + (start.b - end.b) * t[i], end.a + (start.a - end.a) * t[i]};
  }
}

}  // namespace gx
