/*
 * Shows one rect of a texture as a coloured four-corner quad, drawn alone or through a batch
 * node's shared atlas. The create and init functions funnel into `initWithTextureRectRotated`,
 * which resets the state and then sets texture and rect in that order. Colour changes rewrite the
 * corner colours in `m_quad`; rect, flip and frame changes go through `setTextureRect`, which
 * rewrites texture coordinates and offset. `m_batchNode` decides what follows: when null, the
 * corners stay in local coordinates and `draw` sends them to GL; when set, setters mark the sprite
 * dirty and `updateTransform` later writes batch-space corners to the atlas, parents before
 * children.
 */
#include "engine/rendering/CCSprite.h"

#include <utility>

#include "engine/core/CCArray.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCAnimationCache.h"
#include "engine/rendering/CCAnimationFrame.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccContentScale.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {
namespace {

/// The image shown by a sprite made from no texture.
constexpr const char* kDefaultImage = "ppp.png";

// Shared tail of the create functions. `init` is any callable that takes the new sprite and
// returns success; on failure the creation reference is dropped and the caller gets null,
// otherwise the autorelease pool takes that reference over, so a caller that keeps the sprite must
// retain it.
template <typename Init>
CCSprite* createWith(Init init) {
  auto* sprite = new CCSprite();
  if (!init(sprite)) {
    sprite->release();
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

}  // namespace

CCSprite::CCSprite() = default;

// Balances the retains made in `setTexture` and `setTextureAtlas`. `m_batchNode` is a plain
// pointer that `setBatchNode` does not retain, so it is not released here.
CCSprite::~CCSprite() {
  if (m_texture) {
    m_texture->release();
  }
  if (m_textureAtlas) {
    m_textureAtlas->release();
  }
}

// Creation.

CCSprite* CCSprite::create() {
  return createWith([](CCSprite* s) { return s->init(); });
}

CCSprite* CCSprite::create(const char* fileName) {
  return createWith([&](CCSprite* s) { return s->initWithFile(fileName); });
}

CCSprite* CCSprite::create(const char* fileName, const CCRect& rect) {
  return createWith([&](CCSprite* s) { return s->initWithFile(fileName, rect); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture) {
  return createWith([&](CCSprite* s) { return s->initWithTexture(texture); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture, const CCRect& rect) {
  return createWith([&](CCSprite* s) { return s->initWithTextureRect(texture, rect); });
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* frame) {
  if (!frame) {
    return nullptr;
  }
  return createWith([&](CCSprite* s) { return s->initWithSpriteFrame(frame); });
}

// An unknown name arrives in `createWithSpriteFrame` as a null frame, which returns null before a
// sprite is allocated.
CCSprite* CCSprite::createWithSpriteFrameName(const char* name) {
  return createWithSpriteFrame(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name));
}

bool CCSprite::init() { return initWithTextureRect(nullptr, CCRect()); }

bool CCSprite::initWithTexture(CCTexture2D* texture) {
  if (!texture) {
    texture = CCTextureCache::sharedTextureCache()->addImage(kDefaultImage);
    if (!texture) {
      CCLog("CCSprite: no texture, and the default image \"%s\" cannot be loaded", kDefaultImage);
      return false;
    }
  }
  CCRect rect;
  rect.size = texture->getContentSize();
  return initWithTextureRect(texture, rect);
}

bool CCSprite::initWithTextureRect(CCTexture2D* texture, const CCRect& rect) {
  return initWithTextureRectRotated(texture, rect, false);
}

bool CCSprite::initWithTextureRectRotated(CCTexture2D* texture, const CCRect& rect, bool rotated) {
  // Cleared before anything else because `setTexture` ignores calls while a batch node is set, and
  // `setAnchorPoint` would mark the subtree dirty.
  m_batchNode = nullptr;
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
  m_recursiveDirty = false;
  setDirty(false);
  m_opacityModifyRGB = true;
  m_opacity = 255;
  m_colorUnmodified = m_displayedColor = ccc3(255, 255, 255);
  m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  m_flipX = m_flipY = false;
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  m_offsetPosition = CCPoint();
  m_hasChildren = false;
  m_shadow = false;
  m_quad = {};
  const ccColor4B white = ccc4(255, 255, 255, 255);
  m_quad.bl.colors = m_quad.br.colors = m_quad.tl.colors = m_quad.tr.colors = white;
  // The texture must be in place before the rect: `setTextureCoords` divides by the texture's
  // pixel size. It also replaces the blend pair and the opacity rule set above with those that fit
  // the texture. With no texture, the coordinates stay at the zeros written by the quad reset.
  setTexture(texture);
  setTextureRect(rect, rotated, rect.size);
  // Drops an atlas kept from an earlier batch, resets the atlas index and clears the dirty flags.
  setBatchNode(nullptr);
  return true;
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* frame) {
  if (!frame) {
    CCLog("CCSprite: no sprite frame to show");
    return false;
  }
  const bool done = initWithTextureRect(frame->getTexture(), frame->getRect());
  // The init above knows only texture and rect; this second step adds the frame's offset, rotation
  // and untrimmed size.
  setDisplayFrame(frame);
  return done;
}

bool CCSprite::initWithSpriteFrameName(const char* name) {
  CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
  if (!frame) {
    CCLog("CCSprite: no sprite frame named \"%s\"", name ? name : "(null)");
    return false;
  }
  return initWithSpriteFrame(frame);
}

bool CCSprite::initWithFile(const char* fileName) {
  // A null name counts as a failed load and does not reach the cache. Failure returns before the
  // sprite is touched, so a sprite initialised earlier keeps its state.
  CCTexture2D* texture = fileName ? CCTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
  if (!texture) {
    return false;
  }
  CCRect rect;
  rect.size = texture->getContentSize();
  return initWithTextureRect(texture, rect);
}

bool CCSprite::initWithFile(const char* fileName, const CCRect& rect) {
  CCTexture2D* texture = fileName ? CCTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
  if (!texture) {
    return false;
  }
  return initWithTextureRect(texture, rect);
}

// Colour and opacity.

void CCSprite::setOpacity(unsigned char opacity) {
  m_opacity = opacity;
  // The premultiplied colour depends on the opacity, so it is computed again from the colour as
  // set. Starting from the displayed colour would lose brightness with each change: 200 at opacity
  // 128 is shown as 100, and must be 200 again at opacity 255.
  if (m_opacityModifyRGB) {
    setColor(m_colorUnmodified);
  }
  updateColor();
}

ccColor3B CCSprite::getColor() { return m_opacityModifyRGB ? m_colorUnmodified : m_displayedColor; }

void CCSprite::setColor(const ccColor3B& color) {
  m_colorUnmodified = color;
  m_displayedColor = color;
  if (m_opacityModifyRGB) {
    // The product is formed as an int, so it cannot overflow a byte, and the cast cuts the
    // fraction off: opacity 128 and channel 200 give 25600 / 255 = 100.39, stored as 100.
    auto premultiply = [this](uint8_t channel) {
      return static_cast<uint8_t>(static_cast<float>(m_opacity * channel) / 255.0f);
    };
    m_displayedColor = ccc3(premultiply(color.r), premultiply(color.g), premultiply(color.b));
  }
  updateColor();
}

void CCSprite::setOpacityModifyRGB(bool modify) {
  if (modify == m_opacityModifyRGB) {
    return;
  }
  m_opacityModifyRGB = modify;
  // The drawn colour follows the new rule at once.
  setColor(m_colorUnmodified);
}

void CCSprite::updateColor() {
  const ccColor4B color =
      ccc4(m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_opacity);
  m_quad.bl.colors = m_quad.br.colors = m_quad.tl.colors = m_quad.tr.colors = color;
  if (m_batchNode) {
    // With an atlas index the new colour reaches the atlas at once, without waiting for
    // `updateTransform`. Without one there is no slot to write to, so the dirty flag leaves the
    // write to a later `updateTransform`.
    if (m_textureAtlas && m_atlasIndex != CCSpriteIndexNotInitialized) {
      m_textureAtlas->updateQuad(&m_quad, getAtlasIndex());
    } else {
      setDirty(true);
    }
  }
}

// Texture and blending.

void CCSprite::setTexture(CCTexture2D* texture) {
  // A null texture passes this test even when none is set, so the blend rule below still runs for
  // a sprite without a texture.
  if (m_batchNode || (texture && texture == m_texture)) {
    return;
  }
  if (texture) {
    texture->retain();
  }
  if (m_texture) {
    m_texture->release();
  }
  m_texture = texture;
  // Overwrites the blend pair, so a custom `setBlendFunc` has to come after the texture change,
  // including one made through `setDisplayFrame`.
  updateBlendFunc();
}

void CCSprite::updateBlendFunc() {
  // No texture takes the second branch, the same as a texture without premultiplied alpha.
  if (m_texture && m_texture->hasPremultipliedAlpha()) {
    m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setOpacityModifyRGB(true);
  } else {
    m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setOpacityModifyRGB(false);
  }
}

// Batching.

void CCSprite::setTextureAtlas(CCTextureAtlas* atlas) {
  if (atlas == m_textureAtlas) return;
  if (atlas) atlas->retain();
  if (m_textureAtlas) m_textureAtlas->release();
  m_textureAtlas = atlas;
}

unsigned int CCSprite::getAtlasIndex() {
  // `m_atlasIndex` holds the batch node's base plus the sprite's own index, and callers see only
  // the latter: with base 100, a stored 105 is returned as 5.
  if (!m_batchNode || m_atlasIndex == CCSpriteIndexNotInitialized) return m_atlasIndex;
  return m_atlasIndex - m_batchNode->getAtlasIndexBase();
}

void CCSprite::setAtlasIndex(unsigned int index) {
  // The "no index" value is stored without the base. Adding 100 to 0xFFFFFFFF would wrap to 99 and
  // look like a real slot.
  m_atlasIndex = !m_batchNode || index == CCSpriteIndexNotInitialized
                     ? index
                     : index + m_batchNode->getAtlasIndexBase();
}

void CCSprite::setBatchNode(CCSpriteBatchNode* batchNode) {
  // Read against the old node and stored again against the new one, because their bases may
  // differ: 105 under base 100 is index 5, which becomes 45 under base 40. The assignment of
  // `m_batchNode` must stay between the two calls.
  const unsigned int atlasIndex = getAtlasIndex();
  m_batchNode = batchNode;
  setAtlasIndex(atlasIndex);
  if (batchNode) {
    m_transformToBatch = CCAffineTransformIdentity;
    setTextureAtlas(batchNode->getTextureAtlas());
  } else {
    setTextureAtlas(nullptr);
    m_atlasIndex = CCSpriteIndexNotInitialized;
    m_recursiveDirty = false;
    setDirty(false);
    // While batched, `updateTransform` left the corners in batch space. `draw` needs local
    // corners, or the node's transform would count twice.
    setLocalQuadVertices();
  }
}

// Rect and frames.

void CCSprite::setTextureRect(const CCRect& rect) { setTextureRect(rect, false, rect.size); }

void CCSprite::setTextureRect(const CCRect& rect, bool rotated, const CCSize& untrimmedSize) {
  // Stored first because `setTextureCoords` reads it to choose the corner mapping.
  m_rectRotated = rotated;
  setContentSize(untrimmedSize);
  setVertexRect(rect);
  setTextureCoords(rect);
  // The frame's offset is kept unflipped and mirrored here on each call, so flipping twice
  // restores the original placement.
  CCPoint relative = m_unflippedOffsetPositionFromCenter;
  if (m_flipX) {
    relative.x = -relative.x;
  }
  if (m_flipY) {
    relative.y = -relative.y;
  }
  // Turns an offset between centres into the rect's lower left corner. Content 100 x 80, rect 60 x
  // 40 and offset (5, -3) give (5 + 20, -3 + 20) = (25, 17). Flipped in x, the result is -5 + 20 =
  // 15, the mirror image: 25 to 85 becomes 15 to 75 within a width of 100.
  m_offsetPosition.x = relative.x + (m_contentSize.width - m_rect.size.width) * 0.5f;
  m_offsetPosition.y = relative.y + (m_contentSize.height - m_rect.size.height) * 0.5f;
  if (m_batchNode) {
    setDirty(true);
  } else {
    setLocalQuadVertices();
  }
}

void CCSprite::setVertexRect(const CCRect& rect) { m_rect = rect; }

void CCSprite::setLocalQuadVertices() {
  const float x1 = m_offsetPosition.x;
  const float y1 = m_offsetPosition.y;
  const float x2 = x1 + m_rect.size.width;
  const float y2 = y1 + m_rect.size.height;
  m_quad.bl.vertices = vertex3(x1, y1, 0);
  m_quad.br.vertices = vertex3(x2, y1, 0);
  m_quad.tl.vertices = vertex3(x1, y2, 0);
  m_quad.tr.vertices = vertex3(x2, y2, 0);
}

void CCSprite::setTextureCoords(const CCRect& rect) {
  const CCRect pixels = ccRectPointsToPixels(rect);
  // A batched sprite is drawn from the atlas's texture, so its size is the one to divide by. With
  // no texture the old coordinates stay.
  CCTexture2D* texture = m_batchNode ? (m_textureAtlas ? m_textureAtlas->getTexture() : nullptr)
                                     : m_texture;
  if (!texture) {
    return;
  }
  const float wide = static_cast<float>(texture->getPixelsWide());
  const float high = static_cast<float>(texture->getPixelsHigh());
  const float x = pixels.origin.x;
  const float y = pixels.origin.y;
  const float w = pixels.size.width;
  const float h = pixels.size.height;
  if (m_rectRotated) {
    // A rotated rect keeps its upright width and height, but in the texture the height runs along
    // x and the width along y. A 30 x 40 pixel rect at (10, 20) in a 100 x 200 texture spans u
    // from 0.1 to (10 + 40) / 100 = 0.5 and v from 0.1 to (20 + 30) / 200 = 0.25.
    float left = x / wide;
    float right = (x + h) / wide;
    float top = y / high;
    float bottom = (y + w) / high;
    // The sprite's horizontal axis lies along v here, so a horizontal flip swaps top and bottom,
    // the reverse of the unrotated case.
    if (m_flipX) {
      std::swap(top, bottom);
    }
    if (m_flipY) {
      std::swap(left, right);
    }
    m_quad.bl.texCoords = tex2(left, top);
    m_quad.br.texCoords = tex2(left, bottom);
    m_quad.tl.texCoords = tex2(right, top);
    m_quad.tr.texCoords = tex2(right, bottom);
  } else {
    float left = x / wide;
    float right = (x + w) / wide;
    float top = y / high;
    float bottom = (y + h) / high;
    if (m_flipX) {
      std::swap(left, right);
    }
    if (m_flipY) {
      std::swap(top, bottom);
    }
    // The lower corners take the larger v, since the rect's y grows downwards in the texture while
    // the quad's y grows upwards.
    m_quad.bl.texCoords = tex2(left, bottom);
    m_quad.br.texCoords = tex2(right, bottom);
    m_quad.tl.texCoords = tex2(left, top);
    m_quad.tr.texCoords = tex2(right, top);
  }
}

void CCSprite::setFlipX(bool flipX) {
  if (flipX != m_flipX) {
    m_flipX = flipX;
    // Passes the content size, not the rect's size, so that a trimmed frame keeps its untrimmed
    // size and its offset inside it.
    setTextureRect(m_rect, m_rectRotated, m_contentSize);
  }
}

void CCSprite::setFlipY(bool flipY) {
  if (flipY != m_flipY) {
    m_flipY = flipY;
    setTextureRect(m_rect, m_rectRotated, m_contentSize);
  }
}

void CCSprite::setDisplayFrame(CCSpriteFrame* frame) {
  if (!frame) {
    return;
  }
  // Must precede `setTextureRect`, which places the rect by this offset.
  m_unflippedOffsetPositionFromCenter = frame->getOffset();
  CCTexture2D* texture = frame->getTexture();
  if (texture != m_texture) {
    setTexture(texture);
  }
  m_rectRotated = frame->isRotated();
  setTextureRect(frame->getRect(), m_rectRotated, frame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame) {
  if (!frame || !m_texture) {
    return false;
  }
  CCTexture2D* texture = frame->getTexture();
  // Textures are compared by GL name, so two texture objects with the same name count as the same
  // texture.
  return texture && frame->getRect().equals(m_rect) && texture->getName() == m_texture->getName() &&
         frame->getOffset().equals(m_unflippedOffsetPositionFromCenter);
}

CCSpriteFrame* CCSprite::displayFrame() {
  // The sprite keeps points, so every measure is converted to pixels for the new frame.
  return CCSpriteFrame::createWithTexture(
      m_texture, ccRectPointsToPixels(m_rect), m_rectRotated,
      ccPointPointsToPixels(m_unflippedOffsetPositionFromCenter),
      ccSizePointsToPixels(m_contentSize));
}

void CCSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex) {
  CCAnimation* animation = CCAnimationCache::sharedAnimationCache()->animationByName(animationName);
  if (!animation) {
    CCLog("CCSprite: no animation named \"%s\"", animationName ? animationName : "(null)");
    return;
  }
  CCArray* frames = animation->getFrames();
  // An animation without a frame array counts as having zero frames, so every index is refused and
  // logged.
  const unsigned int count = frames ? frames->count() : 0;
  if (frameIndex < 0 || static_cast<unsigned int>(frameIndex) >= count) {
    CCLog("CCSprite: the animation \"%s\" has no frame %d (it has %u)", animationName, frameIndex,
          count);
    return;
  }
  if (auto* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(frameIndex))) {
    setDisplayFrame(frame->getSpriteFrame());
  }
}

// Dirty marking.

void CCSprite::markBatchedDirty() {
  // `m_recursiveDirty` means the subtree was already marked, so setting position and then rotation
  // walks the children once. `updateTransform` clears it. The children need marking too, because
  // their corners are stored in batch space and move with this sprite.
  if (m_batchNode && !m_recursiveDirty) {
    m_recursiveDirty = true;
    setDirty(true);
    if (m_hasChildren) {
      setDirtyRecursively(true);
    }
  }
}

void CCSprite::setDirtyRecursively(bool dirty) {
  m_recursiveDirty = dirty;
  setDirty(dirty);
  if (m_hasChildren && m_children) {
    ccArray* children = m_children->data();
    for (unsigned int i = 0; i < children->count; ++i) {
      if (auto* sprite = dynamic_cast<CCSprite*>(children->slots[i])) {
        sprite->setDirtyRecursively(true);
      }
    }
  }
}

void CCSprite::setReorderChildDirtyRecursively() {
  // An already marked sprite ends the walk. The ancestors are marked as well because
  // `sortAllChildren` returns at a clean sprite and would not get down to a dirty one below it.
  if (m_reorderChildDirty) {
    return;
  }
  m_reorderChildDirty = true;
  for (CCNode* node = m_parent; node && node != m_batchNode; node = node->getParent()) {
    if (auto* sprite = dynamic_cast<CCSprite*>(node)) {
      sprite->setReorderChildDirtyRecursively();
    }
  }
}

// Transform setters.

void CCSprite::setVertexZ(float vertexZ) {
  // The depth goes into the z of each batched corner, so it needs the same marking as a transform
  // change. The setters below follow one pattern: the base class stores the value, then the
  // subtree is marked.
  CCNode::setVertexZ(vertexZ);
  markBatchedDirty();
}

void CCSprite::setScaleX(float scaleX) {
  CCNode::setScaleX(scaleX);
  markBatchedDirty();
}

void CCSprite::setScaleY(float scaleY) {
  CCNode::setScaleY(scaleY);
  markBatchedDirty();
}

void CCSprite::setScale(float scale) {
  CCNode::setScale(scale);
  markBatchedDirty();
}

void CCSprite::setPosition(const CCPoint& position) {
  CCNode::setPosition(position);
  markBatchedDirty();
}

void CCSprite::setSkewX(float skewX) {
  CCNode::setSkewX(skewX);
  markBatchedDirty();
}

void CCSprite::setSkewY(float skewY) {
  CCNode::setSkewY(skewY);
  markBatchedDirty();
}

void CCSprite::setAnchorPoint(const CCPoint& anchorPoint) {
  CCNode::setAnchorPoint(anchorPoint);
  markBatchedDirty();
}

void CCSprite::setVisible(bool visible) {
  // Marks the descendants as well: each one learns that it is hidden from its parent's
  // `m_shouldBeHidden` when its own dirty quad is recomputed.
  CCNode::setVisible(visible);
  markBatchedDirty();
}

void CCSprite::setRotation(float rotation) {
  CCNode::setRotation(rotation);
  markBatchedDirty();
}

void CCSprite::setRotationX(float rotationX) {
  CCNode::setRotationX(rotationX);
  markBatchedDirty();
}

void CCSprite::setRotationY(float rotationY) {
  CCNode::setRotationY(rotationY);
  markBatchedDirty();
}

// Children.

void CCSprite::addChild(CCNode* child, int zOrder, int tag) {
  // Decided before the base call, since after it the child has a parent and the test would fail
  // for a child just added.
  const bool addable = child && !child->getParent() && !isAncestorOrSelf(child);
  if (m_batchNode && addable) {
    // A refused child is turned away before the base call, so it remains without a parent.
    if (!m_batchNode->canBatch(child)) {
      return;
    }
    if (!m_reorderChildDirty) {
      setReorderChildDirtyRecursively();
    }
  }
  CCNode::addChild(child, zOrder, tag);
  if (!addable) {
    return;
  }
  if (m_batchNode) {
    // Runs after the base call, when the child is already linked to this sprite. The cast relies
    // on `canBatch` having accepted the child.
    m_batchNode->appendChild(static_cast<CCSprite*>(child));
  }
  m_hasChildren = true;
}

void CCSprite::removeChild(CCNode* child, bool cleanup) {
  if (!child || child->getParent() != this) {
    return;
  }
  if (m_batchNode) {
    // The quad leaves the atlas first, because the base call may drop the last reference to the
    // child.
    m_batchNode->removeSpriteFromAtlas(static_cast<CCSprite*>(child));
  }
  CCNode::removeChild(child, cleanup);
}

void CCSprite::removeAllChildrenWithCleanup(bool cleanup) {
  // Every sprite child gives up its atlas slot while the array still holds it; the base call then
  // empties the array.
  if (m_batchNode && m_children) {
    ccArray* children = m_children->data();
    for (unsigned int i = 0; i < children->count; ++i) {
      if (auto* sprite = dynamic_cast<CCSprite*>(children->slots[i])) {
        m_batchNode->removeSpriteFromAtlas(sprite);
      }
    }
  }
  CCNode::removeAllChildrenWithCleanup(cleanup);
  m_hasChildren = false;
}

void CCSprite::reorderChild(CCNode* child, int zOrder) {
  if (!child || zOrder == child->getZOrder()) {
    return;
  }
  if (m_batchNode && !m_reorderChildDirty) {
    setReorderChildDirtyRecursively();
    m_batchNode->reorderBatch(true);
  }
  CCNode::reorderChild(child, zOrder);
}

void CCSprite::sortAllChildren() {
  if (!m_reorderChildDirty) {
    return;
  }
  CCNode::sortAllChildren();
  // In a batch the sort continues down the subtree; children that are sprites and not marked
  // return at once.
  if (m_batchNode && m_children) {
    ccArray* children = m_children->data();
    for (unsigned int i = 0; i < children->count; ++i) {
      static_cast<CCNode*>(children->slots[i])->sortAllChildren();
    }
  }
  m_reorderChildDirty = false;
}

// Drawing.

void CCSprite::updateTransform() {
  if (isDirty()) {
    // Null when the parent is the batch node itself; this sprite's own transform then leads
    // straight to batch space.
    auto* parentSprite = m_parent != m_batchNode ? dynamic_cast<CCSprite*>(m_parent) : nullptr;
    if (!m_visible || (parentSprite && parentSprite->m_shouldBeHidden)) {
      // All four corners in one point cover no area, so nothing shows, while the quad keeps its
      // atlas slot and no other sprite's index has to change.
      m_quad.bl.vertices = m_quad.br.vertices = m_quad.tl.vertices = m_quad.tr.vertices =
          vertex3(0, 0, 0);
      m_shouldBeHidden = true;
    } else {
      m_shouldBeHidden = false;
      // Applies the sprite's own transform first, then its parent's path to batch space. The
      // parent's matrix must be current, which holds because children are updated from the base
      // call at the end, after the parent's own work.
      m_transformToBatch = parentSprite ? CCAffineTransformConcat(nodeToParentTransform(),
                                                                  parentSprite->m_transformToBatch)
                                        : nodeToParentTransform();
      const CCAffineTransform& t = m_transformToBatch;
      const float x1 = m_offsetPosition.x;
      const float y1 = m_offsetPosition.y;
      const float x2 = x1 + m_rect.size.width;
      const float y2 = y1 + m_rect.size.height;
      auto corner = [&](float x, float y) {
        // With a = d = 2, b = c = 0 and a translation of (10, 20), the local corner (3, 4) lands
        // at (16, 28).
        return vertex3(t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, m_vertexZ);
      };
      m_quad.bl.vertices = corner(x1, y1);
      m_quad.br.vertices = corner(x2, y1);
      m_quad.tl.vertices = corner(x1, y2);
      m_quad.tr.vertices = corner(x2, y2);
    }
    if (m_textureAtlas && m_atlasIndex != CCSpriteIndexNotInitialized) {
      m_textureAtlas->updateQuad(&m_quad, getAtlasIndex());
    }
    m_recursiveDirty = false;
    setDirty(false);
  }
  // Runs for a clean sprite too, since a descendant may be dirty on its own.
  CCNode::updateTransform();
}

void CCSprite::draw() {
  ccGLStateEnable(m_glServerState);
  // The program has to be current before the uniform calls, because GL writes uniforms to the
  // program in use.
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  sendColorModeUniforms();
  ccGLStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  ccGLStateBindTexture2D(m_texture ? m_texture->getName() : 0);
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagColor |
                               ccVertexAttribFlagTexCoords);
  constexpr GLsizei stride = sizeof(ccV3F_C4B_T2F);
  // The attribute pointers are addresses inside this object, so no vertex buffer may be bound
  // here. Reading starts at `tl` and steps over four consecutive vertices, so `tl` must come first
  // in the quad and the memory order must form a valid triangle strip.
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          &m_quad.tl.vertices);
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          &m_quad.tl.texCoords);
  // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
  gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          &m_quad.tl.colors);
  gl::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++ccDrawCallCount;
}

}  // namespace gx
