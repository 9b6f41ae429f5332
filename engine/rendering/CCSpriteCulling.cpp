// The sprite's visits: culling against the target being drawn (alone or as
// part of a culling base's subtree), the select pass and the plain visit of
// itself.

#include "engine/core/CCArray.h"
#include "engine/core/ccArray.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/rendering/CCGridBase.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/ccDrawTarget.h"

namespace gx {
namespace {

/// The culling base whose subtree is being visited, or null.
CCSprite* s_currentBase = nullptr;

// Lets a caller treat an inactive grid like a missing one, with a single null test.
CCGridBase* activeGrid(CCGridBase* grid) { return grid && grid->isActive() ? grid : nullptr; }

}  // namespace

// Opens a visit. A true result must be followed by visitContents, which clears s_currentBase
// again; an invisible sprite returns before it can claim that slot.
bool CCSprite::beginVisit() {
  if (!m_visible) {
    return false;
  }
  if (m_shadow) {
    updateShadow();
  }
  if (s_currentBase) {
    // The base tests itself in visitContents before it visits its children, so its result is
    // already settled when a descendant copies it here.
    m_inView = s_currentBase->m_inView;
  } else {
    // Only the outermost culling base claims the slot. A base nested in its subtree takes the
    // branch above and behaves like any other descendant.
    if (m_cullingBase) {
      s_currentBase = this;
    }
    m_inView = false;
  }
  return true;
}

// True only for the sprite that claimed the slot in beginVisit, and only until its visitContents
// ends.
bool CCSprite::suspendsWorldCache() const { return s_currentBase == this; }

void CCSprite::visitContents() {
  // Inside a base in view the sprite takes the base's result; inside a base
  // out of view it is tested only while the base has no subtree box.
  const bool test = !s_currentBase || s_currentBase == this ||
                    (!s_currentBase->m_inView && !s_currentBase->m_subtreeBoxCached);
  if (test) {
    testInView();
  }
  visitChildrenAndDraw(m_inView && getOpacity() != 0);
  // Cleared after the children, which still need the base, and only by the sprite that claimed it;
  // a nested base must leave it alone.
  if (s_currentBase == this) {
    s_currentBase = nullptr;
  }
}

// Sets m_inView from the first rule that decides: the forced flag, an ancestor in view with its
// camera eye behind, or the box tested against the target. The matrix of this visit must already
// be in place for the last one.
void CCSprite::testInView() {
  // Worked out before the forced case returns, so a forced base still fills its subtree box cache,
  // which visitContents consults for the descendants.
  const CCRect local = m_cullingBase ? cachedSubtreeBoundingBox()
                                     : CCRect(m_offsetPosition.x, m_offsetPosition.y,
                                              m_rect.size.width, m_rect.size.height);
  if (m_forceInView) {
    m_inView = true;
    return;
  }
  CCNode* ancestor = m_parent;
  for (; ancestor; ancestor = ancestor->getParent()) {
    if (ancestor->isCameraEyeBehind() && ancestor->isInView()) {
      m_inView = true;
      break;
    }
  }
  // A null ancestor means the loop ran past the root without a match, so the box has to be tested.
  if (!ancestor) {
    // Where the draw puts the box: under the model-view of this visit, in
    // the target being drawn.
    m_inView = ccShowsInTarget(local);
  }
  ++ccVisibilityTestCount;
}

// Draws this sprite without visiting its children. The transform goes onto a pushed matrix, so the
// pop gives the caller its own matrix back.
void CCSprite::visitSelf() {
  if (!m_visible) {
    return;
  }
  kmGLPushMatrix();
  transform(false);
  // Fetched once, so beforeDraw and afterDraw stay paired on the same grid even if its active
  // state changes during the draw.
  CCGridBase* grid = activeGrid(m_grid);
  if (grid) {
    grid->beforeDraw();
  }
  draw();
  if (grid) {
    grid->afterDraw(this);
  }
  transformCacheStep(s_currentBase == this);
  kmGLPopMatrix();
}

void CCSprite::visitSelectPass(int value) {
  if (!m_visible) {
    return;
  }
  // The pass draws without culling, so the flag is forced on and the earlier setting is put back
  // at the end.
  const bool forceInView = m_forceInView;
  setForceInView(true);
  kmGLPushMatrix();
  transform(false);
  if (m_children && m_children->count() > 0) {
    ccArray* children = m_children->data();
    unsigned int i = 0;
    // Relies on children sorted by z-order. With orders -2, -1, 0 and 3, the first two are
    // visited, then the sprite draws itself, then the second loop goes on from 0.
    for (; i < children->count; ++i) {
      auto* child = static_cast<CCNode*>(children->slots[i]);
      if (!child || child->getZOrder() >= 0) {
        break;
      }
      child->visitSelectPass(value);
    }
    if (m_texture) {
      draw();
    }
    for (; i < children->count; ++i) {
      if (auto* child = static_cast<CCNode*>(children->slots[i])) {
        child->visitSelectPass(value);
      }
    }
  } else if (m_texture) {
    draw();
  }
  transformCacheStep(false);
  kmGLPopMatrix();
  setForceInView(forceInView);
}

// Culling bases.

void CCSprite::setBaseSprite(bool on) {
  m_cullingBase = on;
  if (on) {
    setBaseSpriteRecursive(this, this);
    return;
  }
  CCNode* outer = nullptr;
  for (CCNode* ancestor = m_parent; ancestor && !outer; ancestor = ancestor->getParent()) {
    auto* sprite = dynamic_cast<CCSprite*>(ancestor);
    if (sprite && sprite->m_cullingBase) {
      outer = sprite;
    }
  }
  replaceBaseSprite(this, this, outer);
}

// Drops the cached box, so the next test of this sprite as a culling base measures its subtree
// again.
void CCSprite::setFitRect(float /*x*/, float /*y*/, float /*width*/, float /*height*/) {
  m_subtreeBoxCached = false;
}

void CCSprite::setBaseSpriteRecursive(CCNode* node, CCNode* base) {
  node->assignBaseSprite(base);
  if (CCArray* children = node->getChildren()) {
    ccArray* slots = children->data();
    for (unsigned int i = 0; i < slots->count; ++i) {
      if (auto* child = static_cast<CCNode*>(slots->slots[i])) {
        setBaseSpriteRecursive(child, base);
      }
    }
  }
}

// Goes on below a node whose base differs, because deeper nodes may still point to the old one.
void CCSprite::replaceBaseSprite(CCNode* node, CCNode* from, CCNode* to) {
  if (node->getBaseSprite() == from) {
    node->assignBaseSprite(to);
  }
  if (CCArray* children = node->getChildren()) {
    ccArray* slots = children->data();
    for (unsigned int i = 0; i < slots->count; ++i) {
      if (auto* child = static_cast<CCNode*>(slots->slots[i])) {
        replaceBaseSprite(child, from, to);
      }
    }
  }
}

// The box is in the sprite's own space and is widened to reach equally far left and right of the
// anchor, so mirroring it horizontally about the anchor leaves it unchanged. It is reused until
// m_subtreeBoxCached is cleared.
CCRect CCSprite::cachedSubtreeBoundingBox() {
  if (m_subtreeBoxCached) {
    return m_cachedSubtreeBox;
  }
  const CCRect box = subtreeBoundingBox(this, CCAffineTransformIdentity);
  const float anchorX = m_anchorPoint.x * m_contentSize.width;
  float left = box.getMinX();
  float right = box.getMaxX();
  // With a content width of 100 and anchor 0.5 the anchor lies at 50. A box from 30 to 120 reaches
  // 20 left and 70 right, so left becomes -20 and the width 140.
  if (right - anchorX > anchorX - left) {
    left = anchorX - (right - anchorX);
  } else {
    right = anchorX + (anchorX - left);
  }
  m_cachedSubtreeBox = CCRect(left, box.origin.y, right - left, box.size.height);
  m_subtreeBoxCached = true;
  return m_cachedSubtreeBox;
}

// Returns the union of the node's own rectangle and its children's boxes, mapped by t. Visibility
// is not consulted, so hidden descendants count as well.
CCRect CCSprite::subtreeBoundingBox(CCNode* node, const CCAffineTransform& t) {
  ++ccVisibilityTestCount;
  // Keeps a plain container's origin out of the union: one child spanning 100 to 150 gives 100 to
  // 150, not 0 to 150. A plain node without children still yields an empty box at its origin,
  // which its parent merges.
  bool hasContent = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (auto* sprite = dynamic_cast<CCSprite*>(node)) {
    minX = sprite->m_offsetPosition.x;
    minY = sprite->m_offsetPosition.y;
    maxX = minX + sprite->m_rect.size.width;
    maxY = minY + sprite->m_rect.size.height;
    hasContent = true;
  }
  if (CCArray* children = node->getChildren()) {
    ccArray* slots = children->data();
    for (unsigned int i = 0; i < slots->count; ++i) {
      auto* child = static_cast<CCNode*>(slots->slots[i]);
      if (!child) {
        continue;
      }
      // The child's box in this node's space; `t` maps the whole at the end.
      const CCRect c = subtreeBoundingBox(child, child->nodeToParentTransform());
      if (hasContent) {
        if (c.getMinX() < minX) minX = c.getMinX();
        if (c.getMinY() < minY) minY = c.getMinY();
        if (c.getMaxX() > maxX) maxX = c.getMaxX();
        if (c.getMaxY() > maxY) maxY = c.getMaxY();
      } else {
        minX = c.getMinX();
        minY = c.getMinY();
        maxX = c.getMaxX();
        maxY = c.getMaxY();
        hasContent = true;
      }
    }
  }
  return CCRectApplyAffineTransform(CCRect(minX, minY, maxX - minX, maxY - minY), t);
}

}  // namespace gx
