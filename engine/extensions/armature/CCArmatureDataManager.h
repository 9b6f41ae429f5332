#pragma once

#include "engine/core/CCObject.h"

namespace gx {
class CCDictionary;
}  // namespace gx

namespace gx::extension {

class CCAnimationData;
class CCArmatureData;
class CCTextureData;

/// The one place loaded armature data lives: skeletons, animations and
/// sub-texture records, each stored by name.
class CCArmatureDataManager : public CCObject {
 public:
  /// The shared manager, made and initialised on first use.
  static CCArmatureDataManager* sharedArmatureDataManager();
  /// Purges the armature frame cache, then releases the shared manager (its
  /// end empties the stores); the next call to sharedArmatureDataManager
  /// makes a new, empty one.
  static void purgeArmatureSystem();

  ~CCArmatureDataManager() override;

  /// Makes the three stores empty (new ones on a repeated call); true.
  virtual bool init();

  /// Stores the record under `name`, replacing an earlier one of that name.
  void addArmatureData(const char* name, CCArmatureData* armature);
  /// The record stored under `name`, or null.
  CCArmatureData* getArmatureData(const char* name);
  void addAnimationData(const char* name, CCAnimationData* animation);
  CCAnimationData* getAnimationData(const char* name);
  void addTextureData(const char* name, CCTextureData* texture);
  CCTextureData* getTextureData(const char* name);

  /// Loads the export file (once per name), then the sprite frames of the
  /// list over the image.
  void addArmatureFileInfo(const char* imagePath, const char* plistPath, const char* configFilePath);
  /// The three-path form; the armature name and the second text are not used.
  void addArmatureFileInfo(const char* armatureName, const char* useExistFileInfo, const char* imagePath,
                           const char* plistPath, const char* configFilePath);
  /// Loads the export file, once per name.
  void addConfigDataFromFile(const char* configFilePath);
  /// The sprite frames of the list over the image, through the armature frame cache.
  void addSpriteFrameFromFile(const char* plistPath, const char* imagePath);

  /// Empties the animation, armature and texture stores and forgets which
  /// export files were loaded. The frame cache stays.
  void removeAll();

  virtual CCDictionary* getArmatureDatas();
  virtual CCDictionary* getAnimationDatas();
  virtual CCDictionary* getTextureDatas();

 private:
  CCDictionary* m_armatureDatas = nullptr;
  CCDictionary* m_animationDatas = nullptr;
  CCDictionary* m_textureDatas = nullptr;
};

}  // namespace gx::extension
