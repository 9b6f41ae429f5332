/*
 * Builds a skeleton's bones from shared data records, keeps their tree in order, and steps them
 * each frame. Each bone is registered in m_boneDic by name and added as a direct node child of the
 * armature, while the skeleton's own hierarchy runs through parent bones, with m_topBoneList
 * holding the roots of an armature that is not nested. addBone and takeOut keep these in step, so
 * bones should enter and leave through them. Each update advances the animation, then the bones,
 * and last delivers the movement event left during that pass.
 */
#include "engine/extensions/armature/CCArmature.h"

#include <algorithm>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCScheduler.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDisplayManager.h"
#include "engine/extensions/armature/CCTween.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCShaderCache.h"

namespace gx::extension {

namespace {

constexpr const char* kNewArmatureName = "new_armature";

// Takes over the caller's reference to `value` without retaining it. The old object is released
// first, so passing the current member again could free it; the setters below rule that out and
// retain beforehand.
template <class T>
void replace(T*& member, T* value) {
  if (member) member->release();
  member = value;
}

// Uses up the reference from `new`: a failed init releases it and gives null, a successful one
// leaves it to the autorelease pool.
CCArmature* autoreleasedIfInit(CCArmature* armature, bool ok) {
  if (!ok) {
    armature->release();
    return nullptr;
  }
  armature->autorelease();
  return armature;
}

}  // namespace

CCArmature* CCArmature::create() {
  auto* armature = new CCArmature();
  return autoreleasedIfInit(armature, armature->init());
}

CCArmature* CCArmature::create(const char* name) {
  auto* armature = new CCArmature();
  // The cast picks the bone-filter overload; a bare null would fit the parent-bone overload
  // equally well.
  return autoreleasedIfInit(armature, armature->init(name, static_cast<const char*>(nullptr)));
}

CCArmature* CCArmature::create(const char* name, CCBone* parentBone) {
  auto* armature = new CCArmature();
  return autoreleasedIfInit(armature, armature->init(name, parentBone));
}

CCArmature::CCArmature() { kmMat4Identity(&m_colorMatrix); }

CCArmature::~CCArmature() {
  replace(m_boneDic, static_cast<CCDictionary*>(nullptr));
  replace(m_topBoneList, static_cast<CCArray*>(nullptr));
  replace(m_animation, static_cast<CCArmatureAnimation*>(nullptr));
  replace(m_atlasByTexture, static_cast<CCDictionary*>(nullptr));
  replace(m_armatureData, static_cast<CCArmatureData*>(nullptr));
}

bool CCArmature::init() { return init(nullptr, static_cast<const char*>(nullptr)); }

bool CCArmature::init(const char* name, CCBone* parentBone) {
  // Set before the bones are built, because addBone reads it to decide where top bones hang.
  m_parentBone = parentBone;
  return init(name, static_cast<const char*>(nullptr));
}

bool CCArmature::init(const char* name, const char* boneFilter) {
  // Clears what an earlier init built, so that init can run again on the same armature.
  removeAllChildren();
  replace(m_animation, new CCArmatureAnimation());
  m_animation->init(this);
  replace(m_boneDic, new CCDictionary());
  replace(m_topBoneList, new CCArray());
  replace(m_atlasByTexture, new CCDictionary());
  m_currentAtlas = nullptr;
  m_footBone = nullptr;
  m_blendFunc = {1, 771};
  m_name = name ? name : "";
  CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();

  if (name) {
    CCAnimationData* animationData = manager->getAnimationData(name);
    if (!animationData) {
      CCLog("CCArmature: no animation data named \"%s\"", name);
      return false;
    }
    CCArmatureData* armatureData = manager->getArmatureData(name);
    if (!armatureData) {
      CCLog("CCArmature: no armature data named \"%s\"", name);
      return false;
    }
    m_animation->setAnimationData(animationData);
    setArmatureData(armatureData);

    // The starting pose comes from the first listed movement; an animation without movements
    // leaves the bones as createBone made them.
    CCMovementData* firstMovement = animationData->movementNames.empty()
                                        ? nullptr
                                        : animationData->getMovement(animationData->movementNames[0].c_str());
    for (CCDictElement* element : *armatureData->boneDataByName) {
      const std::string& key = element->getStrKey();
      // Bones other than the filtered one are skipped here, yet its ancestors still appear because
      // createBone makes missing parents.
      if (boneFilter && key != boneFilter) continue;
      CCBone* bone = createBone(key.c_str());
      if (!bone || !firstMovement) continue;
      CCMovementBoneData* timeline = firstMovement->getMovementBoneData(key.c_str());
      if (timeline && timeline->frameList->count() > 0) {
        CCFrameData* first = timeline->getFrameData(0);
        bone->getTweenData()->copy(first);
        bone->changeDisplayByIndex(first->displayIndex, false);
      }
    }
    // A step of zero time places the bones in the pose just copied, so that updateOffsetPoint
    // measures them there.
    update(0);
    updateOffsetPoint();
  } else {
    m_name = kNewArmatureName;
    CCArmatureData* armatureData = CCArmatureData::create();
    armatureData->name = kNewArmatureName;
    CCAnimationData* animationData = CCAnimationData::create();
    animationData->name = kNewArmatureName;
    // The manager is shared, and each unnamed armature registers its fresh records under this same
    // name.
    manager->addArmatureData(kNewArmatureName, armatureData);
    manager->addAnimationData(kNewArmatureName, animationData);
    setArmatureData(armatureData);
    m_animation->setAnimationData(animationData);
  }

  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
  return true;
}

void CCArmature::onEnter() {
  // Scheduled paused before the enter resumes it: an enter handler that
  // removes the node leaves nothing scheduled.
  scheduleUpdate();
  CCNode::onEnter();
}

void CCArmature::onExit() {
  CCNode::onExit();
  // The entry goes, not a script's update function: that stays with the
  // node and runs again from its next enter.
  m_scheduler->unscheduleUpdateForTarget(this);
}

void CCArmature::setAnimation(CCArmatureAnimation* animation) {
  if (animation == m_animation) return;
  // Retained before the old one is released, as replace takes over a reference.
  if (animation) animation->retain();
  replace(m_animation, animation);
}

void CCArmature::setArmatureData(CCArmatureData* data) {
  if (data == m_armatureData) return;
  if (data) data->retain();
  replace(m_armatureData, data);
}

CCBone* CCArmature::createBone(const char* name) {
  std::vector<std::string> inCreation;
  return createBone(name, inCreation);
}

// Makes missing parents first by recursion, with `inCreation` holding the names on the way up. If
// "hand" names "arm" as parent and "arm" names "hand", creating "hand" recurses into "arm", finds
// "hand" in the list, makes "arm" a top bone and then hangs "hand" from it. Without the list the
// recursion would not end.
CCBone* CCArmature::createBone(const char* name, std::vector<std::string>& inCreation) {
  if (CCBone* existing = getBone(name)) return existing;
  CCBoneData* data = m_armatureData ? m_armatureData->getBoneData(name) : nullptr;
  if (!data) {
    CCLog("CCArmature: armature \"%s\" has no bone \"%s\"", m_name.c_str(), name);
    return nullptr;
  }
  inCreation.emplace_back(name);
  std::string parentName = data->parentName;
  if (!parentName.empty()) {
    if (std::find(inCreation.begin(), inCreation.end(), parentName) != inCreation.end()) {
      CCLog("CCArmature: bone \"%s\" of \"%s\" has its own descendant \"%s\" as parent; it stays a top bone", name,
            m_name.c_str(), parentName.c_str());
      parentName.clear();
    } else if (!createBone(parentName.c_str(), inCreation)) {
      // A parent that cannot be made does not stop this bone: an empty name makes addBone treat it
      // as a top bone.
      parentName.clear();
    }
  }
  inCreation.pop_back();
  CCBone* bone = CCBone::create(name);
  addBone(bone, parentName.c_str());
  bone->setBoneData(data);
  // Starts from index -1; init then switches to the display of the first frame where there is one.
  bone->getDisplayManager()->changeDisplayByIndex(-1, false);
  return bone;
}

void CCArmature::addBone(CCBone* bone, const char* parentName) {
  if (CCArmature* owner = bone->getArmature()) {
    // Two armatures would each update and free it.
    CCLog("CCArmature: addBone: bone \"%s\" is already a bone of \"%s\"", bone->getName().c_str(),
          owner->getName().c_str());
    return;
  }
  // An unknown parent name is treated like an empty one. A nested armature's top bones go to the
  // outer bone and not into m_topBoneList, so its own update does not step them.
  CCBone* parent = parentName && *parentName ? getBone(parentName) : nullptr;
  if (parent) {
    parent->addChildBone(bone);
  } else if (m_parentBone) {
    m_parentBone->addChildBone(bone);
  } else {
    m_topBoneList->addObject(bone);
  }
  bone->setArmature(this);
  m_boneDic->setObject(bone, bone->getName());
  addChild(bone);
}

CCBone* CCArmature::getBone(const char* name) const {
  if (!name || !m_boneDic) return nullptr;
  return static_cast<CCBone*>(m_boneDic->objectForKey(std::string(name)));
}

void CCArmature::changeBoneParent(CCBone* bone, const char* parentName) {
  if (!ownsBone(bone, "changeBoneParent")) return;
  CCBone* parent = parentName && *parentName ? getBone(parentName) : nullptr;
  // Climbs from the new parent to the root. With a above b above c, moving a under c meets c, b
  // and then a, and is refused; naming the bone as its own parent stops at the first step.
  for (CCBone* above = parent; above; above = above->getParentBone()) {
    if (above == bone) {
      CCLog("CCArmature: bone \"%s\" cannot move under its own descendant \"%s\"", bone->getName().c_str(),
            parentName);
      return;
    }
  }
  // Holds the bone while it is between parents, when a removal might drop a reference it needs.
  bone->retain();
  if (CCBone* oldParent = bone->getParentBone()) {
    oldParent->removeChildBone(bone, false);
  }
  bone->setParentBone(nullptr);
  // Without a new parent, a bone already in the top list stays there, while one taken from a
  // parent is not added to it.
  if (parent) {
    if (m_topBoneList->containsObject(bone)) m_topBoneList->removeObject(bone);
    parent->addChildBone(bone);
  }
  bone->release();
}

// Both tests count: the bone must point to this armature, and its name must still lead to this
// very bone and not to another stored under the same name. `bone` must not be null.
bool CCArmature::ownsBone(CCBone* bone, const char* operation) const {
  if (bone->getArmature() == this && getBone(bone->getName().c_str()) == bone) return true;
  CCLog("CCArmature: %s: bone \"%s\" is not a bone of \"%s\"", operation, bone->getName().c_str(), m_name.c_str());
  return false;
}

void CCArmature::setFootBone(CCBone* bone) {
  if (bone && !ownsBone(bone, "setFootBone")) bone = nullptr;
  m_footBone = bone;
}

void CCArmature::removeBone(CCBone* bone, bool recursive) {
  if (!ownsBone(bone, "removeBone")) return;
  bone->retain();
  // Parent and top state are noted before detaching, since they decide where the remaining
  // children are hung. For a nested armature's top bone the parent is the outer bone.
  CCBone* parent = bone->getParentBone();
  const bool top = m_topBoneList->containsObject(bone);
  if (parent) parent->removeChildBone(bone, false);
  if (top) m_topBoneList->removeObject(bone);
  for (CCBone* child : ownChildBones(bone)) {
    bone->removeChildBone(child, false);
    if (recursive) {
      takeOutBelow(child);
      takeOut(child);
    } else if (parent) {
      // The children stay, hung where the removed bone hung.
      parent->addChildBone(child);
    } else if (top) {
      m_topBoneList->addObject(child);
    }
  }
  takeOut(bone);
  bone->release();
}

// Returns a separate list, so callers can detach children while looping without disturbing the
// array they came from.
std::vector<CCBone*> CCArmature::ownChildBones(CCBone* bone) const {
  std::vector<CCBone*> own;
  if (CCArray* children = bone->getChildren()) {
    for (unsigned int i = 0; i < children->count(); ++i) {
      auto* child = static_cast<CCBone*>(children->objectAtIndex(i));
      // A nested armature's top bones hang from the bone showing it: they
      // are that armature's.
      if (child->getArmature() == this) own.push_back(child);
    }
  }
  return own;
}

void CCArmature::takeOutBelow(CCBone* bone) {
  for (CCBone* child : ownChildBones(bone)) {
    bone->removeChildBone(child, false);
    // The subtree is emptied before the child itself goes, while the child is still held by the
    // dictionary and the node children.
    takeOutBelow(child);
    takeOut(child);
  }
}

void CCArmature::takeOut(CCBone* bone) {
  // The tween leaves the animation while the bone that supplies it is still alive.
  m_animation->removeTween(bone->getTween());
  bone->setArmature(nullptr);
  if (bone->isRunning()) {
    // Kept until the end of the frame, for the caller still using it.
    bone->retain();
    bone->autorelease();
  }
  if (m_footBone == bone) m_footBone = nullptr;
  // Erased only if the entry is this bone, so another bone stored under the same name keeps its
  // place.
  if (getBone(bone->getName().c_str()) == bone) m_boneDic->removeObjectForKey(bone->getName());
  // Comes last because the node children may hold the final reference.
  removeChild(bone, true);
}

void CCArmature::update(float dt) {
  // Drops any event set since the last update; only one set during this pass is delivered.
  m_movementEventId = nullptr;
  m_animation->update(dt);
  ccArray* bones = m_topBoneList->data();
  for (unsigned int i = 0; i < bones->count; ++i) {
    auto* bone = static_cast<CCBone*>(bones->slots[i]);
    if (!bone) break;
    bone->update(dt);
  }
  if (m_movementEventId) {
    // The event is copied and cleared before the handler runs, so one that the handler sets is not
    // wiped afterwards.
    const char* id = m_movementEventId;
    m_movementEventId = nullptr;
    onMovementEvent(this, m_movementEventType, id);
  }
}

// Holds a single event, so a later call in the same update replaces the earlier one. The pointer
// is stored without copying the text, which must stay valid until update delivers it.
void CCArmature::setMovementEvent(int type, const char* movementID) {
  m_movementEventType = type;
  m_movementEventId = movementID;
}

void CCArmature::onMovementEvent(CCArmature* /*armature*/, int /*type*/, const char* /*movementID*/) {}

void CCArmature::onFrameEvent(CCBone* /*bone*/, const char* /*event*/) {}

// Climbs through parent bones and stops at an armature whose parent bone is missing or belongs to
// no armature.
CCArmature* CCArmature::getRootArmature() {
  CCArmature* root = this;
  while (root->m_parentBone && root->m_parentBone->getArmature()) root = root->m_parentBone->getArmature();
  return root;
}

CCBone* CCArmature::getBoneAtPoint(float x, float y) {
  if (!m_children) return nullptr;
  // Runs from the last child to the first: with three children i takes 2, 1, 0, and the test
  // before the decrement ends the loop without the unsigned index wrapping. Children that are not
  // bones are passed over.
  for (unsigned int i = m_children->count(); i-- > 0;) {
    auto* bone = dynamic_cast<CCBone*>(m_children->objectAtIndex(i));
    if (bone && bone->getDisplayManager()->containsPoint(x, y)) return bone;
  }
  return nullptr;
}

// Starts from identity either way, so switching grey on or off also resets light and added colour.
// Read in rows of four, the first three rows get the same weights, which sum to 1: pure red (1, 0,
// 0) becomes 0.299 in all three channels and white stays white.
void CCArmature::setGray(bool on) {
  kmMat4Identity(&m_colorMatrix);
  if (!on) return;
  float* m = m_colorMatrix.mat;
  m[0] = m[4] = m[8] = 0.299f;
  m[1] = m[5] = m[9] = 0.587f;
  m[2] = m[6] = m[10] = 0.114f;
}

// Element 1 is green's weight in the red row; setLight and setColorAdd leave it alone, so of the
// setters here only setGray makes it non-zero.
bool CCArmature::isGray() const { return m_colorMatrix.mat[1] != 0; }

void CCArmature::setLight(float value) { m_colorMatrix.mat[0] = m_colorMatrix.mat[5] = m_colorMatrix.mat[10] = value; }

float CCArmature::getLight() const { return m_colorMatrix.mat[0]; }

// The added colour sits in the fourth element of each row, apart from the weights that setGray and
// setLight write.
void CCArmature::setColorAdd(float r, float g, float b) {
  m_colorMatrix.mat[3] = r;
  m_colorMatrix.mat[7] = g;
  m_colorMatrix.mat[11] = b;
}

float CCArmature::getRAdd() const { return m_colorMatrix.mat[3]; }

float CCArmature::getGAdd() const { return m_colorMatrix.mat[7]; }

float CCArmature::getBAdd() const { return m_colorMatrix.mat[11]; }

}  // namespace gx::extension
