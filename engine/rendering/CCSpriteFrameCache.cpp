/*
 * Turns sprite-frame lists into named frames and looks them up again. Loading by file reads the
 * list, finds its texture and passes both to addSpriteFramesWithDictionary, which checks the whole
 * list before it adds anything. Frames are stored by name, while aliases map to a frame's name, so
 * an alias lookup takes two steps. The set of loaded list names makes the one-argument load run
 * once per list, and a removal that should allow a reload has to take names out of that set.
 */
#include "engine/rendering/CCSpriteFrameCache.h"

#include <cmath>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx {
namespace {

CCSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

/// The list's name with the extension of its last path component replaced
/// by ".png", or ".png" appended when that component has none.
std::string defaultTexturePath(const std::string& plist) {
  const size_t slash = plist.rfind('/');
  const size_t dot = plist.rfind('.');
  // The dot counts only after the last slash: "ui/menu.plist" gives "ui/menu.png", while
  // "ui.v2/menu" has its dot in the directory and gives "ui.v2/menu.png".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? plist.substr(0, dot) : plist) + ".png";
}

/// The reason a list cannot be read, or null when every frame can be.
const char* listFault(CCDictionary* frames, int format) {
  if (!frames) {
    return "has no \"frames\" dictionary";
  }
  if (format < 0 || format > 3) {
    return "has an unknown format";
  }
  // The whole list is checked here because addSpriteFramesWithDictionary later uses static casts
  // on these same objects, and because a bad entry must not leave half a list added.
  for (CCDictElement* element : *frames) {
    auto* frame = dynamic_cast<CCDictionary*>(element->getObject());
    if (!frame) {
      return "has a frame that is not a dictionary";
    }
    // Aliases are read only for format 3, so in other formats their type does not matter.
    if (format != 3) {
      continue;
    }
    CCObject* aliases = frame->objectForKey("aliases");
    if (!aliases) {
      continue;
    }
    auto* array = dynamic_cast<CCArray*>(aliases);
    if (!array) {
      return "has \"aliases\" that are not an array";
    }
    for (unsigned int i = 0; i < array->count(); ++i) {
      if (!dynamic_cast<CCString*>(array->objectAtIndex(i))) {
        return "has an alias that is not a text";
      }
    }
  }
  return nullptr;
}

float number(CCDictionary* dictionary, const char* key) {
  return dictionary->valueForKey(key)->floatValue();
}

const char* text(CCDictionary* dictionary, const char* key) {
  return dictionary->valueForKey(key)->getCString();
}

}  // namespace

// The cache owns one reference to each dictionary and gives it up in the destructor.
CCSpriteFrameCache::CCSpriteFrameCache()
    : m_spriteFrames(new CCDictionary()), m_spriteFramesAliases(new CCDictionary()) {}

CCSpriteFrameCache::~CCSpriteFrameCache() {
  m_spriteFrames->release();
  m_spriteFramesAliases->release();
}

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache() {
  if (!s_sharedSpriteFrameCache) {
    s_sharedSpriteFrameCache = new CCSpriteFrameCache();
  }
  return s_sharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache() {
  if (s_sharedSpriteFrameCache) {
    s_sharedSpriteFrameCache->release();
    // Reset so that the next sharedSpriteFrameCache call creates a new cache instead of returning
    // the released one.
    s_sharedSpriteFrameCache = nullptr;
  }
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist) {
  // The set holds the name as passed, not the resolved path. The same list under another spelling
  // is read again, but its frames are skipped because their names are already present.
  if (!plist || m_loadedFileNames.count(plist)) {
    return;
  }
  const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
  CCDictionary* dictionary = CCDictionary::newWithContentsOfFile(fullPath);
  std::string texturePath;
  if (auto* metadata = dynamic_cast<CCDictionary*>(dictionary->objectForKey("metadata"))) {
    texturePath = text(metadata, "textureFileName");
  }
  if (!texturePath.empty()) {
    // A texture name from the metadata is resolved relative to the list.
    texturePath =
        CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(texturePath.c_str(), plist);
  } else {
    texturePath = defaultTexturePath(plist);
  }
  if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str())) {
    // Recorded only on success, so a list that was rejected or whose texture was absent is tried
    // again at the next call.
    if (addSpriteFramesWithDictionary(dictionary, texture)) {
      m_loadedFileNames.insert(plist);
    }
  } else {
    CCLog("CCSpriteFrameCache: no texture \"%s\" for the sprite frames of \"%s\"",
          texturePath.c_str(), plist);
  }
  // The dictionary came from a "new" function and is owned here. The frames hold values read out
  // of it, so they do not need it any longer.
  dictionary->release();
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName) {
  if (!plist || !textureFileName) {
    return;
  }
  if (CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureFileName)) {
    addSpriteFramesWithFile(plist, texture);
  }
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, CCTexture2D* texture) {
  if (!plist) {
    return;
  }
  const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
  CCDictionary* dictionary = CCDictionary::newWithContentsOfFile(fullPath);
  // As the list is not recorded, each call parses it again, but names already in the table keep
  // their frames.
  addSpriteFramesWithDictionary(dictionary, texture);
  dictionary->release();
}

bool CCSpriteFrameCache::addSpriteFramesWithDictionary(CCDictionary* dictionary,
                                                       CCTexture2D* texture) {
  if (!dictionary) {
    return false;
  }
  auto* metadata = dynamic_cast<CCDictionary*>(dictionary->objectForKey("metadata"));
  auto* frames = dynamic_cast<CCDictionary*>(dictionary->objectForKey("frames"));
  // A list without a metadata dictionary is read as format 0.
  const int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
  if (const char* fault = listFault(frames, format)) {
    CCLog("CCSpriteFrameCache: a sprite-frame list %s (format %d); no frames added", fault,
          format);
    return false;
  }
  for (CCDictElement* element : *frames) {
    const std::string& name = element->getStrKey();
    // Skipping the entry also skips its aliases, so the first list to supply a frame settles both.
    if (m_spriteFrames->objectForKey(name)) {
      continue;
    }
    auto* data = static_cast<CCDictionary*>(element->getObject());
    CCRect rect;
    bool rotated = false;
    CCPoint offset;
    CCSize originalSize;
    // Format 0 stores each number under its own key. The original size is made positive: -64
    // becomes 64.
    if (format == 0) {
      rect = CCRect(number(data, "x"), number(data, "y"), number(data, "width"),
                    number(data, "height"));
      offset = CCPoint(number(data, "offsetX"), number(data, "offsetY"));
      originalSize =
          CCSize(static_cast<float>(std::abs(data->valueForKey("originalWidth")->intValue())),
                 static_cast<float>(std::abs(data->valueForKey("originalHeight")->intValue())));
    } else if (format == 1 || format == 2) {
      rect = CCRectFromString(text(data, "frame"));
      // The rotated flag is read only in format 2; a format 1 frame is unrotated.
      rotated = format == 2 && data->valueForKey("rotated")->boolValue();
      offset = CCPointFromString(text(data, "offset"));
      originalSize = CCSizeFromString(text(data, "sourceSize"));
    } else {
      // Only the origin is taken from textureRect; the size comes from spriteSize. A textureRect
      // of {{2,4},{50,60}} with a spriteSize of {30,40} gives a rect at 2, 4 sized 30 by 40.
      const CCSize size = CCSizeFromString(text(data, "spriteSize"));
      const CCPoint origin = CCRectFromString(text(data, "textureRect")).origin;
      rect = CCRect(origin.x, origin.y, size.width, size.height);
      rotated = data->valueForKey("textureRotated")->boolValue();
      offset = CCPointFromString(text(data, "spriteOffset"));
      originalSize = CCSizeFromString(text(data, "spriteSourceSize"));
      if (auto* aliases = static_cast<CCArray*>(data->objectForKey("aliases"))) {
        // An alias stores the frame's name rather than the frame, so it follows along when
        // addSpriteFrame replaces the frame of that name.
        CCString* frameName = CCString::create(name);
        for (unsigned int i = 0; i < aliases->count(); ++i) {
          m_spriteFramesAliases->setObject(
              frameName, static_cast<CCString*>(aliases->objectAtIndex(i))->getString());
        }
      }
    }
    auto* frame = new CCSpriteFrame();
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    m_spriteFrames->setObject(frame, name);
    // The dictionary holds its own reference. Dropping the one from new leaves a count of 1, which
    // removeUnusedSpriteFrames takes to mean unused.
    frame->release();
  }
  return true;
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* frame, const char* name) {
  if (frame && name) {
    m_spriteFrames->setObject(frame, name);
  }
}

// Frame names win over aliases. An alias is followed one step only, and one whose frame has been
// removed gives null. The caller gets no reference of its own.
CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* name) {
  if (!name) {
    return nullptr;
  }
  if (auto* frame = static_cast<CCSpriteFrame*>(m_spriteFrames->objectForKey(name))) {
    return frame;
  }
  if (auto* frameName = static_cast<CCString*>(m_spriteFramesAliases->objectForKey(name))) {
    return static_cast<CCSpriteFrame*>(m_spriteFrames->objectForKey(frameName->getString()));
  }
  return nullptr;
}

void CCSpriteFrameCache::removeSpriteFrames() {
  m_spriteFrames->removeAllObjects();
  m_spriteFramesAliases->removeAllObjects();
  // If the names stayed, addSpriteFramesWithFile would return at once for these lists and their
  // frames could not come back that way.
  m_loadedFileNames.clear();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames() {
  bool removed = false;
  for (CCDictElement* element : *m_spriteFrames) {
    // A count of 1 is the table's own reference, so nothing else retains the frame.
    if (element->getObject()->retainCount() == 1) {
      m_spriteFrames->removeElement(element);
      removed = true;
    }
  }
  if (removed) {
    // The table does not record which list a frame came from, so all lists are forgotten.
    // Reloading one adds back just the names that are absent.
    m_loadedFileNames.clear();
  }
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* name) {
  if (!name) {
    return;
  }
  // Here the name is tried as an alias first. Its target frame goes with it; other aliases of that
  // frame stay and then look up to null.
  if (auto* frameName = static_cast<CCString*>(m_spriteFramesAliases->objectForKey(name))) {
    m_spriteFrames->removeObjectForKey(frameName->getString());
    m_spriteFramesAliases->removeObjectForKey(name);
  } else {
    m_spriteFrames->removeObjectForKey(name);
  }
  m_loadedFileNames.clear();
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist) {
  if (!plist) {
    return;
  }
  const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
  CCDictionary* dictionary = CCDictionary::newWithContentsOfFile(fullPath);
  removeSpriteFramesFromDictionary(dictionary);
  // Erased under the name as passed, the same form in which addSpriteFramesWithFile recorded it.
  m_loadedFileNames.erase(plist);
  dictionary->release();
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(CCDictionary* dictionary) {
  auto* frames = dictionary ? dynamic_cast<CCDictionary*>(dictionary->objectForKey("frames"))
                            : nullptr;
  if (!frames) {
    return;
  }
  // Names are collected first and removed together, limited to those the table holds. The array is
  // autoreleased, so it needs no release here.
  CCArray* keys = CCArray::create();
  for (CCDictElement* element : *frames) {
    if (m_spriteFrames->objectForKey(element->getStrKey())) {
      keys->addObject(CCString::create(element->getStrKey()));
    }
  }
  m_spriteFrames->removeObjectsForKeys(keys);
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture) {
  if (!texture) {
    return;
  }
  CCTextureCache* textures = CCTextureCache::sharedTextureCache();
  for (CCDictElement* element : *m_spriteFrames) {
    auto* frame = static_cast<CCSpriteFrame*>(element->getObject());
    // getTexture would load the image of a frame that only names a file, so the held texture is
    // read directly and a file name is only looked up among the textures already cached.
    CCTexture2D* own = frame->getLoadedTexture();
    if (!own && !frame->getTextureFileName().empty()) {
      own = textures->textureForKey(frame->getTextureFileName().c_str());
    }
    if (own == texture) {
      m_spriteFrames->removeElement(element);
    }
  }
}

}  // namespace gx
