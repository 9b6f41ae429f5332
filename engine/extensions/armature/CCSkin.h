#pragma once

#include "engine/extensions/armature/CCDatas.h"
#include "engine/rendering/CCSprite.h"

namespace gx::extension {

class CCArmature;
class CCBone;

/// The sprite of a sprite display. It never draws itself: the armature has
/// it write its quad into the armature's atlas of its texture. Its node
/// transform is in the armature's space: its own placement composed with its
/// bone's transform.
class CCSkin : public CCSprite {
 public:
  /// An empty skin (no texture), autoreleased.
  static CCSkin* create();
  /// A skin showing the named frame, autoreleased; null without that frame.
  static CCSkin* createWithSpriteFrameName(const char* frameName);

  /// Its placement composed with the bone's transform.
  void updateTransform() override;
  /// Appends its quad to its atlas; nothing when hidden or without atlas.
  void draw() override;
  /// Its transform within the armature, then the armature's to the world.
  CCAffineTransform nodeToWorldTransform() override;

  virtual const CCBaseData& getSkinData() const { return m_skinData; }
  /// Takes the record as its placement relative to the bone, at the
  /// record's own scale: the skin is as large as a sprite of its frame.
  virtual void setSkinData(const CCBaseData* data);
  virtual CCBone* getBone() { return m_bone; }
  /// Remembers the bone and draws into its armature's atlas of this skin's
  /// texture (none without texture).
  virtual void setBone(CCBone* bone);

 private:
  CCBaseData m_skinData;
  CCBone* m_bone = nullptr;
  CCAffineTransform m_skinTransform = CCAffineTransformIdentity;
  CCArmature* m_armature = nullptr;
};

}  // namespace gx::extension
