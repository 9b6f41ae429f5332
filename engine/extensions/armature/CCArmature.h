#pragma once

#include <string>
#include <vector>

#include "engine/core/CCNode.h"
#include "engine/core/ccTypes.h"
#include "engine/core/kmMat4.h"
#include "engine/extensions/armature/ArmatureSignals.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {
class CCDictionary;
class CCSprite;
class CCTexture2D;
class CCTextureAtlas;
}  // namespace gx

namespace gx::extension {

class CCArmatureAnimation;
class CCArmatureData;
class CCBone;

/// The scene node that shows one skeleton: one bone per bone record in a
/// tree, the animation that plays its movements, and a draw that batches the
/// skins' quads into one atlas per texture. As another armature's display its
/// top bones hang from that armature's bone and its quads go into that
/// armature's atlases, and that bone updates it. Colour, opacity and the
/// colour matrix are stored and reported, never drawn.
///
/// Its per-frame `update` is scheduled from its enter to its exit: an
/// armature never added (made ahead, or a bone's display) or dropped after
/// leaving the tree goes with its last reference, and one moved to another
/// parent plays on there.
class CCArmature : public CCNode, public CCRGBAProtocol, public CCBlendProtocol {
 public:
  /// An empty armature named "new_armature", autoreleased.
  static CCArmature* create();
  /// The armature of that name, autoreleased; null when it cannot be built.
  static CCArmature* create(const char* name);
  /// The same, as the display of `parentBone` of another armature.
  static CCArmature* create(const char* name, CCBone* parentBone);

  CCArmature();
  ~CCArmature() override;

  /// `init(null, null)`.
  virtual bool init();
  /// Builds the bones of the skeleton `name` (only `boneFilter` and its
  /// ancestors when given) in their first pose. False, with a log line, when
  /// the data manager has no animation or no skeleton of that name. Without
  /// a name: empty "new_armature" records are registered and used.
  virtual bool init(const char* name, const char* boneFilter);
  virtual bool init(const char* name, CCBone* parentBone);

  /// Puts the bone under the parent of that name; otherwise at the top (or,
  /// nested, under the outer bone). A bone that already belongs to an
  /// armature (this one or another) is refused with a log line.
  virtual void addBone(CCBone* bone, const char* parentName);
  virtual CCBone* getBone(const char* name) const;
  /// Moves the bone under the parent of that name (detached when there is
  /// none); a parent below the bone itself is refused with a log line.
  virtual void changeBoneParent(CCBone* bone, const char* parentName);
  /// Takes the bone out of this armature: with `recursive` every bone below
  /// it goes too; otherwise its child bones stay, hung where it hung. A bone
  /// in a running scene lives until the frame ends. A bone of another
  /// armature is refused with a log line (so are such bones in
  /// `changeBoneParent`).
  virtual void removeBone(CCBone* bone, bool recursive);
  /// Moves the bone into a new armature at this one's placement; null for a
  /// name this armature lacks.
  virtual CCArmature* dropBoneToArmature(const char* name);
  /// A new armature holding a copy of the bone with its sprite displays.
  virtual CCArmature* copyBoneToArmature(const char* name);
  /// A sprite of the bone's frame at its display's scale, rotation and skew;
  /// null (with a log line) for a bone without a shown skin or frame.
  virtual CCSprite* copyBoneToSprite(const char* name);
  /// The union of the boxes of every bone showing a display, in this
  /// armature's space; zero when none shows one.
  virtual CCRect boundingBox();
  /// Flushes the pending quads and sets the draw state.
  virtual void prepareDraw();
  /// Draws the pending quads (a nested armature leaves them to the outer one).
  virtual void flushDraw();
  /// Fits content size, anchor and offset point to the bones' box.
  virtual void updateOffsetPoint();
  void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  ccBlendFunc getBlendFunc() override { return m_blendFunc; }
  /// Reacts to a movement event after the bones have updated; nothing here.
  virtual void onMovementEvent(CCArmature* armature, int type, const char* movementID);
  /// Reacts to a bone's frame event; nothing here.
  virtual void onFrameEvent(CCBone* bone, const char* event);

  void update(float dt) override;
  /// Schedules the update, then enters.
  void onEnter() override;
  /// Exits, then unschedules the update; a script's update function set on
  /// the node stays with it and runs again from its next enter.
  void onExit() override;
  void setOpacity(unsigned char opacity) override { m_opacity = opacity; }
  void draw() override;
  CCAffineTransform nodeToParentTransform() override;

  virtual int getMovementEventType() const { return m_movementEventType; }
  virtual void setMovementEventType(int type) { m_movementEventType = type; }
  virtual const char* getMovementEventId() const { return m_movementEventId; }
  virtual void setMovementEventId(const char* id) { m_movementEventId = id; }
  virtual CCArmatureAnimation* getAnimation() const { return m_animation; }
  /// Retains the animation.
  virtual void setAnimation(CCArmatureAnimation* animation);
  virtual CCArmatureData* getArmatureData() { return m_armatureData; }
  /// Retains the record.
  virtual void setArmatureData(CCArmatureData* data);
  virtual const std::string& getName() const { return m_name; }
  virtual void setName(const std::string& name) { m_name = name; }
  virtual CCTextureAtlas* getCurrentAtlas() { return m_currentAtlas; }
  virtual void setCurrentAtlas(CCTextureAtlas* atlas) { m_currentAtlas = atlas; }
  virtual CCBone* getParentBone() { return m_parentBone; }
  virtual void setParentBone(CCBone* bone) { m_parentBone = bone; }
  virtual CCBone* getFootBone() const { return m_footBone; }
  /// A bone of this armature, or none (another armature's bone counts as
  /// none, with a log line).
  virtual void setFootBone(CCBone* bone);
  /// The atlas of the texture (shared with the outer armature when nested);
  /// null without texture.
  virtual CCTextureAtlas* getTextureAtlas(CCTexture2D* texture);

  unsigned char getOpacity() override { return m_opacity; }
  ccColor3B getColor() override { return m_color; }
  void setColor(const ccColor3B& color) override { m_color = color; }
  void setOpacityModifyRGB(bool /*modify*/) override {}
  bool isOpacityModifyRGB() override { return false; }

  /// The bone of that name, made with its ancestors when missing.
  CCBone* createBone(const char* name);
  CCDictionary* getBoneDic() const { return m_boneDic; }
  CCArray* getTopBoneList() const { return m_topBoneList; }
  /// The topmost bone whose shown skin holds the world point, or null.
  CCBone* getBoneAtPoint(float x, float y);
  /// Leaves the movement event for the end of this update.
  void setMovementEvent(int type, const char* movementID);
  /// The outermost armature this one is nested in (itself when top-level).
  CCArmature* getRootArmature();
  /// Has every skin of this armature (nested ones too) draw into the current
  /// outermost armature's atlases.
  void rebindAtlases();

  void setGray(bool on);
  bool isGray() const;
  void setLight(float value);
  float getLight() const;
  void setColorAdd(float r, float g, float b);
  float getRAdd() const;
  float getGAdd() const;
  float getBAdd() const;

 protected:
  /// Sorts the bones and draws them (the displays are drawn by the
  /// armature itself, never visited).
  void visitContents() override;

 private:
  CCBone* createBone(const char* name, std::vector<std::string>& inCreation);
  bool ownsBone(CCBone* bone, const char* operation) const;
  /// The bone's child bones that are this armature's, in order.
  std::vector<CCBone*> ownChildBones(CCBone* bone) const;
  /// Takes every bone of this armature below `bone` out, depth first.
  void takeOutBelow(CCBone* bone);
  /// Takes one detached bone out of the animation, the dictionary and the
  /// node children.
  void takeOut(CCBone* bone);
  void flushCurrentAtlas();
  void applyDrawState();
  CCArmature* placedCopyOf(CCBone* bone);

  int m_movementEventType = 0;
  const char* m_movementEventId = nullptr;
  // Movement and frame signals, built and ended with the armature; nothing
  // connects to them: the events reach onMovementEvent and onFrameEvent.
  ArmatureSignal3 m_movementEventSignal;
  ArmatureSignal2 m_frameEventSignal;
  CCArmatureAnimation* m_animation = nullptr;
  CCArmatureData* m_armatureData = nullptr;
  std::string m_name;
  CCTextureAtlas* m_currentAtlas = nullptr;
  CCBone* m_parentBone = nullptr;
  CCBone* m_footBone = nullptr;
  CCDictionary* m_boneDic = nullptr;
  CCArray* m_topBoneList = nullptr;
  ccBlendFunc m_blendFunc = {1, 771};
  CCPoint m_offsetPoint;
  kmMat4 m_colorMatrix;
  CCDictionary* m_atlasByTexture = nullptr;
  unsigned char m_opacity = 255;
  ccColor3B m_color = {255, 255, 255};
};

}  // namespace gx::extension
