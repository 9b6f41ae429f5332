// The scroll view's touches: dragging, pinching, the touch samples and the
// fling they start, and the auto-scale after a touch.
#include <algorithm>
#include <cmath>

#include "engine/core/CCArray.h"
#include "engine/core/CCPointExtension.h"
#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/core/CCTouch.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/platform/ccFrameClock.h"

namespace gx::extension {

namespace {

// Event 8, two past the zoom event (6); 7 is the end of an animated scroll.
constexpr int kTouchEndEvent = kCCScrollDidScale + 2;
// Samples further apart than this end the window the speed is taken from.
constexpr double kSampleGapLimit = 0.08;
// Slower segments (points per second) end it too.
constexpr float kSegmentSpeedLimit = 100;
// A faster estimate is capped to this before the threshold below is tested.
constexpr float kFlingSpeedLimit = 10000;
constexpr float kFlingSpeedThreshold = 300;
// Counts the newest sample too, so a fling needs at least two segments.
constexpr int kFlingMinimumSamples = 3;
// The auto-scale starts, and goes on, while the zoom is no more than this below the top of the
// range.
constexpr float kAutoScaleMargin = 0.2f;
constexpr float kAutoScaleStep = 0.02f;

int64_t nowMs() {
  cc_timeval now;
  ccGetTimeOfDay(&now, nullptr);
  return now.tv_sec * 1000 + now.tv_usec / 1000;
}

}  // namespace

// The round trip through the container's space gives the touch in world space, the space
// getViewRect works in. Without a live container no touch counts as inside.
bool CCScrollView::isInViewRect(CCTouch* touch) {
  CCNode* container = liveContainer();
  if (!container) {
    return false;
  }
  const CCPoint world = container->convertToWorldSpace(container->convertTouchToNodeSpace(touch));
  return getViewRect().containsPoint(world) && isShownAt(world);
}

bool CCScrollView::touchBegan(CCTouch* touch, CCEvent* /*event*/) {
  if (!isVisible() || !isTouchEnabled()) {
    return false;
  }
  CCNode* container = liveContainer("touchBegan");
  // Once a drag has moved, further fingers are refused, so a pinch must begin before the first
  // finger moves. A third touch is accepted but matches neither branch below, and touchMoved does
  // nothing while three are held.
  if (!container || m_touches->count() >= 3 || m_touchMoved || !isInViewRect(touch)) {
    return false;
  }
  if (!m_touches->containsObject(touch)) {
    m_touches->addObject(touch);
  }
  if (m_touches->count() == 1) {
    m_touchPoint = convertTouchToNodeSpace(touch);
    m_touchMoved = false;
    // A fling still running sees this flag in its next frame and stops itself.
    m_dragging = true;
    m_touchLength = 0;
    m_touchSampleCount = 0;
    recordTouchSample(m_touchPoint);
  } else if (m_touches->count() == 2) {
    auto* first = static_cast<CCTouch*>(m_touches->objectAtIndex(0));
    auto* second = static_cast<CCTouch*>(m_touches->objectAtIndex(1));
    m_touchPoint = ccpMidpoint(convertTouchToNodeSpace(first), convertTouchToNodeSpace(second));
    // Measured in the container's space, unlike the midpoint, which is in the view's. touchMoved
    // multiplies by the current scale to undo the container's own zoom.
    m_touchLength =
        ccpDistance(container->convertTouchToNodeSpace(first), container->convertTouchToNodeSpace(second));
    m_dragging = false;
    stopScrolling();
  }
  return true;
}

void CCScrollView::touchMoved(CCTouch* touch, CCEvent* /*event*/) {
  if (!isVisible() || !isTouchEnabled() || !m_touches->containsObject(touch)) {
    return;
  }
  CCNode* container = liveContainer("touchMoved");
  if (!container) {
    return;
  }
  if (m_touches->count() == 1 && m_dragging) {
    const CCPoint point = convertTouchToNodeSpace(static_cast<CCTouch*>(m_touches->objectAtIndex(0)));
    CCPoint move = ccpSub(point, m_touchPoint);
    // The reference point advances even while the finger is outside the view, so the content does
    // not jump when the finger comes back in. Out there nothing scrolls and no sample is taken.
    m_touchMoved = true;
    m_touchPoint = point;
    if (!getViewRect().containsPoint(convertToWorldSpace(point))) {
      return;
    }
    if (m_direction == kCCScrollViewDirectionHorizontal) {
      move.y = 0;
    } else if (m_direction == kCCScrollViewDirectionVertical) {
      move.x = 0;
    }
    setContentOffset(ccpAdd(container->getPosition(), move));
    recordTouchSample(m_touchPoint);
  } else if (m_touches->count() == 2 && !m_dragging) {
    const float length =
        ccpDistance(container->convertTouchToNodeSpace(static_cast<CCTouch*>(m_touches->objectAtIndex(0))),
                    container->convertTouchToNodeSpace(static_cast<CCTouch*>(m_touches->objectAtIndex(1))));
    // Gives the starting scale times the growth of the finger distance. Starting at scale 2 with
    // fingers 100 apart, m_touchLength is 50; at 150 apart the length is 75, and 75 * 2 / 50 = 3.
    setZoomScale(length * container->getScale() / m_touchLength);
  }
}

void CCScrollView::touchEnded(CCTouch* touch, CCEvent* /*event*/) {
  if (!isVisible() || !isTouchEnabled()) {
    clearDrag();
    fireScriptNodeEvent(kTouchEndEvent);
    return;
  }
  if (m_touches->containsObject(touch)) {
    // Only the last finger of a moved drag can fling. When one finger of a pinch lifts, the other
    // does not drag, because m_dragging stays false.
    if (m_touches->count() == 1 && m_touchMoved && m_deaccelerateable) {
      // Repeats the last position with the time of lifting. A finger that rested over 80 ms first
      // leaves a gap that ends the window at one sample, so no fling starts.
      recordTouchSample(m_touchPoint);
      startFling();
    }
    m_touches->removeObject(touch);
  }
  if (m_touches->count() == 0) {
    m_dragging = false;
    m_touchMoved = false;
  }
  fireScriptNodeEvent(kTouchEndEvent);
  // Looked up after the event, since its script handler may have taken the container away.
  CCNode* container = liveContainer();
  if (m_autoScale && !m_autoScaleRunning && container &&
      static_cast<double>(container->getScale()) >= static_cast<double>(m_maxScale - kAutoScaleMargin)) {
    m_autoScaleRunning = true;
    schedule(static_cast<SEL_SCHEDULE>(&CCScrollView::autoScaleStep));
  }
}

// A cancelled touch never starts a fling, and while others are still held no event is sent.
void CCScrollView::touchCancelled(CCTouch* touch, CCEvent* /*event*/) {
  if (isVisible()) {
    m_touches->removeObject(touch);
    if (m_touches->count() > 0) {
      return;
    }
    m_dragging = false;
    m_touchMoved = false;
  } else {
    m_touches->removeAllObjects();
  }
  fireScriptNodeEvent(kTouchEndEvent);
}

// A ring of 12 slots: the count keeps growing, so the 13th sample overwrites slot 0.
void CCScrollView::recordTouchSample(CCPoint point) {
  const int n = m_touchSampleCount++;
  m_touchHistory[n % kTouchHistory] = {nowMs(), point};
}

// Walks back from the newest sample until a long gap or a slow segment, then divides the straight
// distance between the window's ends by its time. Points 0, 10, 20, 20 at 0, 16, 32 and 40 ms give
// 20 / 0.04 = 500 points per second. Returning 0 means no fling and leaves `delta` untouched.
float CCScrollView::estimateFlingVelocity(CCPoint* delta) {
  const int count = std::min(m_touchSampleCount, kTouchHistory);
  if (count == 0) {
    return 0;
  }
  const int newest = (m_touchSampleCount - 1) % kTouchHistory;
  const TouchSample& first = m_touchHistory[newest];
  const TouchSample* previous = &first;
  const TouchSample* oldest = &first;
  int accepted = 1;
  for (int k = 1; k < count; ++k) {
    // Adding kTouchHistory keeps the index from going negative: newest 0 and k 1 give slot 11.
    const TouchSample& sample = m_touchHistory[(newest - k + kTouchHistory) % kTouchHistory];
    const double gap = static_cast<double>(previous->timeMs - sample.timeMs) / 1000.0;
    if (gap > kSampleGapLimit) {
      break;
    }
    // The first segment is exempt because the lifting sample repeats the last point and would look
    // like a stop. Samples of the same millisecond are accepted without a division by zero.
    if (accepted > 1 && gap > 0) {
      const float speed = ccpDistance(sample.point, previous->point) / static_cast<float>(gap);
      if (speed <= kSegmentSpeedLimit) {
        break;
      }
    }
    ++accepted;
    oldest = &sample;
    previous = &sample;
  }
  const float span = static_cast<float>(first.timeMs - oldest->timeMs) / 1000.0f;
  if (span <= 0 || accepted < kFlingMinimumSamples) {
    return 0;
  }
  float speed = ccpDistance(first.point, oldest->point) / span;
  speed = std::min(speed, kFlingSpeedLimit);
  if (speed < kFlingSpeedThreshold) {
    return 0;
  }
  *delta = ccpSub(first.point, oldest->point);
  return speed;
}

void CCScrollView::startFling() {
  CCPoint delta;
  const float speed = estimateFlingVelocity(&delta);
  // Whatever was moving the content ends here, even when the new speed is too low for a fling.
  unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::deaccelerateScrolling));
  unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::performedAnimatedScroll));
  if (speed == 0) {
    return;
  }
  m_flingElapsed = 0;
  m_flingSpeed = speed;
  m_flingDirection = ccpNormalize(delta);
  const float base = 1.0f / m_flingBase;
  // Chosen so that (1 / base) to this power equals the starting speed. With base 10 and speed 1000
  // it is -3: 0.1^-3 = 1000, and one second later 0.1^-2 = 100.
  m_flingTimeOffset = static_cast<float>(std::log10(static_cast<double>(speed)) / std::log10(static_cast<double>(base)));
  schedule(static_cast<SEL_SCHEDULE>(&CCScrollView::deaccelerateScrolling));
}

void CCScrollView::stopScrolling() {
  unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::deaccelerateScrolling));
  unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::performedAnimatedScroll));
  if (m_container) {
    // Stops every action on the container, not just a scroll's own.
    m_container->stopAllActions();
  }
  m_touchSampleCount = 0;
}

void CCScrollView::deaccelerateScrolling(float dt) {
  CCNode* container = liveContainer();
  if (m_dragging || !container) {
    stopScrolling();
    return;
  }
  // Time played backwards (a negative time scale) holds the fling where it
  // is: counted back, its speed would grow tenfold each second.
  dt = std::max(dt, 0.0f);
  m_flingElapsed += dt;
  // Uses the speed at the end of the frame: from 1000 with base 10 and dt 0.1, 0.1^-2.9 is about
  // 794, a step of about 79 points.
  const float step = std::max(0.0f, std::pow(1.0f / m_flingBase, m_flingElapsed + m_flingTimeOffset) * dt);
  CCPoint position = ccpAdd(container->getPosition(), ccpMult(m_flingDirection, step));
  const CCPoint low = minContainerOffset();
  const CCPoint high = maxContainerOffset();
  // The lower limit wins when the two cross. Content 100 wide in a view of 200 has low 100 and, by
  // default, high 0, so it rests at 100.
  position.x = std::max(low.x, std::min(position.x, high.x));
  position.y = std::max(low.y, std::min(position.y, high.y));
  container->setPosition(position);
  if (m_flingElapsed >= m_flingDuration) {
    stopScrolling();
    m_flingElapsed = 0;
  }
  fireScriptNodeEvent(kCCScrollDidScroll);
}

void CCScrollView::autoScaleStep(float dt) {
  // A step a frame, but none while time is played backwards: the zoom holds
  // as the fling does.
  if (dt < 0) {
    return;
  }
  CCNode* container = liveContainer();
  // The same bound that touchEnded starts from. With a top of 2, the zoom falls by 0.02 a frame
  // until it is under 1.8; clearing the flag then lets a later touch start it again.
  if (!container || container->getScale() < m_maxScale - kAutoScaleMargin) {
    unschedule(static_cast<SEL_SCHEDULE>(&CCScrollView::autoScaleStep));
    m_autoScaleRunning = false;
    fireScriptNodeEvent(kTouchEndEvent);
    return;
  }
  setZoomScale(container->getScale() - kAutoScaleStep);
}

}  // namespace gx::extension
