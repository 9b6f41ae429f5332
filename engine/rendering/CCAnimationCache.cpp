/*
 * Keeps animations in a dictionary by name and builds them from property lists. A list read from a
 * file passes through addAnimationsWithDictionary, which loads the sprite sheets it names before
 * parsing, because both parsers look sprite frames up by name in the shared frame cache. The
 * format number then picks a parser, which wraps the frames it finds in an array, makes an
 * animation from that array and stores it through addAnimation. Parsed animations go to the shared
 * cache, so calling the loader on a separately built cache leaves that one unchanged.
 */
#include "engine/rendering/CCAnimationCache.h"

#include <string>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCAnimationFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"

namespace gx {
namespace {

CCAnimationCache* s_sharedAnimationCache = nullptr;

/// The text of a CCString element, or null for anything else.
const char* textOf(CCObject* object) {
  // The cast gives null for a null object as well as for another type, so callers can pass an
  // unchecked element.
  auto* string = dynamic_cast<CCString*>(object);
  return string ? string->getCString() : nullptr;
}

/// The seconds an animation entry gives under `key`. A missing key reads 0,
/// so that every frame takes no time, and is logged naming the entry.
float delayOf(CCDictionary* data, const char* key, const std::string& name) {
  // The presence test is separate because the value lookup below is dereferenced unchecked and so
  // cannot signal a missing key.
  if (!data->objectForKey(key)) {
    CCLog("CCAnimationCache: animation \"%s\" has no \"%s\"; its frames take no time",
          name.c_str(), key);
  }
  return data->valueForKey(key)->floatValue();
}

}  // namespace

CCAnimationCache::CCAnimationCache() : m_animations(new CCDictionary()) {}

CCAnimationCache::~CCAnimationCache() { m_animations->release(); }

CCAnimationCache* CCAnimationCache::sharedAnimationCache() {
  if (!s_sharedAnimationCache) {
    s_sharedAnimationCache = new CCAnimationCache();
  }
  return s_sharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache() {
  if (s_sharedAnimationCache) {
    // Drops only the reference taken at creation: whoever retained the old cache keeps it alive,
    // while sharedAnimationCache starts an empty one.
    s_sharedAnimationCache->release();
    s_sharedAnimationCache = nullptr;
  }
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name) {
  if (animation && name) {
    m_animations->setObject(animation, name);
  }
}

void CCAnimationCache::removeAnimationByName(const char* name) {
  if (name) {
    m_animations->removeObjectForKey(name);
  }
}

CCAnimation* CCAnimationCache::animationByName(const char* name) {
  // The unchecked cast holds because addAnimation is the only place that puts objects into the
  // dictionary. The caller gets no reference of its own and must retain the animation to keep it
  // past a removal or replacement.
  return name ? static_cast<CCAnimation*>(m_animations->objectForKey(name)) : nullptr;
}

void CCAnimationCache::addAnimationsWithDictionary(CCDictionary* dictionary) {
  auto* animations =
      dictionary ? dynamic_cast<CCDictionary*>(dictionary->objectForKey("animations")) : nullptr;
  if (!animations) {
    return;
  }
  // Stays 1 only when the list has no "properties" dictionary; otherwise the "format" entry
  // decides.
  int version = 1;
  if (auto* properties = dynamic_cast<CCDictionary*>(dictionary->objectForKey("properties"))) {
    version = properties->valueForKey("format")->intValue();
    if (auto* sheets = dynamic_cast<CCArray*>(properties->objectForKey("spritesheets"))) {
      for (unsigned int i = 0; i < sheets->count(); ++i) {
        if (const char* sheet = textOf(sheets->objectAtIndex(i))) {
          // The sheet name is passed on as the list writes it, not joined to the list's own
          // folder.
          CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet);
        }
      }
    }
  }
  // The shared cache receives them, whichever cache reads the list.
  if (version == 1) {
    // A format other than 1 or 2 adds no animation, though its sheets have been loaded by now.
    sharedAnimationCache()->parseVersion1(animations);
  } else if (version == 2) {
    sharedAnimationCache()->parseVersion2(animations);
  }
}

void CCAnimationCache::addAnimationsWithFile(const char* plist) {
  if (!plist) {
    return;
  }
  const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
  CCDictionary* dictionary = CCDictionary::newWithContentsOfFile(fullPath);
  addAnimationsWithDictionary(dictionary);
  // Dropping the parsed list leaves the animations intact, since their frames hold their own
  // references to what they use.
  dictionary->release();
}

void CCAnimationCache::parseVersion1(CCDictionary* animations) {
  CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
  for (CCDictElement* element : *animations) {
    auto* data = dynamic_cast<CCDictionary*>(element->getObject());
    auto* names = data ? dynamic_cast<CCArray*>(data->objectForKey("frames")) : nullptr;
    if (!names) {
      continue;
    }
    CCArray* frames = CCArray::createWithCapacity(names->count());
    for (unsigned int i = 0; i < names->count(); ++i) {
      CCObject* name = names->objectAtIndex(i);
      // A null element ends the frame list, whereas an unknown name below drops just that frame.
      if (!name) {
        break;
      }
      if (CCSpriteFrame* spriteFrame = frameCache->spriteFrameByName(textOf(name))) {
        auto* frame = new CCAnimationFrame();
        // With one unit per frame, "delay" is the seconds per frame: four frames at 0.2 last 0.8
        // seconds.
        frame->initWithSpriteFrame(spriteFrame, 1, nullptr);
        frames->addObject(frame);
        frame->release();
      }
    }
    // Tested before delayOf, so an entry that is dropped does not also log a missing delay.
    if (frames->count() == 0) {
      continue;
    }
    CCAnimation* animation =
        CCAnimation::create(frames, delayOf(data, "delay", element->getStrKey()), 1);
    addAnimation(animation, element->getStrKey().c_str());
  }
}

void CCAnimationCache::parseVersion2(CCDictionary* animations) {
  CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();
  for (CCDictElement* element : *animations) {
    auto* data = dynamic_cast<CCDictionary*>(element->getObject());
    if (!data) {
      continue;
    }
    CCString* loopsText = data->valueForKey("loops");
    // The text length tells a missing "loops" from a written 0: no text gives 1, while "0" stays
    // 0.
    const unsigned int loops =
        loopsText->length() == 0 ? 1 : static_cast<unsigned int>(loopsText->intValue());
    const bool restoreOriginalFrame = data->valueForKey("restoreOriginalFrame")->boolValue();
    auto* entries = dynamic_cast<CCArray*>(data->objectForKey("frames"));
    if (!entries) {
      continue;
    }
    CCArray* frames = CCArray::createWithCapacity(entries->count());
    for (unsigned int i = 0; i < entries->count(); ++i) {
      CCObject* object = entries->objectAtIndex(i);
      if (!object) {
        break;
      }
      auto* entry = dynamic_cast<CCDictionary*>(object);
      CCSpriteFrame* spriteFrame =
          entry ? frameCache->spriteFrameByName(entry->valueForKey("spriteframe")->getCString())
                : nullptr;
      if (!spriteFrame) {
        continue;
      }
      auto* frame = new CCAnimationFrame();
      // Units weight the frames against each other: units 1, 2 and 1 with a "delayPerUnit" of 0.1
      // last 0.4 seconds. A "notification" that is absent or not a dictionary becomes null user
      // info.
      frame->initWithSpriteFrame(spriteFrame, entry->valueForKey("delayUnits")->floatValue(),
                                 dynamic_cast<CCDictionary*>(entry->objectForKey("notification")));
      frames->addObject(frame);
      frame->release();
    }
    // An animation without frames would last no time units: an animate
    // action could not divide its duration among them.
    if (frames->count() == 0) {
      continue;
    }
    CCAnimation* animation =
        CCAnimation::create(frames, delayOf(data, "delayPerUnit", element->getStrKey()), loops);
    // Set afterwards because create takes no restore flag.
    animation->setRestoreOriginalFrame(restoreOriginalFrame);
    addAnimation(animation, element->getStrKey().c_str());
  }
}

}  // namespace gx
