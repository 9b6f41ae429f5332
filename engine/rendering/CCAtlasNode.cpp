/*
 * Draws quads from a grid texture with one tint. Initialisation creates the atlas, fits blending
 * to the texture's alpha, counts the whole cells and picks the shader, in that order, since the
 * middle steps read the atlas's texture. Two colours are kept: the one the caller set and the one
 * drawn, which is scaled by opacity while the opacity flag is on. Changes to colour, opacity, flag
 * or texture lead back to setColor where the drawn colour must be recomputed.
 */
#include "engine/rendering/CCAtlasNode.h"

#include <algorithm>

#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

CCAtlasNode::CCAtlasNode() = default;

CCAtlasNode::~CCAtlasNode() {
  if (m_textureAtlas) m_textureAtlas->release();
}

CCAtlasNode* CCAtlasNode::create(const char* tile, unsigned int itemWidth, unsigned int itemHeight,
                                 unsigned int itemsToRender) {
  auto* node = new CCAtlasNode();
  if (node->initWithTileFile(tile, itemWidth, itemHeight, itemsToRender)) {
    node->autorelease();
    return node;
  }
  node->release();
  return nullptr;
}

bool CCAtlasNode::initWithTileFile(const char* tile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int itemsToRender) {
  // Rejected before the divisions below, where a zero side would give an infinite count that
  // cannot be converted to int.
  if (itemWidth == 0 || itemHeight == 0) {
    CCLog("CCAtlasNode: items of %ux%u are empty", itemWidth, itemHeight);
    return false;
  }
  m_itemWidth = itemWidth;
  m_itemHeight = itemHeight;
  m_opacity = 255;
  m_color = m_colorUnmodified = ccColor3B{255, 255, 255};
  m_opacityModifyRGB = true;
  m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

  auto* atlas = new CCTextureAtlas();
  const bool made = atlas->initWithFile(tile, itemsToRender);
  // The setter takes the node's own reference, so the release below leaves the node as owner on
  // success and frees the atlas on failure.
  setTextureAtlas(made ? atlas : nullptr);
  atlas->release();
  if (!m_textureAtlas) return false;

  updateBlendFuncAndOpacityModifyRGB();

  const CCSize size = m_textureAtlas->getTexture()->getContentSize();
  // Truncation drops partial cells: a texture 100 points high with 32-point items gives 3 per
  // column.
  m_itemsPerColumn = static_cast<int>(size.height / static_cast<float>(m_itemHeight));
  m_itemsPerRow = static_cast<int>(size.width / static_cast<float>(m_itemWidth));
  if (m_itemsPerRow == 0 || m_itemsPerColumn == 0) {
    CCLog("CCAtlasNode: \"%s\" (%gx%g points) holds no whole item of %ux%u points",
          tile ? tile : "", size.width, size.height, m_itemWidth, m_itemHeight);
    return false;
  }
  // Stored directly, because setQuadsToDraw would clamp it to the quads already in use; draw
  // applies that limit itself.
  m_quadsToDraw = itemsToRender;

  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor));
  m_uniformColor = getShaderProgram() ? getShaderProgram()->CCGetUniformLocation("u_color") : -1;
  return true;
}

void CCAtlasNode::draw() {
  if (!m_textureAtlas) return;
  // Quads to draw may exceed those in use when the atlas was emptied since.
  const unsigned int count = std::min(m_quadsToDraw, m_textureAtlas->getTotalQuads());
  if (count == 0) return;
  CCGLProgram* program = getShaderProgram();
  ccGLStateEnable(static_cast<ccGLServerState>(getGLServerState()));
  program->use();
  program->setUniformsForBuiltins();
  ccGLStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  // Uses m_color rather than getColor(), because it already carries the opacity when the texture's
  // colours are premultiplied.
  program->setUniformLocationWith4f(m_uniformColor, m_color.r / 255.f, m_color.g / 255.f,
                                    m_color.b / 255.f, m_opacity / 255.f);
  m_textureAtlas->drawNumberOfQuads(count, 0);
}

void CCAtlasNode::setTextureAtlas(CCTextureAtlas* atlas) {
  if (atlas) atlas->retain();
  if (m_textureAtlas) m_textureAtlas->release();
  m_textureAtlas = atlas;
}

void CCAtlasNode::setOpacityModifyRGB(bool value) {
  // Must be read before the flag changes, since the flag decides which colour getColor answers.
  // With colour 200 and opacity 128 the drawn value is 100; switching the flag off restores 200.
  const ccColor3B color = getColor();
  m_opacityModifyRGB = value;
  setColor(color);
}

void CCAtlasNode::setBlendFunc(ccBlendFunc blendFunc) {
  m_blendFunc = blendFunc;
  // Nothing in this class clears the flag again, so later texture changes adjust only the opacity
  // rule.
  m_customBlendFunc = true;
}

void CCAtlasNode::setOpacity(unsigned char opacity) {
  m_opacity = opacity;
  // Starts from the unscaled colour, so repeated fades do not pile up rounding losses.
  if (m_opacityModifyRGB) setColor(m_colorUnmodified);
}

ccColor3B CCAtlasNode::getColor() { return m_opacityModifyRGB ? m_colorUnmodified : m_color; }

void CCAtlasNode::setColor(const ccColor3B& color) {
  m_color = m_colorUnmodified = color;
  if (m_opacityModifyRGB) {
    // The product is computed as int, so it does not overflow a byte: 255 at opacity 128 gives
    // 128.
    m_color.r = static_cast<unsigned char>(color.r * m_opacity / 255);
    m_color.g = static_cast<unsigned char>(color.g * m_opacity / 255);
    m_color.b = static_cast<unsigned char>(color.b * m_opacity / 255);
  }
}

void CCAtlasNode::setQuadsToDraw(unsigned int quadsToDraw) {
  // Without an atlas the limit is 0, so any request ends as 0.
  const unsigned int inUse = m_textureAtlas ? m_textureAtlas->getTotalQuads() : 0;
  if (quadsToDraw > inUse) {
    CCLog("CCAtlasNode: %u quads to draw, but only %u are in use", quadsToDraw, inUse);
    quadsToDraw = inUse;
  }
  m_quadsToDraw = quadsToDraw;
}

void CCAtlasNode::updateAtlasValues() {}

CCTexture2D* CCAtlasNode::getTexture() {
  return m_textureAtlas ? m_textureAtlas->getTexture() : nullptr;
}

void CCAtlasNode::setTexture(CCTexture2D* texture) {
  if (!m_textureAtlas) return;
  m_textureAtlas->setTexture(texture);
  updateBlendFuncAndOpacityModifyRGB();
}

void CCAtlasNode::updateBlendFuncAndOpacityModifyRGB() {
  CCTexture2D* texture = getTexture();
  // A missing texture counts as not premultiplied.
  const bool premultiplied = texture && texture->hasPremultipliedAlpha();
  if (!m_customBlendFunc) {
    m_blendFunc = premultiplied ? ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
                                : ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  }
  setOpacityModifyRGB(premultiplied);
}

}  // namespace gx
