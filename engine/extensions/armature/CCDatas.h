#pragma once

#include <string>
#include <vector>

#include "engine/core/CCObject.h"

namespace gx {
class CCArray;
class CCDictionary;
}  // namespace gx

namespace gx::extension {

/// The transform and colour of a bone or a key frame.
class CCBaseData : public CCObject {
 public:
  static CCBaseData* create();

  /// Copies position, z order, skews, scales and colour from `source`.
  virtual void copy(const CCBaseData* source);
  /// Makes this record `to` minus `from`: position, skews and scales always;
  /// colour when any of the three records carries colour (else colour 0 and
  /// no colour); skews then turned the short way round (within about ±π).
  virtual void subtract(const CCBaseData* from, const CCBaseData* to);

  float x = 0;
  float y = 0;
  int zOrder = 0;
  float skewX = 0;
  float skewY = 0;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  bool hasColor = false;
  int a = 255;
  int r = 255;
  int g = 255;
  int b = 255;
};

/// One thing a bone can show; `displayType` 0 sprite, 1 armature, 2 particle,
/// 3 shader.
class CCDisplayData : public CCObject {
 public:
  int displayType = 0;
};

class CCSpriteDisplayData : public CCDisplayData {
 public:
  CCSpriteDisplayData() { displayType = 0; }
  static CCSpriteDisplayData* create();
  /// Takes the name and the display type of `other`.
  void copy(const CCSpriteDisplayData* other);

  std::string displayName;
};

class CCArmatureDisplayData : public CCDisplayData {
 public:
  CCArmatureDisplayData() { displayType = 1; }
  static CCArmatureDisplayData* create();

  std::string displayName;
};

class CCParticleDisplayData : public CCDisplayData {
 public:
  CCParticleDisplayData() { displayType = 2; }
  static CCParticleDisplayData* create();

  std::string plist;
};

class CCShaderDisplayData : public CCDisplayData {
 public:
  CCShaderDisplayData() { displayType = 3; }
  static CCShaderDisplayData* create();

  std::string vert;
  std::string frag;
};

/// One bone of a skeleton.
class CCBoneData : public CCBaseData {
 public:
  CCBoneData();
  ~CCBoneData() override;
  static CCBoneData* create();

  /// Empties the display list; true.
  virtual bool init();
  void addDisplayData(CCDisplayData* display);

  std::string name;
  std::string parentName;
  CCArray* displayDataList;
};

/// A skeleton: its bones by name and in file order.
class CCArmatureData : public CCObject {
 public:
  CCArmatureData();
  ~CCArmatureData() override;
  static CCArmatureData* create();

  /// Empties the bone list; true.
  bool init();
  /// Stores the bone under its name (replacing an earlier one) and appends it
  /// to the list, which then holds both.
  void addBoneData(CCBoneData* bone);
  CCBoneData* getBoneData(const char* name);

  std::string name;
  CCDictionary* boneDataByName;
  CCArray* boneDataList;
};

/// One key frame of one bone. Tweens compute every pose from the frames
/// anew; nothing is cached per frame.
class CCFrameData : public CCBaseData {
 public:
  static CCFrameData* create();

  /// The base record's fields, then duration, display index and easing; not
  /// the names.
  virtual void copy(const CCFrameData* frame);
  using CCBaseData::copy;

  int duration = 1;
  int tweenEasing = 0;
  int displayIndex = -1;
  std::string movement;
  std::string event;
  std::string sound;
  std::string soundEffect;
};

/// The timeline of one bone within one movement.
class CCMovementBoneData : public CCObject {
 public:
  CCMovementBoneData();
  ~CCMovementBoneData() override;
  static CCMovementBoneData* create();

  /// Empties the frame list; true.
  virtual bool init();
  /// Appends the frame and adds its duration to the timeline's.
  void addFrameData(CCFrameData* frame);
  /// The frame at `index` (below the frame count).
  CCFrameData* getFrameData(int index);

  float delay = 0;
  float scale = 1.0f;
  float duration = 0;
  std::string name;
  CCArray* frameList;
};

/// One named clip.
class CCMovementData : public CCObject {
 public:
  CCMovementData();
  ~CCMovementData() override;
  static CCMovementData* create();

  /// Stores the timeline under its name, replacing one of that name.
  void addMovementBoneData(CCMovementBoneData* bone);
  CCMovementBoneData* getMovementBoneData(const char* name);

  std::string name;
  int duration = 0;
  int durationTo = 0;
  int durationTween = 0;
  bool loop = true;
  int tweenEasing = 0;
  CCDictionary* movementBoneDataByName;
};

/// All movements of one armature.
class CCAnimationData : public CCObject {
 public:
  CCAnimationData();
  ~CCAnimationData() override;
  static CCAnimationData* create();

  /// Stores the movement under its name and appends the name to the list.
  void addMovement(CCMovementData* movement);
  CCMovementData* getMovement(const char* name);
  /// The number of distinct movement names.
  int getMovementCount();
  void retain() { CCObject::retain(); }
  void release() { CCObject::release(); }

  std::string name;
  CCDictionary* movementByName;
  std::vector<std::string> movementNames;
};

/// One contour point.
class CCContourVertex2 : public CCObject {
 public:
  CCContourVertex2(float x, float y) : x(x), y(y) {}
  static CCContourVertex2* create(float x, float y);

  float x = 0;
  float y = 0;
};

/// One closed collision contour.
class CCContourData : public CCObject {
 public:
  CCContourData();
  ~CCContourData() override;
  static CCContourData* create();

  /// Empties the point list; true.
  virtual bool init();

  CCArray* vertexList;
};

/// One sub-texture of an atlas: its pivot and contours.
class CCTextureData : public CCObject {
 public:
  CCTextureData();
  ~CCTextureData() override;
  static CCTextureData* create();

  /// Empties the contour list; true.
  virtual bool init();
  void addContourData(CCContourData* contour);

  float height = 0;
  float width = 0;
  float pivotX = 0.5f;
  float pivotY = 0.5f;
  std::string name;
  CCArray* contourDataList;
};

}  // namespace gx::extension
