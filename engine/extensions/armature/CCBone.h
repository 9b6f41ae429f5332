#pragma once

#include <string>

#include "engine/core/CCNode.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"

namespace gx::extension {

class CCArmature;
class CCBoneData;
class CCDisplayManager;
class CCFrameData;
class CCTween;

/// One bone of an armature at run time. Its place comes from its pose
/// record (written by its tween) composed with its parent bones' transforms
/// into one transform within the armature; the armature draws its display.
/// Colour and opacity are stored and reported, never drawn.
class CCBone : public CCNode, public CCRGBAProtocol {
 public:
  /// A new bone after `init(name)`, autoreleased.
  static CCBone* create(const char* name = nullptr);
  ~CCBone() override;

  /// Takes the name when one is given; makes the pose record, the tween and
  /// an empty display manager; true.
  virtual bool init(const char* name = nullptr);

  /// Recomputes the transform when this bone or its parent is dirty, updates
  /// the current display and the child bones, then reports the frame event.
  void update(float dt) override;
  /// Passes on only when the drawing order changes.
  void setZOrder(int zOrder) override;
  /// The child bones.
  CCArray* getChildren() const override { return m_childBones; }
  /// Nothing: the armature draws its bones' displays.
  void visit() override {}

  virtual void setTransformDirty(bool dirty) { m_transformDirty = dirty; }
  virtual bool isTransformDirty() const { return m_transformDirty; }
  virtual CCBoneData* getBoneData() { return m_boneData; }
  /// Retains the record, takes its name and drawing order and builds the
  /// displays from its display list.
  virtual void setBoneData(CCBoneData* data);
  virtual CCArmature* getArmature() { return m_armature; }
  /// The armature (not retained); the skins then draw into its atlases.
  virtual void setArmature(CCArmature* armature);
  virtual CCArmature* getChildArmature() { return m_childArmature; }
  /// Retains the nested armature shown as this bone's display.
  virtual void setChildArmature(CCArmature* armature);
  virtual const char* getPendingFrameEvent() { return m_pendingFrameEvent; }
  virtual void setPendingFrameEvent(const char* event) { m_pendingFrameEvent = event; }
  virtual CCDisplayManager* getDisplayManager() { return m_displayManager; }
  virtual void setDisplayManager(CCDisplayManager* manager);
  virtual const bool& isAnimationIndependent() const { return m_animationIndependent; }
  virtual void setAnimationIndependent(const bool& independent) { m_animationIndependent = independent; }
  virtual CCFrameData* getTweenData() { return m_tweenData; }
  virtual const std::string& getName() const { return m_name; }
  virtual void setName(const std::string& name) { m_name = name; }

  unsigned char getOpacity() override { return m_opacity; }
  void setOpacity(unsigned char opacity) override { m_opacity = opacity; }
  ccColor3B getColor() override { return m_color; }
  void setColor(const ccColor3B& color) override { m_color = color; }
  void setOpacityModifyRGB(bool /*modify*/) override {}
  bool isOpacityModifyRGB() override { return false; }

  /// Appends the child (once) and becomes its parent bone.
  void addChildBone(CCBone* child);
  /// Detaches the child (with `recursive`, its descendants from theirs first).
  void removeChildBone(CCBone* child, bool recursive);
  void removeFromParentBone(bool recursive);
  CCBone* getParentBone() { return m_parentBone; }
  void setParentBone(CCBone* parent) { m_parentBone = parent; }
  void changeDisplayByIndex(int index, bool force);
  /// Colour is not drawn: nothing to do.
  void updateColor() {}

  CCTween* getTween() { return m_tween; }
  const CCAffineTransform& getWorldTransform() const { return m_worldTransform; }

 private:
  CCBoneData* m_boneData = nullptr;
  CCArmature* m_armature = nullptr;
  CCArmature* m_childArmature = nullptr;
  const char* m_pendingFrameEvent = nullptr;
  CCDisplayManager* m_displayManager = nullptr;
  bool m_animationIndependent = false;
  CCTween* m_tween = nullptr;
  CCFrameData* m_tweenData = nullptr;
  std::string m_name;
  CCArray* m_childBones = nullptr;
  CCBone* m_parentBone = nullptr;
  bool m_transformDirty = true;
  CCAffineTransform m_worldTransform = CCAffineTransformIdentity;
  unsigned char m_opacity = 255;
  ccColor3B m_color = {255, 255, 255};
};

}  // namespace gx::extension
