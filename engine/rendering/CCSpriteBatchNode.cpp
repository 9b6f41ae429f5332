/*
 * Batches many sprites of one texture into a single draw by keeping three things in step: the
 * child tree, a flat array of descendants, and the quads of a texture atlas. Adding checks a whole
 * subtree and makes room first, then appends its quads at the end and marks the order stale. A
 * visit sorts if needed, permutes quads and descendants into drawing order, refreshes transforms,
 * and draws if the quads' bounds meet the target. Removal closes the gap in all three and
 * renumbers the sprites left. Code that moves a quad must move the matching descendant and its
 * atlas index too.
 */
#include "engine/rendering/CCSpriteBatchNode.h"

#include <algorithm>
#include <utility>

#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/ccDrawTarget.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {
namespace {

// No bounds or type check is made here. The index must be below the array's count, and the cast
// relies on isBatchable having tested nodes with dynamic_cast before addChild accepts them.
CCSprite* spriteAt(ccArray* array, unsigned int index) {
  return static_cast<CCSprite*>(array->slots[index]);
}

/// The number of nodes in the subtree of `node`, itself included.
unsigned int subtreeSize(CCNode* node) {
  // Starting at 1 counts the node itself, so a sprite with two children, one of which has a child
  // of its own, gives 4. The whole figure is needed up front because appendChild adds a quad for
  // each of them.
  unsigned int size = 1;
  if (CCArray* children = node->getChildren()) {
    for (unsigned int i = 0; i < children->count(); ++i) {
      size += subtreeSize(static_cast<CCNode*>(children->objectAtIndex(i)));
    }
  }
  return size;
}

}  // namespace

// Both members are tested because createWithTexture releases a node whose initWithTexture failed,
// and such a node has neither an atlas nor a descendants array.
CCSpriteBatchNode::~CCSpriteBatchNode() {
  // Sprites that outlive this node must not keep its atlas.
  if (m_descendants) {
    ccArray* descendants = m_descendants->data();
    for (unsigned int i = 0; i < descendants->count; ++i) {
      spriteAt(descendants, i)->setBatchNode(nullptr);
    }
    m_descendants->release();
  }
  if (m_textureAtlas) {
    m_textureAtlas->release();
  }
}

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* texture,
                                                        unsigned int capacity) {
  auto* batchNode = new CCSpriteBatchNode();
  if (!batchNode->initWithTexture(texture, capacity)) {
    batchNode->release();
    return nullptr;
  }
  batchNode->autorelease();
  return batchNode;
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* fileName, unsigned int capacity) {
  CCTexture2D* texture =
      fileName ? CCTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
  if (!texture) {
    CCLog("CCSpriteBatchNode: no texture \"%s\" to batch", fileName ? fileName : "(null)");
    return nullptr;
  }
  return createWithTexture(texture, capacity);
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
  if (!texture) {
    CCLog("CCSpriteBatchNode: a batch node needs a texture");
    return false;
  }
  if (capacity == 0) {
    capacity = kDefaultSpriteBatchCapacity;
  }
  m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  auto* atlas = new CCTextureAtlas();
  if (!atlas->initWithTexture(texture, capacity)) {
    atlas->release();
    CCLog("CCSpriteBatchNode: no atlas of %u quads", capacity);
    return false;
  }
  m_textureAtlas = atlas;
  // Premultiplied colour already contains its alpha, so it is blended with GL_ONE. White at alpha
  // 0.5 is stored as 0.5 and adds 0.5; GL_SRC_ALPHA would multiply again and add 0.25.
  // Straight-alpha textures need that multiplication done by the blend.
  if (!texture->hasPremultipliedAlpha()) {
    m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  }
  m_children = new CCArray();
  m_children->initWithCapacity(capacity);
  m_descendants = new CCArray();
  m_descendants->initWithCapacity(capacity);
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
  return true;
}

// Texture and blending.

CCTexture2D* CCSpriteBatchNode::getTexture() { return m_textureAtlas->getTexture(); }

void CCSpriteBatchNode::setTexture(CCTexture2D* texture) {
  if (!texture) {
    CCLog("CCSpriteBatchNode::setTexture: a batch node needs a texture");
    return;
  }
  m_textureAtlas->setTexture(texture);
  // Textures follow the same rule as in initWithTexture, which leaves the flag unset. A pair
  // chosen through setBlendFunc therefore survives later texture changes, while the default pair
  // does not.
  if (!m_blendFuncSetExplicitly) {
    m_blendFunc = texture->hasPremultipliedAlpha()
                      ? ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
                      : ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  }
}

void CCSpriteBatchNode::setBlendFunc(ccBlendFunc blendFunc) {
  m_blendFunc = blendFunc;
  m_blendFuncSetExplicitly = true;
}

void CCSpriteBatchNode::setTextureAtlas(CCTextureAtlas* atlas) {
  if (atlas == m_textureAtlas || !atlas) {
    return;
  }
  // The new atlas is retained before the old one is released, so this node holds a reference to
  // the atlas it is about to store throughout the swap.
  atlas->retain();
  m_textureAtlas->release();
  m_textureAtlas = atlas;
  // The new atlas may arrive clean, and then quadsInView would see no reason to measure again.
  // Dropping the cached bounds forces it.
  m_quadBoundsValid = false;
  ccArray* descendants = m_descendants->data();
  for (unsigned int i = 0; i < descendants->count; ++i) {
    spriteAt(descendants, i)->setTextureAtlas(atlas);
  }
}

// Adding.

bool CCSpriteBatchNode::canBatch(CCNode* child) {
  return isBatchable(child) && reserveQuads(subtreeSize(child));
}

// Walks the subtree depth first and stops at the first node that fails. Textures are compared by
// GL name, not by pointer, so two texture objects sharing one name can be batched together. A
// sprite without a texture passes, but its children are still checked.
bool CCSpriteBatchNode::isBatchable(CCNode* node) {
  auto* sprite = dynamic_cast<CCSprite*>(node);
  if (!sprite) {
    CCLog("CCSpriteBatchNode: node %p is not a sprite and cannot be batched",
          static_cast<void*>(node));
    return false;
  }
  CCTexture2D* texture = sprite->getTexture();
  if (texture && texture->getName() != getTexture()->getName()) {
    CCLog("CCSpriteBatchNode: sprite %p shows texture %u, not the batch node's texture %u",
          static_cast<void*>(sprite), texture->getName(), getTexture()->getName());
    return false;
  }
  if (CCArray* children = sprite->getChildren()) {
    for (unsigned int i = 0; i < children->count(); ++i) {
      if (!isBatchable(static_cast<CCNode*>(children->objectAtIndex(i)))) {
        return false;
      }
    }
  }
  return true;
}

bool CCSpriteBatchNode::reserveQuads(unsigned int quads) {
  // Growth is stepwise, so several rounds may be needed. With 28 quads in an atlas of 29 and 15
  // more wanted, 43 must fit: the capacity goes to 40, then to 54. A failure midway keeps the
  // growth already made.
  while (m_textureAtlas->getTotalQuads() + quads > m_textureAtlas->getCapacity()) {
    if (!increaseAtlasCapacity()) {
      return false;
    }
  }
  return true;
}

// The added 1 keeps small atlases growing under integer division: capacity 1 becomes 2 * 4 / 3 =
// 2, where 1 * 4 / 3 would stay at 1. From the default 29 the steps are 40, then 54.
bool CCSpriteBatchNode::increaseAtlasCapacity() {
  const unsigned int current = m_textureAtlas->getCapacity();
  if (current >= CCTextureAtlas::kMaxCapacity) {
    // A game that keeps adding to a full node hears of it once.
    if (!m_loggedFull) {
      m_loggedFull = true;
      CCLog("CCSpriteBatchNode: full at its %u sprites; the sprites added after them are refused "
            "(logged once per batch node)",
            current);
    }
    return false;
  }
  // The last step stops at the largest atlas rather than fail short of it.
  const unsigned int capacity = std::min((current + 1) * 4 / 3, CCTextureAtlas::kMaxCapacity);
  if (!m_textureAtlas->resizeCapacity(capacity)) {
    CCLog("CCSpriteBatchNode: the atlas cannot grow to %u quads", capacity);
    return false;
  }
  return true;
}

void CCSpriteBatchNode::addChild(CCNode* child, int zOrder, int tag) {
  // Null, a child that already has a parent, and a node that would form a cycle skip the batch
  // checks and go straight to the base method. They are never appended to the atlas from here.
  const bool addable = child && !child->getParent() && !isAncestorOrSelf(child);
  // The check comes before the child is linked, so a refused child gets no parent and no place
  // among the descendants.
  if (addable && !canBatch(child)) {
    return;
  }
  CCNode::addChild(child, zOrder, tag);
  if (addable) {
    appendChild(static_cast<CCSprite*>(child));
  }
}

void CCSpriteBatchNode::appendChild(CCSprite* sprite) {
  // Appending ignores z order, so the atlas may now disagree with the drawing order. The flag
  // makes the next sortAllChildren put it right.
  m_reorderChildDirty = true;
  sprite->setBatchNode(this);
  sprite->setDirty(true);
  // addChild has already reserved room for the subtree, so this test matters to callers that come
  // here directly. On failure the sprite leaves batch mode and its children are not visited.
  if (m_textureAtlas->getTotalQuads() == m_textureAtlas->getCapacity() &&
      !increaseAtlasCapacity()) {
    sprite->setBatchNode(nullptr);
    return;
  }
  m_descendants->addObject(sprite);
  // The index is read after the sprite joins the array, which makes it the last slot and keeps
  // atlas index and array position equal.
  const unsigned int index = m_descendants->count() - 1;
  sprite->setAtlasIndex(index);
  m_textureAtlas->insertQuad(&sprite->getQuad(), index);
  if (CCArray* children = sprite->getChildren()) {
    ccArray* array = children->data();
    for (unsigned int i = 0; i < array->count && array->slots[i]; ++i) {
      appendChild(spriteAt(array, i));
    }
  }
}

void CCSpriteBatchNode::insertChild(CCSprite* sprite, unsigned int index) {
  // An index equal to the count is accepted and places the sprite at the end.
  if (index > m_descendants->count()) {
    CCLog("CCSpriteBatchNode::insertChild: index %u is past the %u sprites", index,
          m_descendants->count());
    return;
  }
  sprite->setBatchNode(this);
  sprite->setAtlasIndex(index);
  sprite->setDirty(true);
  if (m_textureAtlas->getTotalQuads() == m_textureAtlas->getCapacity() &&
      !increaseAtlasCapacity()) {
    sprite->setBatchNode(nullptr);
    return;
  }
  m_textureAtlas->insertQuad(&sprite->getQuad(), index);
  m_descendants->insertObject(sprite, index);
  ccArray* descendants = m_descendants->data();
  // Starts one past the new sprite, which already has its final index. Inserting at 2 among five
  // sprites turns the old indices 2, 3 and 4 into 3, 4 and 5.
  for (unsigned int i = index + 1; i < descendants->count; ++i) {
    CCSprite* after = spriteAt(descendants, i);
    after->setAtlasIndex(after->getAtlasIndex() + 1);
  }
  if (CCArray* children = sprite->getChildren()) {
    ccArray* array = children->data();
    for (unsigned int i = 0; i < array->count && array->slots[i]; ++i) {
      CCSprite* child = spriteAt(array, i);
      // The position is computed only once the earlier siblings are in, because atlasIndexForChild
      // reads their current indices. A first child with negative z takes the parent's own index
      // and pushes the parent up by one.
      insertChild(child, atlasIndexForChild(child, child->getZOrder()));
    }
  }
}

// Removing.

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup) {
  if (!child || child->getParent() != this) {
    return;
  }
  // The atlas is cleaned while the node still holds the child. The base call may drop the last
  // reference, after which the sprite could not be read.
  removeSpriteFromAtlas(static_cast<CCSprite*>(child));
  CCNode::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeChildAtIndex(unsigned int index, bool cleanup) {
  if (index >= getChildrenCount()) {
    CCLog("CCSpriteBatchNode::removeChildAtIndex: no child %u", index);
    return;
  }
  removeChild(static_cast<CCNode*>(m_children->objectAtIndex(index)), cleanup);
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite) {
  // Read before the sprite leaves batch mode, since the stored index is counted from this node's
  // base.
  const unsigned int atlasIndex = sprite->getAtlasIndex();
  if (atlasIndex != CCSpriteIndexNotInitialized) {
    m_textureAtlas->removeQuadAtIndex(atlasIndex);
  }
  sprite->setBatchNode(nullptr);
  // A sprite's atlas index is its place among the descendants.
  ccArray* slots = m_descendants->data();
  // The direct slot is used only if it really holds this sprite. Otherwise, as can happen with
  // indices chosen through addSpriteWithoutQuad, the array is searched.
  const unsigned int position = atlasIndex < slots->count && slots->slots[atlasIndex] == sprite
                                    ? atlasIndex
                                    : m_descendants->indexOfObject(sprite);
  if (position != kCCArrayNotFound) {
    m_descendants->removeObjectAtIndex(position);
    // The shorter side is renumbered: the sprites after the one removed go
    // down by one, or the base goes up, which takes every batched sprite
    // down by one, and those before it go back up.
    ccArray* descendants = m_descendants->data();
    // With ten sprites left after removing position 2, raising the base and correcting two sprites
    // replaces eight writes. For position 7, the three sprites from there on are lowered instead.
    if (position < descendants->count - position) {
      ++m_atlasIndexBase;
      for (unsigned int i = 0; i < position; ++i) {
        CCSprite* before = spriteAt(descendants, i);
        before->setAtlasIndex(before->getAtlasIndex() + 1);
      }
    } else {
      for (unsigned int i = position; i < descendants->count; ++i) {
        CCSprite* after = spriteAt(descendants, i);
        after->setAtlasIndex(after->getAtlasIndex() - 1);
      }
    }
  }
  // Children come after their parent's removal, and each call reads the child's index afresh.
  // Indices gathered beforehand would be stale, because every removal renumbers.
  if (CCArray* children = sprite->getChildren()) {
    ccArray* array = children->data();
    for (unsigned int i = 0; i < array->count && array->slots[i]; ++i) {
      removeSpriteFromAtlas(spriteAt(array, i));
    }
  }
}

void CCSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
  // The descendants array also covers nested sprites, so one pass detaches the whole subtree and
  // nothing has to be renumbered sprite by sprite. It must run before the array is emptied.
  ccArray* descendants = m_descendants->data();
  for (unsigned int i = 0; i < descendants->count; ++i) {
    spriteAt(descendants, i)->setBatchNode(nullptr);
  }
  CCNode::removeAllChildrenWithCleanup(cleanup);
  m_descendants->removeAllObjects();
  m_textureAtlas->removeAllQuads();
}

// Order.

void CCSpriteBatchNode::reorderChild(CCNode* child, int zOrder) {
  if (!child || zOrder == child->getZOrder()) {
    return;
  }
  CCNode::reorderChild(child, zOrder);
}

void CCSpriteBatchNode::sortAllChildren() {
  if (!m_reorderChildDirty) {
    return;
  }
  CCNode::sortAllChildren();
  if (m_children && m_children->count() > 0) {
    ccArray* children = m_children->data();
    // Each level must be sorted before any index is assigned, because assignAtlasIndexInDrawOrder
    // walks the child arrays in their stored order.
    for (unsigned int i = 0; i < children->count; ++i) {
      spriteAt(children, i)->sortAllChildren();
    }
    unsigned int index = 0;
    for (unsigned int i = 0; i < children->count; ++i) {
      assignAtlasIndexInDrawOrder(spriteAt(children, i), index);
    }
  }
  m_reorderChildDirty = false;
}

// Recursive in-order walk: children with negative z, the sprite, then the rest. `index` is shared
// by reference across the walk and always names the next slot to fill.
void CCSpriteBatchNode::assignAtlasIndexInDrawOrder(CCSprite* sprite, unsigned int& index) {
  auto take = [&]() {
    const unsigned int old = sprite->getAtlasIndex();
    sprite->setAtlasIndex(index);
    sprite->setOrderOfArrival(0);
    // The sprite holding the wanted slot is swapped into the vacated one and told its new index,
    // so later steps still find it. For slots A, B, C drawn as C, A, B, the first swap gives C, B,
    // A and the second C, A, B.
    if (old != index && old < m_descendants->count() && index < m_descendants->count()) {
      m_descendants->exchangeObjectAtIndex(old, index);
      ccV3F_C4B_T2F_Quad* quads = m_textureAtlas->getQuads();
      std::swap(quads[old], quads[index]);
      spriteAt(m_descendants->data(), old)->setAtlasIndex(old);
    }
    ++index;
  };
  CCArray* children = sprite->getChildren();
  if (!children || children->count() == 0) {
    take();
    return;
  }
  ccArray* array = children->data();
  bool taken = false;
  if (spriteAt(array, 0)->getZOrder() >= 0) {
    take();
    taken = true;
  }
  for (unsigned int i = 0; i < array->count; ++i) {
    CCSprite* child = spriteAt(array, i);
    if (!taken && child->getZOrder() >= 0) {
      take();
      taken = true;
    }
    assignAtlasIndexInDrawOrder(child, index);
  }
  // Reached when all children have negative z: the sprite is drawn over them and takes the last
  // index.
  if (!taken) {
    take();
  }
}

// Two passes split the children by the sign of z, keeping array order within each group. For a
// sprite with children at z -1 and 2, starting at 5, the first child gets 5, the sprite 6, the
// second child 7, and 8 is returned. Only the sprites' indices change; quads and descendants stay
// where they are.
unsigned int CCSpriteBatchNode::rebuildIndexInOrder(CCNode* node, unsigned int index) {
  CCArray* children = node->getChildren();
  ccArray* array = children ? children->data() : nullptr;
  const unsigned int count = array ? array->count : 0;
  for (unsigned int i = 0; i < count; ++i) {
    if (spriteAt(array, i)->getZOrder() < 0) {
      index = rebuildIndexInOrder(spriteAt(array, i), index);
    }
  }
  if (node != this) {
    static_cast<CCSprite*>(node)->setAtlasIndex(index);
    ++index;
  }
  for (unsigned int i = 0; i < count; ++i) {
    if (spriteAt(array, i)->getZOrder() >= 0) {
      index = rebuildIndexInOrder(spriteAt(array, i), index);
    }
  }
  return index;
}

unsigned int CCSpriteBatchNode::highestAtlasIndexInChild(CCSprite* sprite) {
  CCArray* children = sprite->getChildren();
  if (!children || children->count() == 0) {
    return sprite->getAtlasIndex();
  }
  return highestAtlasIndexInChild(static_cast<CCSprite*>(children->lastObject()));
}

unsigned int CCSpriteBatchNode::lowestAtlasIndexInChild(CCSprite* sprite) {
  CCArray* children = sprite->getChildren();
  if (!children || children->count() == 0) {
    return sprite->getAtlasIndex();
  }
  return lowestAtlasIndexInChild(static_cast<CCSprite*>(children->objectAtIndex(0)));
}

// The sprite must have a parent and be listed among its children, since the result depends on the
// sibling just before it. Directly under the batch node, a first child gets 0, and one whose
// previous sibling is childless at index 4 gets 5.
unsigned int CCSpriteBatchNode::atlasIndexForChild(CCSprite* sprite, int zOrder) {
  CCNode* parent = sprite->getParent();
  CCArray* siblings = parent->getChildren();
  const unsigned int position = siblings->indexOfObject(sprite);
  CCSprite* previous =
      position > 0 ? static_cast<CCSprite*>(siblings->objectAtIndex(position - 1)) : nullptr;
  if (parent == this) {
    return previous ? highestAtlasIndexInChild(previous) + 1 : 0;
  }
  auto* parentSprite = static_cast<CCSprite*>(parent);
  if (!previous) {
    return zOrder < 0 ? parentSprite->getAtlasIndex() : parentSprite->getAtlasIndex() + 1;
  }
  if ((previous->getZOrder() < 0) == (zOrder < 0)) {
    return highestAtlasIndexInChild(previous) + 1;
  }
  // A sprite with z of 0 or more whose previous sibling is negative is the first to be drawn over
  // the parent, so it goes right after it.
  return parentSprite->getAtlasIndex() + 1;
}

void CCSpriteBatchNode::insertQuadFromSprite(CCSprite* sprite, unsigned int index) {
  // Both a slot at `index` and a free quad are required. Index 35 in an atlas of 29 grows it to 40
  // even if the atlas is nearly empty. If growth fails, the sprite is left untouched.
  while (index >= m_textureAtlas->getCapacity() ||
         m_textureAtlas->getCapacity() == m_textureAtlas->getTotalQuads()) {
    if (!increaseAtlasCapacity()) {
      return;
    }
  }
  sprite->setBatchNode(this);
  sprite->setAtlasIndex(index);
  m_textureAtlas->insertQuad(&sprite->getQuad(), index);
  sprite->setDirty(true);
  sprite->updateTransform();
}

CCSpriteBatchNode* CCSpriteBatchNode::addSpriteWithoutQuad(CCSprite* sprite, unsigned int zOrder,
                                                           int tag) {
  sprite->setAtlasIndex(zOrder);
  // The descendants stay in ascending atlas-index order: the sprite goes
  // before the first one whose index is not below its own.
  ccArray* descendants = m_descendants->data();
  unsigned int position = 0;
  // Indices here may have gaps: with 0, 2 and 5 present, index 3 goes to position 2.
  while (position < descendants->count && descendants->slots[position] &&
         spriteAt(descendants, position)->getAtlasIndex() < zOrder) {
    ++position;
  }
  m_descendants->insertObject(sprite, position);
  // The qualified call bypasses this class's addChild, which would check the sprite and append a
  // quad for it.
  CCNode::addChild(sprite, static_cast<int>(zOrder), tag);
  // With the flag clear, the next sortAllChildren returns early and leaves the caller's index in
  // place.
  m_reorderChildDirty = false;
  return this;
}

// Drawing.

void CCSpriteBatchNode::draw() {
  if (m_textureAtlas->getTotalQuads() == 0) {
    return;
  }
  CCNode::updateTransform();
  drawAtlas();
}

void CCSpriteBatchNode::drawAtlas() {
  ccGLStateEnable(m_glServerState);
  // The program must be current before its uniforms are set, because OpenGL ES writes uniforms to
  // the program in use.
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  ccGLStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  m_textureAtlas->drawQuads();
}

bool CCSpriteBatchNode::quadsInView() {
  CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
  // Without a window there is nothing to test against; quads placed without
  // a descendant (insertQuadFromSprite) have no sprite to measure.
  if (!view || m_descendants->count() != m_textureAtlas->getTotalQuads()) {
    return true;
  }
  // The sprites' quads are the atlas's quads once their transforms are
  // updated; a clean atlas holds the quads the bounds were taken from.
  if (!m_quadBoundsValid || m_textureAtlas->isDirty()) {
    ccArray* descendants = m_descendants->data();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (unsigned int i = 0; i < descendants->count; ++i) {
      const ccV3F_C4B_T2F_Quad& quad = spriteAt(descendants, i)->getQuad();
      for (const ccV3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        const float x = corner->vertices.x;
        const float y = corner->vertices.y;
        // The first corner seeds the bounds. Without it the initial zeros would count as a point
        // and stretch the rectangle to the origin.
        if (i == 0 && corner == &quad.tl) {
          minX = maxX = x;
          minY = maxY = y;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
    m_quadBounds = CCRect(minX, minY, maxX - minX, maxY - minY);
    m_quadBoundsValid = true;
  }
  // The quads are in this node's space, drawn under the model-view of this
  // visit; what shows is the target's rect in points, whatever the window's
  // shape, policy and content scale.
  return ccShowsInTarget(m_quadBounds);
}

void CCSpriteBatchNode::visitContents() {
  // Sorting comes first because it moves quads between slots, and transforms are updated before
  // the view test because the bounds are measured from the sprites' quads. A node out of view
  // skips the draw, so a changed atlas stays dirty and is measured again on the next visit.
  sortAllChildren();
  if (m_textureAtlas->getTotalQuads() > 0) {
    CCNode::updateTransform();
    if (m_forceInView || quadsInView()) {
      drawAtlas();
    }
  }
}

}  // namespace gx
