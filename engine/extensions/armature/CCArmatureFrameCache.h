#pragma once

#include <map>
#include <string>

namespace gx {
class CCDictionary;
class CCTexture2D;
class CCTextureAtlas;
}  // namespace gx

namespace gx::extension {

/// Loads the sprite frames of an armature's image into the engine's shared
/// sprite-frame cache, remembers the image of every frame name and keeps one
/// texture atlas per image.
class CCArmatureFrameCache {
 public:
  /// The shared cache, made empty on first use.
  static CCArmatureFrameCache* sharedFrameCache();
  /// Ends the shared cache (its atlases with it).
  static void purge();

  CCArmatureFrameCache();
  ~CCArmatureFrameCache();
  CCArmatureFrameCache(const CCArmatureFrameCache&) = delete;
  CCArmatureFrameCache& operator=(const CCArmatureFrameCache&) = delete;

  /// Reads the frames list and adds its frames over the image's texture. A
  /// list that cannot be read adds nothing; an image that does not load adds
  /// no frames and records no names (a log line names it), so the list loads
  /// once the image is there.
  void addSpriteFrameFromFile(const char* plistPath, const char* imagePath);
  /// Records `imagePath` for every frame name of the list's "frames" and adds
  /// the frames the sprite-frame cache lacks (formats 0, 1 and 2; another
  /// format adds none). A frame already there stays.
  void addSpriteFramesFromDictionary(CCDictionary* dictionary, CCTexture2D* texture, const char* imagePath);
  /// The image recorded for the name; for a name never recorded, "".
  std::string imagePathForDisplay(const char* displayName);
  /// The atlas of the name's image, made on first request (capacity 4);
  /// null for a name no list recorded, or an image that does not load.
  CCTextureAtlas* textureAtlasForDisplay(const char* displayName);

 private:
  std::map<std::string, std::string> m_imagePathByDisplayName;
  CCDictionary* m_atlasByImagePath;
};

}  // namespace gx::extension
