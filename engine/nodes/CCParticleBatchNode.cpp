/*
 * Keeps a texture atlas and a z-ordered child list in step, so that the quads of several particle
 * systems go out in one draw. Adding, reordering and removing a child each change both the list
 * and the atlas, and then give the children new start indexes from the order of the list. A child
 * reaches the atlas through the back pointer set with setBatchNode, so that pointer is set once
 * its range is open and cleared when it leaves or the node dies. Refused additions share one flag,
 * which limits their logging.
 */
#include "engine/nodes/CCParticleBatchNode.h"

#include <algorithm>

#include "engine/core/CCArray.h"
#include "engine/core/ccArray.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {
// Ends the line of a node's first refusal.
const char* const kFirstRefusalOnly = " (the batch node logs its first refused child only)";

// The casts are unchecked and rely on addChild letting in nothing but CCParticleSystemQuad nodes.
inline CCParticleSystem* systemAt(ccArray* children, unsigned int index) {
  return static_cast<CCParticleSystem*>(static_cast<CCNode*>(children->slots[index]));
}
}  // namespace

CCParticleBatchNode::~CCParticleBatchNode() {
  // A child that outlives this node must not keep writing into its atlas.
  if (m_children) {
    ccArray* children = m_children->data();
    for (unsigned int i = 0; i < children->count; ++i) systemAt(children, i)->setBatchNode(nullptr);
  }
  // Null when initWithTexture has not run on this node.
  if (m_textureAtlas) m_textureAtlas->release();
}

CCParticleBatchNode* CCParticleBatchNode::createWithTexture(CCTexture2D* texture,
                                                            unsigned int capacity) {
  auto* node = new CCParticleBatchNode();
  node->initWithTexture(texture, capacity);
  node->autorelease();
  return node;
}

CCParticleBatchNode* CCParticleBatchNode::create(const char* imageFile, unsigned int capacity) {
  return createWithTexture(CCTextureCache::sharedTextureCache()->addImage(imageFile), capacity);
}

bool CCParticleBatchNode::initWithTexture(CCTexture2D* texture, unsigned int capacity) {
  // The node takes over the reference the new atlas starts with, so no retain follows.
  auto* atlas = new CCTextureAtlas();
  // The atlas logs a refused capacity; it then starts empty and grows as
  // children come.
  if (!atlas->initWithTexture(texture, capacity)) atlas->initWithTexture(texture, 0);
  if (m_textureAtlas) m_textureAtlas->release();
  m_textureAtlas = atlas;
  if (!m_children) {
    // As many children as the atlas took quads for (a refused capacity
    // reserves nothing).
    m_children = CCArray::createWithCapacity(std::max(atlas->getCapacity(), 1u));
    // createWithCapacity hands out an autoreleased array, so the node takes its own reference.
    m_children->retain();
  }
  m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
  return true;
}

// Children.

bool CCParticleBatchNode::firstRefusal() {
  // The flag is not cleared in this class, so the single true is shared by the refusals of
  // addChild and reserveQuads.
  const bool first = !m_loggedRefusal;
  m_loggedRefusal = true;
  return first;
}

// All the checks, and the growth of the atlas, come before the first change to the child list, so
// a refused child leaves the children and their ranges as they were.
void CCParticleBatchNode::addChild(CCNode* child, int zOrder, int tag) {
  if (!child) {
    if (firstRefusal()) {
      CCLog("CCParticleBatchNode::addChild: the child is null%s", kFirstRefusalOnly);
    }
    return;
  }
  auto* system = dynamic_cast<CCParticleSystemQuad*>(child);
  if (!system) {
    if (firstRefusal()) {
      CCLog("CCParticleBatchNode::addChild: node %p (tag %d) is not a quad particle system%s",
            static_cast<void*>(child), child->getTag(), kFirstRefusalOnly);
    }
    return;
  }
  CCTexture2D* texture = getTexture();
  // Compared by GL name rather than by pointer: one draw samples one GL texture, whichever object
  // wraps it.
  if (!texture || !system->getTexture() || system->getTexture()->getName() != texture->getName()) {
    if (firstRefusal()) {
      CCLog("CCParticleBatchNode::addChild: system %p (tag %d) does not draw with the batch "
            "node's texture%s",
            static_cast<void*>(child), child->getTag(), kFirstRefusalOnly);
    }
    return;
  }
  if (child->getParent()) {
    if (firstRefusal()) {
      CCLog("CCParticleBatchNode::addChild: system %p (tag %d) already has a parent%s",
            static_cast<void*>(child), child->getTag(), kFirstRefusalOnly);
    }
    return;
  }
  // insertChild reserves again, but by then the child is in the list; asking here turns away a
  // system without room first.
  if (!reserveQuads(system->getTotalParticles())) return;

  // Tested before the insertion, while an empty list still marks the first child.
  if (m_children->count() == 0) setBlendFunc(system->getBlendFunc());
  const unsigned int position = addChildInOrder(system, zOrder, tag);
  unsigned int atlasIndex = 0;
  // The range opens where the previous child's ends: after a child at 100 with 50 particles it
  // starts at 150.
  if (position > 0) {
    CCParticleSystem* previous = systemAt(m_children->data(), position - 1);
    atlasIndex = previous->getAtlasIndex() + previous->getTotalParticles();
  }
  insertChild(system, atlasIndex);
  // Set last, when the child's range is open and its atlas index is known.
  system->setBatchNode(this);
}

// Returns the place before the first child with a greater z order, so equal z orders keep the
// order of adding. Among 0, 1, 1, 3 a new 1 goes to place 3 and a new 5 to place 4.
unsigned int CCParticleBatchNode::indexForZOrder(int zOrder) const {
  ccArray* children = m_children->data();
  for (unsigned int i = 0; i < children->count; ++i) {
    if (systemAt(children, i)->getZOrder() > zOrder) return i;
  }
  return children->count;
}

unsigned int CCParticleBatchNode::addChildInOrder(CCParticleSystem* child, int zOrder, int tag) {
  const unsigned int position = indexForZOrder(zOrder);
  m_children->insertObject(child, position);
  child->setTag(tag);
  child->assignZOrder(zOrder);
  child->setParent(this);
  // A child that joins a running node has missed the node's own enter, so it is entered here.
  if (m_running) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
  return position;
}

bool CCParticleBatchNode::reserveQuads(unsigned int quads) {
  const unsigned int used = m_textureAtlas->getTotalQuads();
  const unsigned int capacity = m_textureAtlas->getCapacity();
  // The subtraction stays in range because the quads in use cannot exceed the capacity.
  if (quads <= capacity - used) return true;
  // Summed in 64 bits, so that a huge request fails the limit test instead of wrapping to a small
  // number.
  const unsigned long long needed = static_cast<unsigned long long>(used) + quads;
  if (needed > CCTextureAtlas::kMaxCapacity ||
      !m_textureAtlas->resizeCapacity(static_cast<unsigned int>(needed))) {
    if (firstRefusal()) {
      CCLog("CCParticleBatchNode: no room for %u more quads beside the %u in use%s", quads, used,
            kFirstRefusalOnly);
    }
    return false;
  }
  // The atlas grows to the exact need and the added range is blanked. With 450 of 500 quads in
  // use, a request for 100 resizes to 550 and empties quads 450 to 549.
  m_textureAtlas->fillWithEmptyQuadsFromIndex(static_cast<unsigned int>(needed) - quads, quads);
  return true;
}

bool CCParticleBatchNode::insertChild(CCParticleSystem* system, unsigned int index) {
  const unsigned int total = system->getTotalParticles();
  if (!reserveQuads(total)) return false;
  system->setAtlasIndex(index);
  if (index + total != m_textureAtlas->getTotalQuads()) {
    m_textureAtlas->moveQuadsFromIndex(index, index + total);
  }
  m_textureAtlas->increaseTotalQuadsWith(total);
  // The later children now start `total` quads further on; recomputing from the list gives them
  // their new starts.
  renumberAtlasIndexes();
  return true;
}

// A running sum over the list: children of 100, 50 and 30 particles get 0, 100 and 150. Only the
// indexes change here; callers move the quads themselves.
void CCParticleBatchNode::renumberAtlasIndexes() {
  ccArray* children = m_children->data();
  unsigned int index = 0;
  for (unsigned int i = 0; i < children->count; ++i) {
    CCParticleSystem* system = systemAt(children, i);
    system->setAtlasIndex(index);
    index += system->getTotalParticles();
  }
}

void CCParticleBatchNode::reorderChild(CCNode* child, int zOrder) {
  if (!child) return;
  const unsigned int oldIndex = m_children->indexOfObject(child);
  if (oldIndex == kCCArrayNotFound) {
    CCLog("CCParticleBatchNode::reorderChild: node %p (tag %d) is not a child",
          static_cast<void*>(child), child->getTag());
    return;
  }
  if (zOrder == child->getZOrder()) return;
  auto* system = static_cast<CCParticleSystem*>(child);
  if (m_children->count() > 1) {
    unsigned int newIndex = indexForZOrder(zOrder);
    // The place was found with the child still in the list, and taking it out shifts later places
    // down by one. Moving the first of z orders 0, 1, 2 to z order 1 finds place 2, which becomes
    // 1.
    if (oldIndex < newIndex) --newIndex;
    if (oldIndex != newIndex) {
      // Leaving the array may drop the child's last reference before it is put back.
      system->retain();
      m_children->removeObjectAtIndex(oldIndex);
      m_children->insertObject(system, newIndex);
      system->release();
      // Read before the renumbering overwrites it, as the move needs both starts. A child of 100
      // quads moved behind one of 50 goes from 0 to 50.
      const unsigned int oldAtlasIndex = system->getAtlasIndex();
      renumberAtlasIndexes();
      m_textureAtlas->moveQuadsFromIndex(oldAtlasIndex, system->getTotalParticles(),
                                         system->getAtlasIndex());
      system->updateNow();
    }
  }
  // Also reached when the place is unchanged, so that later insertions compare with the new z
  // order.
  system->assignZOrder(zOrder);
}

void CCParticleBatchNode::removeChild(CCNode* child, bool cleanup) {
  if (!child) return;
  if (!m_children->containsObject(child)) {
    CCLog("CCParticleBatchNode::removeChild: node %p (tag %d) is not a child",
          static_cast<void*>(child), child->getTag());
    return;
  }
  auto* system = static_cast<CCParticleSystem*>(child);
  // Held to the end: the children array may hold its last reference.
  system->retain();
  const unsigned int atlasIndex = system->getAtlasIndex();
  const unsigned int total = system->getTotalParticles();
  CCNode::removeChild(child, cleanup);
  m_textureAtlas->removeQuadsAtIndex(atlasIndex, total);
  // Closing the gap leaves old quads past the new end; blanking them keeps a later child in that
  // space from showing them. Removing the first 100 of 150 quads blanks 50 to 149.
  m_textureAtlas->fillWithEmptyQuadsFromIndex(m_textureAtlas->getTotalQuads(), total);
  system->setBatchNode(nullptr);
  renumberAtlasIndexes();
  system->release();
}

void CCParticleBatchNode::removeChildAtIndex(unsigned int index, bool cleanup) {
  if (index >= m_children->count()) {
    CCLog("CCParticleBatchNode::removeChildAtIndex: no child %u among %u", index,
          m_children->count());
    return;
  }
  // Goes through removeChild so that the atlas range closes too.
  removeChild(static_cast<CCNode*>(m_children->objectAtIndex(index)), cleanup);
}

void CCParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
  ccArray* children = m_children->data();
  // The back pointers are cleared first, while the list still holds the children.
  for (unsigned int i = 0; i < children->count; ++i) systemAt(children, i)->setBatchNode(nullptr);
  CCNode::removeAllChildrenWithCleanup(cleanup);
  m_textureAtlas->removeAllQuads();
}

void CCParticleBatchNode::disableParticle(unsigned int quadIndex) {
  if (quadIndex >= m_textureAtlas->getCapacity()) return;
  ccV3F_C4B_T2F_Quad& quad = m_textureAtlas->getQuads()[quadIndex];
  // With all four corners at one x and y the quad has no area and covers no pixel; its colours and
  // texture coordinates stay.
  quad.tl.vertices.x = quad.tl.vertices.y = 0;
  quad.bl.vertices.x = quad.bl.vertices.y = 0;
  quad.tr.vertices.x = quad.tr.vertices.y = 0;
  quad.br.vertices.x = quad.br.vertices.y = 0;
}

// Drawing.

void CCParticleBatchNode::draw() {
  if (m_textureAtlas->getTotalQuads() == 0 || !m_textureAtlas->getTexture()) return;
  ccGLStateEnable(m_glServerState);
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  ccGLStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  m_textureAtlas->drawQuads();
}

void CCParticleBatchNode::visitContents() { draw(); }

// Texture.

CCTexture2D* CCParticleBatchNode::getTexture() { return m_textureAtlas->getTexture(); }

void CCParticleBatchNode::setTexture(CCTexture2D* texture) {
  m_textureAtlas->setTexture(texture);
  // Only the default pair is replaced. Another choice of blend function stays, and a later
  // premultiplied texture does not bring the default back.
  if (texture && !texture->hasPremultipliedAlpha() && m_blendFunc.src == GL_ONE &&
      m_blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
    m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  }
}

void CCParticleBatchNode::setTextureAtlas(CCTextureAtlas* atlas) {
  if (atlas == m_textureAtlas) return;
  if (!atlas) {
    CCLog("CCParticleBatchNode::setTextureAtlas: a batch node keeps its atlas instead of none");
    return;
  }
  atlas->retain();
  m_textureAtlas->release();
  m_textureAtlas = atlas;
}

}  // namespace gx
