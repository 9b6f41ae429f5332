// The armature's drawing, transform and boxes.
#include <cmath>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDecorativeDisplay.h"
#include "engine/extensions/armature/CCDisplayManager.h"
#include "engine/extensions/armature/CCSkin.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx::extension {

namespace {

// The smallest box around both. Boxes at (0, 0) and (5, -5), each 10 by 10, give minima 0 and -5
// and maxima 15 and 10, so the result is at (0, -5) and 15 by 15.
CCRect unite(const CCRect& a, const CCRect& b) {
  const float minX = std::fmin(a.getMinX(), b.getMinX());
  const float minY = std::fmin(a.getMinY(), b.getMinY());
  const float maxX = std::fmax(a.getMaxX(), b.getMaxX());
  const float maxY = std::fmax(a.getMaxY(), b.getMaxY());
  return CCRect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

void CCArmature::visitContents() {
  sortAllChildren();
  draw();
}

// Draws the pending quads and empties the atlas, so they are not drawn again with the next batch.
// The atlas stays current and can go on collecting.
void CCArmature::flushCurrentAtlas() {
  if (!m_currentAtlas) return;
  m_currentAtlas->drawQuads();
  m_currentAtlas->removeAllQuads();
}

void CCArmature::applyDrawState() {
  ccGLStateEnable(static_cast<ccGLServerState>(m_glServerState));
  // The program has to be in use before its uniforms are set.
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  ccGLStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagTexCoords);
}

// Pending quads go out first, before the GL state they were collected under is replaced.
void CCArmature::prepareDraw() {
  flushCurrentAtlas();
  // A nested armature draws under the outermost armature's state.
  getRootArmature()->applyDrawState();
}

// Only the outermost armature flushes at the end; a nested one leaves its quads for the armature
// around it.
void CCArmature::flushDraw() {
  if (!m_parentBone) flushCurrentAtlas();
}

void CCArmature::draw() {
  // A nested armature continues the outer armature's batch.
  if (!m_parentBone) prepareDraw();
  // Set once another node has drawn with GL state of its own. The armature's state is restored
  // only when the next skin or nested armature needs it, so several such nodes in a row cost one
  // setup.
  bool setupNeeded = false;
  if (m_children) {
    ccArray* children = m_children->data();
    for (unsigned int i = 0; i < children->count; ++i) {
      auto* child = static_cast<CCNode*>(children->slots[i]);
      if (!child) break;
      auto* bone = dynamic_cast<CCBone*>(child);
      if (!bone) {
        // Quads collected so far belong beneath this child, so they must reach the screen before
        // it draws.
        flushCurrentAtlas();
        child->visit();
        setupNeeded = true;
        continue;
      }
      CCDisplayManager* displays = bone->getDisplayManager();
      CCNode* node = displays->getDisplayRenderNode();
      if (!node) continue;
      switch (displays->getCurrentDisplayType()) {
        case 0: {
          auto* skin = static_cast<CCSkin*>(node);
          CCTextureAtlas* atlas = skin->getTextureAtlas();
          if (!atlas) break;
          if (setupNeeded) {
            prepareDraw();
          } else if (m_currentAtlas && m_currentAtlas != atlas) {
            // One batch can use only one atlas; drawing the old one now keeps the bones in order.
            flushCurrentAtlas();
          }
          m_currentAtlas = atlas;
          // A full atlas is doubled before the skin draws, for example from 4 quads to 8.
          if (atlas->getCapacity() == atlas->getTotalQuads() && !atlas->resizeCapacity(atlas->getCapacity() * 2)) {
            return;
          }
          skin->draw();
          setupNeeded = false;
          break;
        }
        case 1: {
          auto* nested = static_cast<CCArmature*>(node);
          if (setupNeeded) {
            // A nested armature does not set up state at its start, so it has to be restored here.
            prepareDraw();
            setupNeeded = false;
          }
          // The nested armature appends to the batch pending here and hands
          // back whatever it leaves pending.
          nested->setCurrentAtlas(m_currentAtlas);
          nested->draw();
          m_currentAtlas = nested->getCurrentAtlas();
          nested->setCurrentAtlas(nullptr);
          break;
        }
        default:
          flushCurrentAtlas();
          node->visit();
          setupNeeded = true;
          break;
      }
    }
  }
  // The outer armature cannot tell that a foreign node drew last in here, so a nested one restores
  // the state before returning.
  if (setupNeeded && m_parentBone) prepareDraw();
  flushDraw();
}

CCTextureAtlas* CCArmature::getTextureAtlas(CCTexture2D* texture) {
  if (!texture) return nullptr;
  // Nested armatures pass the request outwards, so skins with the same texture share one atlas and
  // can share a batch.
  if (m_parentBone && m_parentBone->getArmature()) return m_parentBone->getArmature()->getTextureAtlas(texture);
  const int key = static_cast<int>(texture->getName());
  auto* atlas = static_cast<CCTextureAtlas*>(m_atlasByTexture->objectForKey(key));
  if (!atlas) {
    atlas = CCTextureAtlas::createWithTexture(texture, 4);
    if (!atlas) return nullptr;
    m_atlasByTexture->setObject(atlas, key);
  }
  return atlas;
}

void CCArmature::rebindAtlases() {
  for (CCDictElement* element : *m_boneDic) {
    auto* bone = static_cast<CCBone*>(element->getObject());
    bone->setArmature(this);
  }
}

CCAffineTransform CCArmature::nodeToParentTransform() {
  // The result is cached, and the offset point enters only when it is recomputed.
  if (m_transformDirty) {
    m_transform = computeNodeToParentTransform(m_offsetPoint);
    m_transformDirty = false;
  }
  return m_transform;
}

CCRect CCArmature::boundingBox() {
  bool first = true;
  CCRect box;
  for (CCDictElement* element : *m_boneDic) {
    CCDisplayManager* displays = static_cast<CCBone*>(element->getObject())->getDisplayManager();
    CCNode* node = displays->getDisplayRenderNode();
    if (!node) continue;
    auto* nested = dynamic_cast<CCArmature*>(node);
    const CCRect r = nested ? nested->boundingBox() : displays->getBoundingBox();
    // An empty nested armature is left out, as its zero-size box would stretch the union towards
    // its origin.
    if (nested && r.size.width == 0 && r.size.height == 0) continue;
    // The first box is taken as it is. Uniting a 2 by 2 box at (5, 5) with a zero rectangle would
    // wrongly give 7 by 7 at the origin.
    box = first ? r : unite(box, r);
    first = false;
  }
  return box;
}

void CCArmature::updateOffsetPoint() {
  const CCRect r = boundingBox();
  setContentSize(r.size);
  // The offset moves the box's lower corner to the origin, and the anchor is that offset as a
  // fraction of the size. A box at (-20, 0) of 80 by 100 gives offset (20, 0) and anchor (0.25,
  // 0).
  m_offsetPoint = CCPoint(-r.origin.x, -r.origin.y);
  // An empty box keeps the anchor at the origin.
  setAnchorPoint(CCPoint(r.size.width != 0 ? m_offsetPoint.x / r.size.width : 0,
                         r.size.height != 0 ? m_offsetPoint.y / r.size.height : 0));
}

}  // namespace gx::extension
