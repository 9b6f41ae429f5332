/*
 * Turns a bone's display record into the node that shows it, then refreshes that node each frame.
 * The record's displayType steers both halves: createDisplay picks the maker, which hands its node
 * to the CCDecorativeDisplay, and updateDisplay later branches on the same number. The sprite and
 * armature makers can return without setting a display, so updates check for a missing node first.
 * No state is kept here; it all lives in the bone and the display passed in.
 */
#include "engine/extensions/armature/ArmatureDisplayFactory.h"

#include <string>

#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCArmatureTransform.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDecorativeDisplay.h"
#include "engine/extensions/armature/CCSkin.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCSpriteFrameCache.h"

namespace gx::extension {

void ArmatureDisplayFactory::createDisplay(CCBone* bone, CCDecorativeDisplay* display) {
  switch (display->getDisplayData()->displayType) {
    case 0:
      createSpriteDisplay(bone, display);
      break;
    case 1:
      createArmatureDisplay(bone, display);
      break;
    case 2: {
      // The cast is unchecked: displayType alone tells which record class this is, and the sprite
      // and armature makers rely on it in the same way.
      auto* record = static_cast<CCParticleDisplayData*>(display->getDisplayData());
      display->setDisplay(CCParticleSystemQuad::create(record->plist.c_str()));
      break;
    }
    default:
      break;
  }
}

void ArmatureDisplayFactory::createSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display) {
  auto* record = static_cast<CCSpriteDisplayData*>(display->getDisplayData());
  std::string name = record->displayName;
  // Only the part after the last dot goes: "hand.v2.png" becomes "hand.v2", the key for the
  // texture data below, and the frame is looked up as "hand.v2.png". A plain "hand" is looked up
  // as "hand.png".
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  const std::string frameName = name + ".png";

  CCSkin* skin = nullptr;
  if (!name.empty()) {
    if (CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str())) {
      skin = CCSkin::createWithSpriteFrameName(frameName.c_str());
    } else {
      CCLog("ArmatureDisplayFactory: no sprite frame \"%s\" for bone \"%s\"; the display shows nothing",
            frameName.c_str(), bone->getName().c_str());
    }
  }
  if (!skin) skin = CCSkin::create();
  if (!skin) return;
  // Without a texture record the skin keeps the anchor it was created with.
  if (CCTextureData* texture = CCArmatureDataManager::sharedArmatureDataManager()->getTextureData(name.c_str())) {
    skin->setAnchorPoint(CCPoint(texture->pivotX, texture->pivotY));
  }
  skin->setBone(bone);
  skin->setSkinData(bone->getBoneData());
  display->setDisplay(skin);
}

void ArmatureDisplayFactory::createArmatureDisplay(CCBone* bone, CCDecorativeDisplay* display) {
  auto* record = static_cast<CCArmatureDisplayData*>(display->getDisplayData());
  // Walks outward through the enclosing armatures. For a bone of "rider" that is itself shown by a
  // bone of "horse", a record naming either "rider" or "horse" is refused.
  for (CCArmature* outer = bone->getArmature(); outer;
       outer = outer->getParentBone() ? outer->getParentBone()->getArmature() : nullptr) {
    if (outer->getName() == record->displayName) {
      CCLog("ArmatureDisplayFactory: bone \"%s\" cannot show armature \"%s\" inside itself; no display made",
            bone->getName().c_str(), record->displayName.c_str());
      return;
    }
  }
  CCArmature* armature = CCArmature::create(record->displayName.c_str(), bone);
  if (!armature) return;
  // Renamed only after create, because init finds the skeleton by name and stores that name in the
  // armature.
  armature->setName(bone->getName() + "_armatureChild");
  display->setDisplay(armature);
}

void ArmatureDisplayFactory::updateDisplay(CCBone* bone, CCDecorativeDisplay* display, float dt, bool /*dirty*/) {
  if (!display) return;
  switch (display->getDisplayData()->displayType) {
    case 0:
      if (CCNode* node = display->getDisplay()) node->updateTransform();
      break;
    case 1:
      // The nested movement runs every frame; its bones recompute their
      // transforms only when they or the outer bone moved.
      if (CCArmature* armature = bone->getChildArmature()) {
        armature->sortAllChildren();
        armature->update(dt);
      }
      break;
    case 2:
      updateParticleDisplay(bone, display, dt);
      break;
    default:
      break;
  }
}

void ArmatureDisplayFactory::updateParticleDisplay(CCBone* bone, CCDecorativeDisplay* display, float dt) {
  CCNode* node = display->getDisplay();
  if (!node) return;
  CCBaseData pose;
  // Splits the bone's world matrix into separate values; position and scale are the ones passed on
  // to the particle node.
  CCArmatureTransform::matrixToData(bone->getWorldTransform(), &pose);
  node->setPosition(CCPoint(pose.x, pose.y));
  node->setScaleX(pose.scaleX);
  node->setScaleY(pose.scaleY);
  node->update(dt);
}

bool ArmatureDisplayFactory::armatureSpriteContainsPoint(CCNode* node, const CCPoint& point, CCPoint* local) {
  const CCPoint inNode = node->convertToNodeSpace(point);
  // Written before the test, so the caller gets the node-space point on a miss too; a null `local`
  // is allowed.
  if (local) *local = inNode;
  const CCSize& size = node->getContentSize();
  return CCRect(0, 0, size.width, size.height).containsPoint(inNode);
}

}  // namespace gx::extension
