/*
 * Builds reference-counted animations out of a list of frames and keeps the sum of their delay
 * units. Both initialisers install their list through `setFrames`, which retains it and recounts
 * the sum, while `addSpriteFrame` appends to the list and raises the sum itself. Code that changes
 * the list in place must keep that sum in step or call `setFrames` again. The factories return
 * autoreleased objects, so a caller that keeps one must retain it.
 */
#include "engine/rendering/CCAnimation.h"

#include "engine/core/CCArray.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCAnimationFrame.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx {

CCAnimation::~CCAnimation() {
  if (m_frames) {
    m_frames->release();
  }
}

CCAnimation* CCAnimation::create() {
  auto* animation = new CCAnimation();
  animation->init();
  animation->autorelease();
  return animation;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* spriteFrames, float delayPerUnit) {
  auto* animation = new CCAnimation();
  animation->initWithSpriteFrames(spriteFrames, delayPerUnit);
  animation->autorelease();
  return animation;
}

CCAnimation* CCAnimation::create(CCArray* animationFrames, float delayPerUnit,
                                 unsigned int loops) {
  auto* animation = new CCAnimation();
  animation->initWithAnimationFrames(animationFrames, delayPerUnit, loops);
  animation->autorelease();
  return animation;
}

bool CCAnimation::init() { return initWithSpriteFrames(nullptr, 0); }

bool CCAnimation::initWithSpriteFrames(CCArray* spriteFrames, float delayPerUnit) {
  m_loops = 1;
  m_delayPerUnit = delayPerUnit;
  // Starts from an empty list and a sum of zero, so initialising again drops the old frames; three
  // sprite frames then give a sum of 3.
  setFrames(CCArray::create());
  if (spriteFrames) {
    for (unsigned int i = 0; i < spriteFrames->count(); ++i) {
      auto* spriteFrame = static_cast<CCSpriteFrame*>(spriteFrames->objectAtIndex(i));
      // A null element ends the list, and the frames already added stay. The cast above is
      // unchecked, so the array must hold sprite frames only.
      if (!spriteFrame) {
        break;
      }
      addSpriteFrame(spriteFrame);
    }
  }
  return true;
}

bool CCAnimation::initWithAnimationFrames(CCArray* animationFrames, float delayPerUnit,
                                          unsigned int loops) {
  m_delayPerUnit = delayPerUnit;
  m_loops = loops;
  // Frames are copied so that this animation does not share its frame objects with the caller's
  // list, which `copyWithZone` relies on.
  CCArray* copies = CCArray::create();
  if (animationFrames) {
    for (unsigned int i = 0; i < animationFrames->count(); ++i) {
      auto* frame = dynamic_cast<CCAnimationFrame*>(animationFrames->objectAtIndex(i));
      if (!frame) {
        CCLog("CCAnimation: element %u of the frames is not an animation frame; left out", i);
        continue;
      }
      CCObject* copy = frame->copy();
      copies->addObject(copy);
      // The array holds its own reference; this drops the one that came with the copy.
      copy->release();
    }
  }
  // Installed only once filled, since the delay units are summed at this point.
  setFrames(copies);
  return true;
}

CCObject* CCAnimation::copyWithZone(CCZone* zone) {
  // A zone may bring an object already allocated, which is then filled in place. The result is not
  // autoreleased: the caller owns it.
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCAnimation*>(zone->m_pCopyObject)
                                           : new CCAnimation();
  copy->initWithAnimationFrames(m_frames, m_delayPerUnit, m_loops);
  // The initialiser does not take this flag, so it is carried over separately.
  copy->setRestoreOriginalFrame(m_restoreOriginalFrame);
  return copy;
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* spriteFrame) {
  auto* frame = new CCAnimationFrame();
  frame->initWithSpriteFrame(spriteFrame, 1, nullptr);
  // The list is missing after `setFrames(nullptr)`. It must be created before the sum is raised,
  // because `setFrames` resets the sum.
  if (!m_frames) {
    setFrames(CCArray::create());
  }
  m_frames->addObject(frame);
  frame->release();
  // Matches the one delay unit given to the frame above.
  m_totalDelayUnits += 1;
}

void CCAnimation::addSpriteFrameWithFileName(const char* fileName) {
  CCTexture2D* texture =
      fileName ? CCTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
  if (!texture) {
    CCLog("CCAnimation::addSpriteFrameWithFileName: no image \"%s\"; no frame added",
          fileName ? fileName : "(null)");
    return;
  }
  CCRect rect;
  rect.size = texture->getContentSize();
  addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect) {
  addSpriteFrame(CCSpriteFrame::createWithTexture(texture, rect));
}

void CCAnimation::setFrames(CCArray* frames) {
  // The new list is retained before the old one is released, in case the old one held its last
  // reference.
  if (frames != m_frames) {
    if (frames) {
      frames->retain();
    }
    if (m_frames) {
      m_frames->release();
    }
    m_frames = frames;
  }
  // Recounted even when the same list is passed. Frames of 1, 2 and 1 units give 4; elements that
  // are not animation frames add nothing.
  m_totalDelayUnits = 0;
  if (m_frames) {
    for (unsigned int i = 0; i < m_frames->count(); ++i) {
      if (auto* frame = dynamic_cast<CCAnimationFrame*>(m_frames->objectAtIndex(i))) {
        m_totalDelayUnits += frame->getDelayUnits();
      }
    }
  }
}

}  // namespace gx
