/*
 * Updates a tree of bones from the top down: each bone turns its pose record into a matrix,
 * composes it with its parent's, refreshes its current display and then updates its children. A
 * dirty flag, which children also read from their parent, limits the matrix work to bones that
 * moved. init has to run before the other calls, because it makes the pose record, tween and
 * display manager they use. Child bones, records and the nested armature are reference-counted,
 * while the links to the parent bone and the owning armature are plain pointers.
 */
#include "engine/extensions/armature/CCBone.h"

#include <cmath>

#include "engine/core/CCArray.h"
#include "engine/extensions/armature/ArmatureDisplayFactory.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDecorativeDisplay.h"
#include "engine/extensions/armature/CCDisplayManager.h"
#include "engine/extensions/armature/CCSkin.h"
#include "engine/extensions/armature/CCTween.h"

namespace gx::extension {

CCBone* CCBone::create(const char* name) {
  auto* bone = new CCBone();
  bone->init(name);
  bone->autorelease();
  return bone;
}

CCBone::~CCBone() {
  if (m_childBones) {
    // Bones that outlive this one (a nested armature's, or ones held
    // elsewhere) must not keep pointing at it.
    ccArray* children = m_childBones->data();
    for (unsigned int i = 0; i < children->count; ++i) {
      auto* child = static_cast<CCBone*>(children->slots[i]);
      if (child->m_parentBone == this) child->m_parentBone = nullptr;
    }
    m_childBones->release();
  }
  if (m_tween) m_tween->release();
  if (m_displayManager) m_displayManager->release();
  if (m_tweenData) m_tweenData->release();
  if (m_boneData) m_boneData->release();
  if (m_childArmature) {
    // The nested armature may have been given to another bone since, so only a link to this one is
    // cleared.
    if (m_childArmature->getParentBone() == this) m_childArmature->setParentBone(nullptr);
    m_childArmature->release();
  }
}

bool CCBone::init(const char* name) {
  if (name) m_name = name;
  // Releasing the old objects here and below lets init run again on the same bone.
  if (m_tweenData) m_tweenData->release();
  m_tweenData = new CCFrameData();
  if (m_tween) m_tween->release();
  m_tween = new CCTween();
  m_tween->init(this);
  if (m_displayManager) m_displayManager->release();
  m_displayManager = new CCDisplayManager();
  m_displayManager->init(this);
  return true;
}

void CCBone::setBoneData(CCBoneData* data) {
  // The same record passed again needs no new reference, but its name, drawing order and displays
  // are still reloaded, so changes made to the record take effect.
  if (data != m_boneData) {
    data->retain();
    if (m_boneData) m_boneData->release();
    m_boneData = data;
  }
  m_name = data->name;
  m_zOrder = data->zOrder;
  m_displayManager->initDisplayList(data);
}

void CCBone::setArmature(CCArmature* armature) {
  m_armature = armature;
  if (!m_displayManager->getDecoDisplayList()) return;
  // A bone that changes armature draws into the new armature's atlases.
  for (unsigned int i = 0; i < m_displayManager->getDecoDisplayList()->count(); ++i) {
    auto* entry = static_cast<CCDecorativeDisplay*>(m_displayManager->getDecoDisplayList()->objectAtIndex(i));
    if (auto* skin = dynamic_cast<CCSkin*>(entry->getDisplay())) skin->setBone(this);
    if (auto* nested = dynamic_cast<CCArmature*>(entry->getDisplay())) nested->rebindAtlases();
  }
}

void CCBone::setChildArmature(CCArmature* armature) {
  if (armature == m_childArmature) return;
  if (armature) armature->retain();
  if (m_childArmature) m_childArmature->release();
  m_childArmature = armature;
}

void CCBone::setDisplayManager(CCDisplayManager* manager) {
  if (manager == m_displayManager) return;
  if (manager) manager->retain();
  if (m_displayManager) m_displayManager->release();
  m_displayManager = manager;
}

void CCBone::setZOrder(int zOrder) {
  if (zOrder != m_zOrder) CCNode::setZOrder(zOrder);
}

void CCBone::update(float dt) {
  if (m_parentBone) m_transformDirty = m_transformDirty || m_parentBone->isTransformDirty();
  if (m_transformDirty) {
    CCAffineTransform local;
    const double skewX = m_tweenData->skewX;
    const double skewY = m_tweenData->skewY;
    const float sinY = static_cast<float>(std::sin(skewY));
    const float cosY = static_cast<float>(std::cos(skewY));
    // A plain rotation is stored as opposite skews, such as skewY 0.5 and skewX -0.5. Then
    // sin(skewX) is -sin(skewY) and the cosines are equal, so the first pair of results is reused
    // and the axes stay exactly perpendicular before scaling.
    const float sinX = skewX == -skewY ? -sinY : static_cast<float>(std::sin(skewX));
    const float cosX = skewX == -skewY ? cosY : static_cast<float>(std::cos(skewX));
    local.a = m_tweenData->scaleX * cosY;
    local.b = m_tweenData->scaleX * sinY;
    local.c = m_tweenData->scaleY * sinX;
    local.d = m_tweenData->scaleY * cosX;
    local.tx = m_tweenData->x;
    local.ty = m_tweenData->y;
    // The local pose applies first, then the parent's. The parent has already refreshed its matrix
    // in this pass, since it updates its children after itself.
    m_worldTransform = m_parentBone ? CCAffineTransformConcat(local, m_parentBone->m_worldTransform) : local;
  }

  // A type 0 display is refreshed on every update, even when the bone has not moved; the other
  // types are handed the dirty flag.
  if (CCDecorativeDisplay* display = m_displayManager->getCurrentDecorativeDisplay()) {
    if (display->getDisplayData()->displayType == 0) {
      if (CCNode* node = display->getDisplay()) node->updateTransform();
    } else {
      ArmatureDisplayFactory::updateDisplay(this, display, dt, m_transformDirty);
    }
  }

  if (m_childBones) {
    ccArray* children = m_childBones->data();
    for (unsigned int i = 0; i < children->count; ++i) {
      auto* child = static_cast<CCBone*>(children->slots[i]);
      if (!child) break;
      child->update(dt);
    }
  }
  // Clearing the flag before the loop would leave the children on an old transform when only this
  // bone had moved.
  m_transformDirty = false;

  if (m_pendingFrameEvent) {
    const char* event = m_pendingFrameEvent;
    // Emptied before the call, so an event set by the handler waits for the next update and a
    // nested update cannot report this one twice. Without an armature the event is dropped.
    m_pendingFrameEvent = nullptr;
    if (m_armature) m_armature->onFrameEvent(this, event);
  }
}

void CCBone::addChildBone(CCBone* child) {
  if (!m_childBones) {
    m_childBones = new CCArray();
    m_childBones->initWithCapacity(4);
  }
  if (m_childBones->containsObject(child)) return;
  m_childBones->addObject(child);
  child->m_parentBone = this;
  // Its transform now composes with this bone's.
  child->m_transformDirty = true;
}

void CCBone::removeChildBone(CCBone* child, bool recursive) {
  if (!m_childBones || !m_childBones->containsObject(child)) return;
  if (recursive && child->m_childBones) {
    // Each call takes the last grandchild out of the list, so the count falls to 0 and the loop
    // ends.
    while (child->m_childBones->count() > 0) {
      auto* grandchild = static_cast<CCBone*>(child->m_childBones->lastObject());
      child->removeChildBone(grandchild, true);
    }
  }
  // The link is cleared first because removing the child from the array may destroy it.
  child->m_parentBone = nullptr;
  m_childBones->removeObject(child);
}

void CCBone::removeFromParentBone(bool recursive) {
  if (m_parentBone) m_parentBone->removeChildBone(this, recursive);
}

void CCBone::changeDisplayByIndex(int index, bool force) { m_displayManager->changeDisplayByIndex(index, force); }

}  // namespace gx::extension
