#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCAnimation;
class CCDictionary;

/// The process-wide store of named animations, filled by code or from
/// animation property lists. Main thread only.
class CCAnimationCache : public CCObject {
 public:
  CCAnimationCache();
  ~CCAnimationCache() override;

  /// The cache, created empty on first use.
  static CCAnimationCache* sharedAnimationCache();
  /// Releases the cache; the next sharedAnimationCache makes a new one.
  static void purgeSharedAnimationCache();

  /// Stores the animation under the name (retained), replacing any other.
  void addAnimation(CCAnimation* animation, const char* name);
  /// Nothing for null or an unknown name.
  void removeAnimationByName(const char* name);
  /// The animation of the name, or null.
  CCAnimation* animationByName(const char* name);

  /// Adds the animations of a parsed animation list. "animations" maps names
  /// to animations; the optional "properties" give the "format" (1 or 2;
  /// format 1 without "properties") and "spritesheets", sprite-frame lists
  /// loaded first. Format 1: "frames" (sprite-frame names, one unit each)
  /// and "delay". Format 2: "frames" (dictionaries of "spriteframe",
  /// "delayUnits" and an optional "notification" dictionary kept as user
  /// info), "delayPerUnit", "loops" (1 when missing) and
  /// "restoreOriginalFrame". Frames of unknown names are skipped, and an
  /// animation left without frames is not added.
  void addAnimationsWithDictionary(CCDictionary* dictionary);
  /// addAnimationsWithDictionary of a property-list file (resolved by the
  /// file utilities).
  void addAnimationsWithFile(const char* plist);

 private:
  void parseVersion1(CCDictionary* animations);
  void parseVersion2(CCDictionary* animations);

  CCDictionary* m_animations;
};

}  // namespace gx
