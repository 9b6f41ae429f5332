/*
 * Renders a text in a system font into a texture and shows it as a sprite, with an optional
 * outline behind it. The setters store their value in a member, and updateTexture reads those
 * members to rasterise the text, swap the sprite's texture and redraw the outline. The outline
 * comes last because it is made by drawing the label itself, with its new texture, into a render
 * texture. For those passes drawStroke overrides the label's position, colour, blending and
 * transform, then puts them back.
 */
#include "engine/nodes/CCLabelTTF.h"

#include <GLES2/gl2.h>

#include "engine/core/CCDirector.h"
#include "engine/core/ccUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx {

namespace {
constexpr const char* kDefaultFontName = "Helvetica";
}  // namespace

CCLabelTTF* CCLabelTTF::create() {
  auto* label = new CCLabelTTF();
  if (label->init()) {
    label->autorelease();
    return label;
  }
  label->release();
  return nullptr;
}

CCLabelTTF* CCLabelTTF::create(const char* text, const char* fontName, float fontSize) {
  return create(text, fontName, fontSize, CCSize(), kCCTextAlignmentCenter,
                kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* text, const char* fontName, float fontSize,
                               const CCSize& dimensions, CCTextAlignment hAlignment) {
  return create(text, fontName, fontSize, dimensions, hAlignment, kCCVerticalTextAlignmentTop);
}

CCLabelTTF* CCLabelTTF::create(const char* text, const char* fontName, float fontSize,
                               const CCSize& dimensions, CCTextAlignment hAlignment,
                               CCVerticalTextAlignment vAlignment) {
  auto* label = new CCLabelTTF();
  // The new label starts with one reference. On success the autorelease pool takes it over, so a
  // caller that keeps the label must retain it or add it to a parent; on failure it is released at
  // once and the caller gets null.
  if (label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
    label->autorelease();
    return label;
  }
  label->release();
  return nullptr;
}

bool CCLabelTTF::init() {
  return initWithString("", kDefaultFontName, 12, CCSize(), kCCTextAlignmentLeft,
                        kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* text, const char* fontName, float fontSize) {
  return initWithString(text, fontName, fontSize, CCSize(), kCCTextAlignmentLeft,
                        kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* text, const char* fontName, float fontSize,
                                const CCSize& dimensions, CCTextAlignment hAlignment) {
  return initWithString(text, fontName, fontSize, dimensions, hAlignment,
                        kCCVerticalTextAlignmentTop);
}

bool CCLabelTTF::initWithString(const char* text, const char* fontName, float fontSize,
                                const CCSize& dimensions, CCTextAlignment hAlignment,
                                CCVerticalTextAlignment vAlignment) {
  if (!CCSprite::initWithTextureRect(nullptr, CCRect())) return false;
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
  m_dimensions = dimensions;
  m_hAlignment = hAlignment;
  m_vAlignment = vAlignment;
  m_fontName = fontName ? fontName : kDefaultFontName;
  m_fontSize = fontSize;
  // Comes last because it renders with the font, box and alignment stored above. An empty text
  // equals the initial m_string, so setString returns early and the label starts without a
  // rendered texture.
  setString(text);
  return true;
}

void CCLabelTTF::setString(const char* text) {
  // The null test has to come first: comparing a std::string with a null pointer is undefined.
  // Going from "abc" to "" passes this test and renders, so the old picture does not stay.
  if (!text || m_string == text) return;
  m_string = text;
  removeStroke();
  updateTexture();
}

void CCLabelTTF::setHorizontalAlignment(CCTextAlignment alignment) {
  if (alignment == m_hAlignment) return;
  m_hAlignment = alignment;
  // With no text the new value waits in its member until the next setString, which renders with
  // it. The other setters below work the same way.
  if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::setVerticalAlignment(CCVerticalTextAlignment alignment) {
  if (alignment == m_vAlignment) return;
  m_vAlignment = alignment;
  if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::setDimensions(const CCSize& dimensions) {
  if (dimensions.width == m_dimensions.width && dimensions.height == m_dimensions.height) return;
  m_dimensions = dimensions;
  if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::setFontSize(float fontSize) {
  if (fontSize == m_fontSize) return;
  m_fontSize = fontSize;
  if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::setFontName(const char* fontName) {
  if (!fontName || m_fontName == fontName) return;
  m_fontName = fontName;
  if (!m_string.empty()) updateTexture();
}

void CCLabelTTF::enableStroke(const ccColor3B& strokeColor, float strokeSize,
                              bool mustUpdateTexture) {
  // Turning the stroke on counts as a change by itself. Otherwise a first call with the default
  // colour (76, 40, 0) and size 1 would find nothing different and draw no outline.
  bool changed = !m_strokeEnabled;
  m_strokeEnabled = true;
  if (strokeColor.r != m_strokeColor.r || strokeColor.g != m_strokeColor.g ||
      strokeColor.b != m_strokeColor.b) {
    m_strokeColor = strokeColor;
    changed = true;
  }
  if (strokeSize != m_strokeSize) {
    m_strokeSize = strokeSize;
    changed = true;
  }
  // Tested after the comparisons, so going from size 2 to 0 still sets `changed`; updateTexture
  // then removes the old outline and draws no new one.
  if (strokeSize > -0.0001f && strokeSize < 0.0001f) m_strokeEnabled = false;
  // Without `mustUpdateTexture` the stored stroke appears at the next updateTexture, whichever
  // setter causes it.
  if (changed && mustUpdateTexture) updateTexture();
}

void CCLabelTTF::updateTexture() {
  // Font size and box are given in points but rasterised in pixels: at scale 2, size 12 becomes 24
  // and a 100 x 50 box becomes 200 x 100.
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  auto* texture = new CCTexture2D();
  // A text the rasteriser cannot render, or larger than a texture can be,
  // leaves the texture empty.
  CCImage* image = CCTexture2D::imageWithString(
      m_string.c_str(), m_fontName.c_str(), m_fontSize * scale,
      CCSize(m_dimensions.width * scale, m_dimensions.height * scale), m_hAlignment, m_vAlignment);
  const bool tooLarge =
      image && !CCTexture2D::fitsMaxTextureSize(image->getWidth(), image->getHeight());
  // m_textTooLarge still holds the previous render's result here, so only the step from fitting to
  // too large logs. Too large, too large, fits, too large gives two lines, for the first and the
  // fourth. A null image counts as not too large.
  if (tooLarge && !m_textTooLarge) {
    CCLog("CCLabelTTF: a text of %zu bytes in \"%s\" is %ux%u pixels, larger than a texture can "
          "be; the label shows nothing until its text fits",
          m_string.size(), m_fontName.c_str(), image->getWidth(), image->getHeight());
  }
  m_textTooLarge = tooLarge;
  // Full 8 bits per channel keep anti-aliased edges smooth.
  if (image && !tooLarge) texture->initWithImageInFormat(image, kCCTexture2DPixelFormat_RGBA8888);
  if (image) image->release();
  // The sprite must hold its own reference before the one from `new` is dropped, because the
  // texture's size is still read below.
  setTexture(texture);
  texture->release();
  CCRect rect;
  rect.size = texture->getContentSize();
  setTextureRect(rect);
  // Needed even though drawStroke also removes the old outline: with the stroke switched off,
  // nothing else here would take it away.
  removeStroke();
  if (m_strokeEnabled) drawStroke(m_strokeSize, m_strokeColor);
}

void CCLabelTTF::removeStroke() {
  if (!m_strokeTexture) return;
  // The child list is what keeps the stroke alive; m_strokeTexture is a plain pointer and must be
  // cleared together with the removal.
  removeChild(m_strokeTexture, true);
  m_strokeTexture = nullptr;
}

void CCLabelTTF::drawStroke(float size, const ccColor3B& color) {
  // visit() draws the children too, so an old outline left attached would be painted into the new
  // one.
  removeStroke();
  const CCSize textSize = m_texture ? m_texture->getContentSize() : CCSize();
  // Leaves `size` free on each side: a 100 x 20 text with size 2 gets a 104 x 24 texture.
  CCRenderTexture* stroke = CCRenderTexture::create(ccSaturatedInt(textSize.width + 2 * size),
                                                    ccSaturatedInt(textSize.height + 2 * size),
                                                    kCCTexture2DPixelFormat_RGBA8888);
  // Nothing on the label has been changed yet, so returning here needs no restoring.
  if (!stroke) return;

  const CCPoint position = getPosition();
  const ccColor3B ownColor = getColor();
  const bool visible = isOwnVisible();
  const ccBlendFunc blend = getBlendFunc();
  const bool forceInView = m_forceInView;
  const float scaleX = getScaleX(), scaleY = getScaleY();
  const float rotationX = getRotationX(), rotationY = getRotationY();
  const float skewX = getSkewX(), skewY = getSkewY();

  setColor(color);
  // A hidden label would draw nothing in visit(), leaving the outline empty when the label is
  // shown later.
  setVisible(true);
  // Overlapping passes build up coverage without exceeding full: alpha 0.5 drawn over 0.5 gives
  // 0.5 + 0.5 * (1 - 0.5) = 0.75.
  setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  // The passes draw the silhouette as it stands in the label's own space;
  // the label's transform applies once, when the stroke is drawn under it.
  setScaleX(1);
  setScaleY(1);
  setRotationX(0);
  setRotationY(0);
  setSkewX(0);
  setSkewY(0);
  const CCPoint& anchor = getAnchorPoint();
  // The position places the anchor point, so the anchor's offset is added to the margin. With
  // anchor (0.5, 0.5), a 100 x 20 text and size 2 this is (52, 12), which puts the text's
  // lower-left corner at (2, 2).
  const CCPoint base(anchor.x * textSize.width + size, anchor.y * textSize.height + size);
  stroke->getSprite()->getTexture()->setAntiAliasTexParameters();
  stroke->begin();
  m_forceInView = true;
  const float d = static_cast<float>(static_cast<int>(size));
  const CCPoint shifts[8] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-d, -d}, {-d, d}, {d, -d}, {d, d}};
  for (const CCPoint& shift : shifts) {
    setPosition(CCPoint(base.x + shift.x, base.y + shift.y));
    visit();
  }
  m_forceInView = forceInView;
  stroke->end();

  // Undoes each override made for the passes; a property newly overridden above needs its
  // restoring line here as well.
  setPosition(position);
  setColor(ownColor);
  setBlendFunc(blend);
  setVisible(visible);
  setScaleX(scaleX);
  setScaleY(scaleY);
  setRotationX(rotationX);
  setRotationY(rotationY);
  setSkewX(skewX);
  setSkewY(skewY);

  // Centres the larger stroke texture on the text in the label's own space: (50, 10) for a 100 x
  // 20 text, so the margin sticks out equally on all sides.
  stroke->setPosition(CCPoint(textSize.width * 0.5f, textSize.height * 0.5f));
  addChild(stroke, -1);
  m_strokeTexture = stroke;
}

}  // namespace gx
