/*
 * Loads sprite frames from plist files into the shared sprite frame cache and remembers which
 * image each frame name came from. Atlas lookups then go from display name to image path to atlas,
 * so displays cut from one image share one atlas. Frames have to be added before their atlas is
 * asked for, since an unrecorded name yields null.
 */
#include "engine/extensions/armature/CCArmatureFrameCache.h"

#include <cstdlib>

#include "engine/core/CCDictionary.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx::extension {

namespace {

CCArmatureFrameCache* s_sharedFrameCache = nullptr;

float number(CCDictionary* dictionary, const char* key) { return dictionary->valueForKey(key)->floatValue(); }

const char* text(CCDictionary* dictionary, const char* key) {
  return dictionary->valueForKey(key)->getCString();
}

}  // namespace

// Created on first use, without locking.
CCArmatureFrameCache* CCArmatureFrameCache::sharedFrameCache() {
  if (!s_sharedFrameCache) s_sharedFrameCache = new CCArmatureFrameCache();
  return s_sharedFrameCache;
}

// Drops the recorded paths and this cache's hold on its atlases; frames already given to the
// shared sprite frame cache are not removed here. Pointers to the old instance are invalid
// afterwards, and the next access builds a new one.
void CCArmatureFrameCache::purge() {
  delete s_sharedFrameCache;
  s_sharedFrameCache = nullptr;
}

// The dictionary is owned through the reference from new, which the destructor releases.
CCArmatureFrameCache::CCArmatureFrameCache() : m_atlasByImagePath(new CCDictionary()) {}

CCArmatureFrameCache::~CCArmatureFrameCache() { m_atlasByImagePath->release(); }

void CCArmatureFrameCache::addSpriteFrameFromFile(const char* plistPath, const char* imagePath) {
  if (!plistPath || !imagePath) return;
  const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plistPath);
  // This reference is owned here and released at the end, whether or not the image loads.
  CCDictionary* dictionary = CCDictionary::newWithContentsOfFile(fullPath);
  if (dictionary->count() > 0) {
    if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(imagePath)) {
      addSpriteFramesFromDictionary(dictionary, texture, imagePath);
    } else {
      CCLog("CCArmatureFrameCache: no image \"%s\" for the sprite frames of \"%s\"; no frames added", imagePath,
            plistPath);
    }
  }
  dictionary->release();
}

void CCArmatureFrameCache::addSpriteFramesFromDictionary(CCDictionary* dictionary, CCTexture2D* texture,
                                                         const char* imagePath) {
  auto* metadata = dynamic_cast<CCDictionary*>(dictionary->objectForKey("metadata"));
  auto* frames = dynamic_cast<CCDictionary*>(dictionary->objectForKey("frames"));
  if (!frames || !texture || !imagePath) return;
  // A plist without metadata is read as format 0.
  const int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
  CCSpriteFrameCache* spriteFrames = CCSpriteFrameCache::sharedSpriteFrameCache();
  for (CCDictElement* element : *frames) {
    const std::string& name = element->getStrKey();
    // Recorded before the skip below, so a name whose frame is already cached still learns its
    // image. If two plists share a name, the later path wins while the first frame stays.
    m_imagePathByDisplayName[name] = imagePath;
    auto* data = dynamic_cast<CCDictionary*>(element->getObject());
    if (!data || spriteFrames->spriteFrameByName(name.c_str())) continue;
    CCRect rect;
    bool rotated = false;
    CCPoint offset;
    CCSize originalSize;
    if (format == 0) {
      rect = CCRect(number(data, "x"), number(data, "y"), number(data, "width"), number(data, "height"));
      offset = CCPoint(number(data, "offsetX"), number(data, "offsetY"));
      // Original sizes may carry a minus sign; -64 counts as 64.
      originalSize = CCSize(static_cast<float>(std::abs(data->valueForKey("originalWidth")->intValue())),
                            static_cast<float>(std::abs(data->valueForKey("originalHeight")->intValue())));
    } else if (format == 1 || format == 2) {
      // Formats 1 and 2 hold geometry as strings in place of separate numbers, and only format 2
      // can mark a frame as rotated.
      rect = CCRectFromString(text(data, "frame"));
      rotated = format == 2 && data->valueForKey("rotated")->boolValue();
      offset = CCPointFromString(text(data, "offset"));
      originalSize = CCSizeFromString(text(data, "sourceSize"));
    } else {
      continue;
    }
    auto* frame = new CCSpriteFrame();
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    spriteFrames->addSpriteFrame(frame, name.c_str());
    // Gives up the reference from new, leaving the frame to the shared cache.
    frame->release();
  }
}

// A null name is looked up as an empty one, and an unknown name gives an empty path.
std::string CCArmatureFrameCache::imagePathForDisplay(const char* displayName) {
  return m_imagePathByDisplayName[displayName ? displayName : ""];
}

CCTextureAtlas* CCArmatureFrameCache::textureAtlasForDisplay(const char* displayName) {
  if (!displayName) return nullptr;
  const auto found = m_imagePathByDisplayName.find(displayName);
  if (found == m_imagePathByDisplayName.end()) return nullptr;
  const std::string& imagePath = found->second;
  // Atlases are keyed by image path, not display name, which is what lets displays share them.
  if (auto* atlas = static_cast<CCTextureAtlas*>(m_atlasByImagePath->objectForKey(imagePath))) return atlas;
  CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(imagePath.c_str());
  // A failed load stores nothing, so a later call tries the image again.
  if (!texture) return nullptr;
  CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 4);
  if (atlas) m_atlasByImagePath->setObject(atlas, imagePath);
  return atlas;
}

}  // namespace gx::extension
