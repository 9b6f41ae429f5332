// The geometric side of CCNode: the node-to-parent transform and its
// inverse, conversions between node and world space, and the world-transform
// cache kept during visits.

#include <cmath>

#include "engine/core/CCCamera.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPointExtension.h"
#include "engine/core/CCTouch.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/core/kmMat4.h"
#include "engine/rendering/CCGridBase.h"

namespace gx {

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
}

CCAffineTransform CCNode::nodeToParentTransform() {
  // The transform and its inverse have separate dirty flags, so rebuilding the transform here
  // leaves the inverse still marked for its own rebuild.
  if (m_transformDirty) {
    m_transform = computeNodeToParentTransform(CCPointZero);
    m_transformDirty = false;
  }
  return m_transform;
}

CCAffineTransform CCNode::computeNodeToParentTransform(const CCPoint& offset) const {
  float x = m_position.x;
  float y = m_position.y;
  const float ax = m_anchorPointInPoints.x;
  const float ay = m_anchorPointInPoints.y;
  // Adding the anchor cancels the subtraction below for an unscaled, unrotated node, so its origin
  // lands on the position; scaling and turning still pivot on the anchor.
  if (m_ignoreAnchorPointForPosition) {
    x += ax;
    y += ay;
  }

  const float cx = m_rotationTerms[0];
  const float sx = m_rotationTerms[1];
  const float cy = m_rotationTerms[2];
  const float sy = m_rotationTerms[3];
  if (offset.x != 0 || offset.y != 0) {
    x += m_scaleX * cy * offset.x - m_scaleY * sx * offset.y;
    y += m_scaleX * sy * offset.x + m_scaleY * cx * offset.y;
  }

  const bool needsSkew = m_skewX != 0 || m_skewY != 0;
  const bool hasAnchor = ax != 0 || ay != 0;
  // Shifts the translation so that the anchor lands on the position. With position (100, 50),
  // anchor (10, 20), scale 2 and no rotation, the translation is (80, 10), and the anchor maps
  // back to (100, 50).
  if (!needsSkew && hasAnchor) {
    x += cy * -ax * m_scaleX + -sx * -ay * m_scaleY;
    y += sy * -ax * m_scaleX + cx * -ay * m_scaleY;
  }

  // The X axis turns by the Y rotation and the Y axis by the X rotation, so equal angles give a
  // plain rotation and unequal ones a shear.
  CCAffineTransform t = CCAffineTransformMake(cy * m_scaleX, sy * m_scaleX, -sx * m_scaleY, cx * m_scaleY, x, y);
  if (needsSkew) {
    const CCAffineTransform skew = CCAffineTransformMake(
        1, std::tan(m_skewY * kDegreesToRadians), std::tan(m_skewX * kDegreesToRadians), 1, 0, 0);
    // Skew applies before scale and rotation and changes a to d, so the anchor shift has to wait
    // for the combined matrix.
    t = CCAffineTransformConcat(skew, t);
    if (hasAnchor) {
      t.tx += -ax * t.a - ay * t.c;
      t.ty += -ax * t.b - ay * t.d;
    }
  }
  return t;
}

void CCNode::updateRotationTerms() {
  if (m_rotationX != 0 || m_rotationY != 0) {
    m_rotationTerms[0] = std::cos(m_rotationX * kDegreesToRadians);
    // The angle is negated because positive rotations turn clockwise: at 90 degrees on both axes,
    // (1, 0) maps to (0, -1).
    m_rotationTerms[1] = std::sin(-m_rotationX * kDegreesToRadians);
    m_rotationTerms[2] = std::cos(m_rotationY * kDegreesToRadians);
    m_rotationTerms[3] = std::sin(-m_rotationY * kDegreesToRadians);
  } else {
    m_rotationTerms[0] = 1;
    m_rotationTerms[1] = 0;
    m_rotationTerms[2] = 1;
    m_rotationTerms[3] = 0;
  }
  markTransformDirty();
}

CCAffineTransform CCNode::parentToNodeTransform() {
  if (m_inverseDirty) {
    const CCAffineTransform t = nodeToParentTransform();
    // Holds the reciprocal of the determinant. For scale 2 and translation (80, 10) it is 0.25,
    // which gives an inverse scale of 0.5 and translation (-40, -5).
    const float det = 1 / (t.a * t.d - t.b * t.c);
    m_inverse =
        CCAffineTransformMake(t.d * det, -t.b * det, -t.c * det, t.a * det,
                              det * (t.c * t.ty - t.d * t.tx), det * (t.b * t.tx - t.a * t.ty));
    m_inverseDirty = false;
  }
  return m_inverse;
}

CCAffineTransform CCNode::nodeToWorldTransform() {
  CCAffineTransform t = nodeToParentTransform();
  for (CCNode* p = m_parent; p; p = p->m_parent) {
    t = CCAffineTransformConcat(t, p->nodeToParentTransform());
  }
  return t;
}

CCAffineTransform CCNode::worldToNodeTransform() {
  return CCAffineTransformInvert(nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint) {
  return CCPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint) {
  return CCPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint) {
  return ccpSub(convertToNodeSpace(worldPoint), m_anchorPointInPoints);
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* touch) { return convertToNodeSpace(touch->getLocation()); }

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* touch) {
  return convertToNodeSpaceAR(touch->getLocation());
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint) {
  return convertToWorldSpace(ccpAdd(nodePoint, m_anchorPointInPoints));
}

bool CCNode::isShownAt(const CCPoint& worldPoint) {
  // The walk starts at the parent, so the node's own clip is not asked.
  for (CCNode* node = m_parent; node; node = node->m_parent) {
    if (node->clipsAway(worldPoint)) {
      return false;
    }
  }
  return true;
}

void CCNode::transform(bool suspend) {
  kmMat4 matrix;
  ccAffineToGLMatrix(nodeToParentTransform(), &matrix);
  // Element 14 is the z translation of the column-major matrix. The cached world transform is a 2D
  // affine, so it carries neither this nor the camera.
  matrix.mat[14] = m_vertexZ;
  kmGLMultMatrix(&matrix);
  // The camera looks about the anchor point; an active grid applies it
  // itself when it draws the captured picture.
  if (m_camera && !(m_grid && m_grid->isActive())) {
    const float ax = m_anchorPointInPoints.x;
    const float ay = m_anchorPointInPoints.y;
    if (ax == 0 && ay == 0) {
      m_camera->locate();
    } else {
      kmGLTranslatef(ax, ay, 0);
      m_camera->locate();
      kmGLTranslatef(-ax, -ay, 0);
    }
  }
  enterWorldCache(suspend);
}

bool CCNode::enterWorldCache(bool suspend) {
  // Read before the flag is raised, so a node that suspends caching still updates its own entry;
  // only its descendants skip theirs.
  const bool kept = !ccWorldCacheSuspended;
  if (kept) {
    updateWorldTransformCache();
    ccWorldCacheOwner = this;
  }
  if (suspend) {
    ccWorldCacheSuspended = true;
  }
  return kept;
}

void CCNode::transformCacheStep(bool resume) {
  if (resume) {
    ccWorldCacheSuspended = false;
  } else if (ccWorldCacheSuspended) {
    return;
  }
  // With the parent as owner again, the next sibling extends the parent's cached transform in one
  // step.
  ccWorldCacheOwner = m_parent;
}

void CCNode::transformAncestors() {
  if (!m_parent) {
    return;
  }
  // Recursing before multiplying puts the root's matrix on the stack first, as nested visits
  // would.
  m_parent->transformAncestors();
  m_parent->transform(false);
  if (!ccWorldCacheSuspended) {
    // With the grandparent as owner, this node's next cache update first recomputes the parent
    // from it, then its own.
    ccWorldCacheOwner = m_parent->m_parent;
  }
}

void CCNode::updateWorldTransformCache() {
  if (!m_parent) {
    m_cachedWorldTransform = nodeToWorldTransform();
    return;
  }
  // Only the owner's cached transform is known to be current; for another parent the recursion
  // climbs until it meets the owner or the root.
  if (m_parent != ccWorldCacheOwner) {
    m_parent->updateWorldTransformCache();
  }
  m_cachedWorldTransform =
      CCAffineTransformConcat(nodeToParentTransform(), m_parent->m_cachedWorldTransform);
}

void CCNode::refreshWorldTransform() {
  m_cachedWorldTransform = nodeToWorldTransform();
  ccWorldCacheSuspended = false;
  // A null owner matches no parent, so the next update recomputes the ancestors instead of using
  // last frame's values.
  ccWorldCacheOwner = nullptr;
}

}  // namespace gx
