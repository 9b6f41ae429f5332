#pragma once

#include <set>
#include <string>

#include "engine/core/CCObject.h"

namespace gx {

class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

/// The process-wide table of sprite frames by name, filled from sprite-frame
/// property lists (formats 0 to 3, see addSpriteFramesWithDictionary), with
/// aliases (other names of a frame) and the names of the lists loaded so far.
/// A name keeps the first frame given to it by a list; only addSpriteFrame
/// replaces one. Main thread only.
class CCSpriteFrameCache : public CCObject {
 public:
  CCSpriteFrameCache();
  ~CCSpriteFrameCache() override;

  /// The cache, created empty on first use.
  static CCSpriteFrameCache* sharedSpriteFrameCache();
  /// Releases the cache; the next sharedSpriteFrameCache makes a new one.
  static void purgeSharedSpriteFrameCache();

  /// Loads a property list (resolved by the file utilities) and its
  /// texture: metadata "textureFileName" beside the list, else the list's
  /// name with the extension of its last path component replaced by ".png"
  /// (appended when it has none). Once per list name: the name is recorded
  /// when the frames were added, and a later call returns at once. Nothing
  /// is added when the list or its texture cannot be loaded.
  void addSpriteFramesWithFile(const char* plist);
  /// Loads the texture file through the texture cache, then the list's
  /// frames for it; nothing when the texture cannot be loaded. The list is
  /// not recorded as loaded.
  void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
  /// The list's frames for the given texture; not recorded as loaded.
  void addSpriteFramesWithFile(const char* plist, CCTexture2D* texture);
  /// Adds the frames of a parsed list for the texture. False with a log line,
  /// adding nothing, when "frames" is not a dictionary of dictionaries, the
  /// format is not 0 to 3, or a format-3 "aliases" is not an array of texts.
  bool addSpriteFramesWithDictionary(CCDictionary* dictionary, CCTexture2D* texture);
  /// Stores the frame under the name, replacing any frame of that name.
  void addSpriteFrame(CCSpriteFrame* frame, const char* name);
  /// The frame of the name, or of the frame name the alias stands for; null
  /// when unknown.
  CCSpriteFrame* spriteFrameByName(const char* name);

  /// Forgets every frame, alias and loaded list.
  void removeSpriteFrames();
  /// Removes the frames only this cache holds; when one was removed, the
  /// loaded lists are forgotten. Aliases stay.
  void removeUnusedSpriteFrames();
  /// Removes the frame of a name or alias (an alias goes too); the loaded
  /// lists are forgotten. Null does nothing.
  void removeSpriteFrameByName(const char* name);
  /// Removes the frames a property list names and forgets that the list was
  /// loaded. Aliases stay.
  void removeSpriteFramesFromFile(const char* plist);
  /// Removes the frames named under the "frames" of a parsed list.
  void removeSpriteFramesFromDictionary(CCDictionary* dictionary);
  /// Removes the frames of the texture: those holding it, and those naming
  /// an image file whose texture the texture cache holds as it. Never loads
  /// a texture.
  void removeSpriteFramesFromTexture(CCTexture2D* texture);

 private:
  CCDictionary* m_spriteFrames;
  CCDictionary* m_spriteFramesAliases;
  std::set<std::string> m_loadedFileNames;
};

}  // namespace gx
