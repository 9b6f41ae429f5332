#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/CCObject.h"

namespace gx {

class CCDictionary;
class CCImage;
class CCTexture2D;

/// The process-wide owner of loaded textures, keyed by the full path of
/// their file (CCFileUtils::fullPathForFilename): a file is loaded once and
/// its texture shared. Cached textures belong to the cache; whoever keeps
/// one beyond the current frame retains it, so that the removal operations
/// do not destroy it while it is in use. Main thread only, with the GL
/// context current.
class CCTextureCache : public CCObject {
 public:
  CCTextureCache();
  ~CCTextureCache() override;

  /// The one cache, created on first use.
  static CCTextureCache* sharedTextureCache();
  /// Releases the shared cache, and with it every texture nothing else
  /// holds; the next sharedTextureCache makes a new one.
  static void purgeSharedTextureCache();

  /// The texture of an image file: the cached one, or the file loaded by
  /// the extension of its name (".pvr", also inside ".ccz" or ".gz", through
  /// the PVR reader; anything else through the image decoder) and cached.
  /// Null with a log line when the file cannot be read or decoded; a file
  /// that failed is not read again until it changes, and logs no more.
  CCTexture2D* addImage(const char* path);
  /// The texture of a PVR file, cached under its full path. Null with a log
  /// line when the reader refuses the file (once, as for `addImage`).
  CCTexture2D* addPVRImage(const char* path);
  /// ETC files are not supported: always null.
  CCTexture2D* addETCImage(const char* path);
  /// A texture made from an image: with a key, the texture cached under the
  /// key (then the image is not used) or a new one cached under it; without
  /// a key, a new uncached texture that the caller owns (one reference,
  /// not autoreleased). Null when the texture cannot be made.
  CCTexture2D* addUIImage(CCImage* image, const char* key);

  /// The cached texture for the key's full path, or null; never loads.
  CCTexture2D* textureForKey(const char* key);

  /// Removes the texture under every key that holds it (null: nothing);
  /// costs the number of its keys, not the number of textures cached.
  void removeTexture(CCTexture2D* texture);
  /// Removes the entry of the key's full path (null: nothing).
  void removeTextureForKey(const char* key);
  void removeAllTextures();
  /// Removes every texture that only the cache still holds (one waiting
  /// in the autorelease pool counts as held).
  void removeUnusedTextures();

  /// Textures are not rebuilt after a lost GL context: does nothing.
  void reloadAllTextures();
  /// Logs one line per cached texture (key, GL name, size, bits per pixel
  /// and memory) and a total.
  void dumpCachedTextureInfo();

 private:
  CCTexture2D* addImageFromFile(const std::string& fullPath, const std::string& lowerPath);
  /// Caches the texture under the key, noting the key among the texture's.
  void store(CCTexture2D* texture, const std::string& key);
  /// Takes the key off the keys of the texture cached under it.
  void forgetKey(const std::string& key);

  CCDictionary* m_textures;
  /// The keys each cached texture is under, in the order they were stored,
  /// so that a removal by texture finds them without walking the cache.
  std::unordered_map<const CCTexture2D*, std::vector<std::string>> m_keysOfTexture;
};

}  // namespace gx
