// Moving and copying an armature's bones into new nodes.
#include "engine/core/CCArray.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDisplayManager.h"
#include "engine/extensions/armature/CCSkin.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCSprite.h"

namespace gx::extension {

// Takes the bone's node position through this armature to world space and then into the parent's
// space, so the new armature sits over the bone once it is added to that same parent. Without a
// parent the world position stands. Scale is left to the callers.
CCArmature* CCArmature::placedCopyOf(CCBone* bone) {
  CCArmature* armature = CCArmature::create();
  CCPoint position = convertToWorldSpace(bone->getPosition());
  if (m_parent) position = m_parent->convertToNodeSpace(position);
  armature->setPosition(position);
  armature->setRotation(getRotation());
  armature->setColor(m_color);
  armature->setOpacity(m_opacity);
  armature->setSkewX(getSkewX());
  armature->setSkewY(getSkewY());
  return armature;
}

CCArmature* CCArmature::dropBoneToArmature(const char* name) {
  CCBone* bone = getBone(name);
  if (!bone) return nullptr;
  // Leaving this armature may drop the last other reference to the bone, so one is held here until
  // the new armature has been given it.
  bone->retain();
  CCArmature* armature = placedCopyOf(bone);
  removeBone(bone, true);
  armature->setScaleX(getScaleX());
  armature->setScaleY(getScaleY());
  armature->addBone(bone, "");
  bone->release();
  return armature;
}

CCArmature* CCArmature::copyBoneToArmature(const char* name) {
  CCBone* source = getBone(name);
  if (!source) return nullptr;
  CCBone* copy = CCBone::create(name);
  CCBoneData* data = CCBoneData::create();
  CCArmature* armature = placedCopyOf(source);
  armature->addBone(copy, "");
  copy->getTweenData()->copy(source->getTweenData());

  CCBoneData* sourceData = source->getBoneData();
  // setBoneData below renames the bone after its record, so the record needs the name first.
  data->name = sourceData->name;
  ccArray* records = sourceData->displayDataList->data();
  for (unsigned int i = 0; i < records->count; ++i) {
    auto* record = static_cast<CCDisplayData*>(records->slots[i]);
    // Type 0 marks the sprite records, which makes the cast below valid. Skipped records close up
    // the indices: for types 0, 1, 0 the source's display 2 becomes display 1 of the copy.
    if (record->displayType != 0) continue;
    CCSpriteDisplayData* spriteRecord = CCSpriteDisplayData::create();
    spriteRecord->copy(static_cast<CCSpriteDisplayData*>(record));
    data->addDisplayData(spriteRecord);
  }
  copy->setBoneData(data);
  copy->changeDisplayByIndex(0, false);

  armature->setScale(getScale());
  copy->setPosition(source->getPosition());
  copy->setScaleX(source->getScaleX());
  copy->setScaleY(source->getScaleY());
  copy->setRotationX(source->getRotationX());
  copy->setRotationY(source->getRotationY());
  copy->setAnchorPoint(source->getAnchorPoint());
  copy->setSkewX(source->getSkewX());
  copy->setSkewY(source->getSkewY());
  // setBoneData gave the copy the drawing order of its new record, which received only the name
  // and the sprite displays, so the source's order has to be set after it.
  copy->setZOrder(source->getZOrder());
  copy->setOpacity(source->getOpacity());
  // The cast gives null for a missing node or one that is no skin; colour and opacity pass over
  // only when both bones show a skin.
  auto* sourceSkin = dynamic_cast<CCSkin*>(source->getDisplayManager()->getDisplayRenderNode());
  auto* copySkin = dynamic_cast<CCSkin*>(copy->getDisplayManager()->getDisplayRenderNode());
  if (sourceSkin && copySkin) {
    copySkin->setOpacity(sourceSkin->getOpacity());
    copySkin->setColor(sourceSkin->getColor());
  }
  copy->updateColor();
  armature->update(0);
  return armature;
}

CCSprite* CCArmature::copyBoneToSprite(const char* name) {
  CCBone* bone = getBone(name);
  if (!bone) return nullptr;
  auto* node = dynamic_cast<CCSkin*>(bone->getDisplayManager()->getDisplayRenderNode());
  if (!node) {
    CCLog("CCArmature: bone \"%s\" shows no sprite to copy", bone->getName().c_str());
    return nullptr;
  }
  // The frame is found by the bone's name, not by its display's: a bone "arm" needs a frame
  // "arm.png". The skin supplies scale, rotation, skew and drawing order; position, colour and
  // opacity are not copied.
  const std::string frameName = bone->getName() + ".png";
  CCSprite* sprite = CCSprite::createWithSpriteFrameName(frameName.c_str());
  if (!sprite) return nullptr;
  sprite->setScaleX(node->getScaleX());
  sprite->setScaleY(node->getScaleY());
  sprite->setRotationX(node->getRotationX());
  sprite->setRotationY(node->getRotationY());
  sprite->setSkewX(node->getSkewX());
  sprite->setSkewY(node->getSkewY());
  sprite->setZOrder(node->getZOrder());
  return sprite;
}

}  // namespace gx::extension
