/*
 * Draws points, lines, polygons and curves at once in a single colour. The shape functions prepare
 * vertices and pass them to the local draw function, which fetches the program, sets its uniforms
 * and issues one draw call. Curves are first sampled into a line strip with a capped number of
 * segments. Colour and point size are shared state that lasts until the next setter call, so they
 * must be set before the shape; the solid shapes take their colour as an argument instead.
 */
#include "engine/rendering/CCDrawingPrimitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/CCActionCatmullRom.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccContentScale.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {

ccColor4F s_color = {1.0f, 1.0f, 1.0f, 1.0f};
float s_pointSize = 1.0f;

// The program last taken from the shader cache, retained so that its address
// cannot be reused by a rebuilt program, and its uniform locations.
CCGLProgram* s_program = nullptr;
// Both locations belong to s_program and are refreshed together with it; -1 means the uniform was
// not found.
GLint s_colorLocation = -1;
GLint s_pointSizeLocation = -1;

// The cache's current program with its locations; null when the cache has none.
CCGLProgram* currentProgram() {
  CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
  // A different address means the cache has replaced or lost its program, so the stored locations
  // no longer apply. The common case of an unchanged program skips the lookups by name.
  if (program != s_program) {
    if (program) program->retain();
    if (s_program) s_program->release();
    s_program = program;
    s_colorLocation = program ? program->CCGetUniformLocation("u_color") : -1;
    s_pointSizeLocation = program ? program->CCGetUniformLocation("u_pointSize") : -1;
  }
  if (!program) CCLog("ccDraw: the shader cache has no \"%s\" program", kCCShader_Position_uColor);
  return program;
}

void draw(GLenum mode, const CCPoint* vertices, unsigned int count, const ccColor4F& color, bool points) {
  // The vertex pointer below has stride 0 and reads the array as packed float pairs, so an extra
  // member in CCPoint would shift every vertex after the first.
  static_assert(sizeof(CCPoint) == 2 * sizeof(GLfloat), "a point is two floats");
  CCGLProgram* program = currentProgram();
  if (!program || count == 0) return;
  // Has to come before the uniforms, which OpenGL sets on the program in use.
  program->use();
  program->setUniformsForBuiltins();
  // Passes the address of r as four floats, so r, g, b and a must stay adjacent and in that order
  // in ccColor4F.
  program->setUniformLocationWith4fv(s_colorLocation, &color.r, 1);
  if (points) program->setUniformLocationWith1f(s_pointSizeLocation, s_pointSize);
  // The vertices lie in client memory, which OpenGL ES accepts only with the default vertex array
  // bound. The memory is read during drawArrays, so callers may pass local arrays.
  ccGLStateBindVAO(0);
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition);
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
  gl::drawArrays(mode, 0, static_cast<GLsizei>(count));
  // Counts calls, not shapes: ccDrawRect adds four.
  ++ccDrawCallCount;
}

// The segment count a curve is drawn with; 0 when it cannot be drawn.
unsigned int checkedSegments(unsigned int segments, const char* function) {
  if (segments < 1) {
    CCLog("%s: a curve needs at least 1 segment", function);
    return 0;
  }
  // Too many segments are lowered silently; only 0 is refused and logged.
  return std::min(segments, kCCDrawMaxSegments);
}

}  // namespace

void ccDrawPoint(const CCPoint& point) { draw(GL_POINTS, &point, 1, s_color, true); }

void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints) {
  if (points) draw(GL_POINTS, points, numberOfPoints, s_color, true);
}

void ccDrawLine(const CCPoint& origin, const CCPoint& destination) {
  const CCPoint vertices[2] = {origin, destination};
  draw(GL_LINES, vertices, 2, s_color, false);
}

void ccDrawRect(CCPoint origin, CCPoint destination) {
  ccDrawLine(CCPoint(origin.x, origin.y), CCPoint(destination.x, origin.y));
  ccDrawLine(CCPoint(destination.x, origin.y), CCPoint(destination.x, destination.y));
  ccDrawLine(CCPoint(destination.x, destination.y), CCPoint(origin.x, destination.y));
  ccDrawLine(CCPoint(origin.x, destination.y), CCPoint(origin.x, origin.y));
}

void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color) {
  // The corners run around the outline, as the triangle fan needs; swapping two neighbours would
  // make the triangles overlap and leave a gap.
  const CCPoint vertices[4] = {origin, CCPoint(destination.x, origin.y), destination,
                               CCPoint(origin.x, destination.y)};
  ccDrawSolidPoly(vertices, 4, color);
}

void ccDrawPoly(const CCPoint* vertices, unsigned int numberOfPoints, bool closePolygon) {
  if (vertices) draw(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints, s_color, false);
}

void ccDrawSolidPoly(const CCPoint* vertices, unsigned int numberOfPoints, ccColor4F color) {
  // The fan spreads from the first vertex, which fills convex polygons exactly but can spill
  // outside concave ones.
  if (vertices) draw(GL_TRIANGLE_FAN, vertices, numberOfPoints, color, false);
}

void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX, float scaleY) {
  segments = checkedSegments(segments, "ccDrawCircle");
  if (segments == 0) return;
  // Room for segments + 1 rim points and the centre. The last rim point repeats the first one a
  // full turn later, which closes the strip: 4 segments give 5 rim points a quarter turn apart,
  // and 6 vertices in all.
  std::vector<CCPoint> vertices(segments + 2);
  const float coef = 2.0f * static_cast<float>(M_PI) / static_cast<float>(segments);
  for (unsigned int i = 0; i <= segments; ++i) {
    const float a = coef * static_cast<float>(i) + angle;
    vertices[i] = CCPoint(center.x + std::cos(a) * radius * scaleX, center.y + std::sin(a) * radius * scaleY);
  }
  vertices[segments + 1] = center;
  // The centre is always stored last, so the count alone decides whether the line from the start
  // of the rim to the centre is drawn.
  draw(GL_LINE_STRIP, vertices.data(), drawLineToCenter ? segments + 2 : segments + 1, s_color, false);
}

void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                      unsigned int segments) {
  segments = checkedSegments(segments, "ccDrawQuadBezier");
  if (segments == 0) return;
  std::vector<CCPoint> vertices(segments + 1);
  float t = 0.0f;
  for (unsigned int i = 0; i < segments; ++i) {
    const float u = 1.0f - t;
    vertices[i] = CCPoint(u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x,
                          u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y);
    t += 1.0f / static_cast<float>(segments);
  }
  // Set directly because t is a running sum with rounding error; the curve therefore ends exactly
  // on the destination.
  vertices[segments] = destination;
  draw(GL_LINE_STRIP, vertices.data(), segments + 1, s_color, false);
}

void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments) {
  segments = checkedSegments(segments, "ccDrawCubicBezier");
  if (segments == 0) return;
  std::vector<CCPoint> vertices(segments + 1);
  float t = 0.0f;
  for (unsigned int i = 0; i < segments; ++i) {
    const float u = 1.0f - t;
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float a = std::pow(u, 3.0f), b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    vertices[i] = CCPoint(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                          a * origin.y + b * control1.y + c * control2.y + d * destination.y);
    t += 1.0f / static_cast<float>(segments);
  }
  vertices[segments] = destination;
  draw(GL_LINE_STRIP, vertices.data(), segments + 1, s_color, false);
}

void ccDrawCardinalSpline(const CCPointArray* config, float tension, unsigned int segments) {
  if (!config || config->count() < 2) {
    CCLog("ccDrawCardinalSpline: a spline needs at least 2 points, got %u", config ? config->count() : 0);
    return;
  }
  segments = checkedSegments(segments, "ccDrawCardinalSpline");
  if (segments == 0) return;
  const unsigned int count = config->count();
  // The curve parameter is split into as many equal spans as there are points. With 4 points and 8
  // segments, i = 3 gives dt = 0.375, hence p = 1 and lt = 0.5, halfway through the second span.
  const float deltaT = 1.0f / static_cast<float>(count);
  std::vector<CCPoint> vertices(segments + 1);
  for (unsigned int i = 0; i <= segments; ++i) {
    const float dt = static_cast<float>(i) / static_cast<float>(segments);
    unsigned int p;
    float lt;
    // Exact for the last vertex, where a number is divided by itself. The general formula would
    // move on to span 4 of 4 points, so the end is expressed as the last span at lt = 1.
    if (dt == 1.0f) {
      p = count - 1;
      lt = 1.0f;
    } else {
      p = static_cast<unsigned int>(dt / deltaT);
      lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
    }
    // p is unsigned, so p - 1 would wrap around at 0. At the other end p + 1 and p + 2 pass the
    // last index (4 and 5 for 4 points), so getControlPointAtIndex has to answer for those too.
    vertices[i] = ccCardinalSplinePoint(config->getControlPointAtIndex(p == 0 ? 0 : p - 1),
                                        config->getControlPointAtIndex(p), config->getControlPointAtIndex(p + 1),
                                        config->getControlPointAtIndex(p + 2), tension, lt);
  }
  draw(GL_LINE_STRIP, vertices.data(), segments + 1, s_color, false);
}

void ccDrawCatmullRom(const CCPointArray* points, unsigned int segments) {
  ccDrawCardinalSpline(points, 0.5f, segments);
}

void ccDrawColor4F(float r, float g, float b, float a) { s_color = {r, g, b, a}; }

void ccDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // The float divisor avoids integer division, which would turn every value below 255 into 0.
  s_color = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Scaled when set, not when drawn: 2 at a content scale of 2 is stored as 4, and a later change of
// scale does not alter it.
void ccPointSize(float pointSize) { s_pointSize = pointSize * ccContentScaleFactor(); }

}  // namespace gx
