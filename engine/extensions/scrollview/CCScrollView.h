#pragma once

#include <cstdint>

#include "engine/actions/CCActionTween.h"
#include "engine/core/CCGeometry.h"
#include "engine/nodes/CCLayer.h"
#include "engine/rendering/ccDrawTarget.h"

namespace gx {
class CCArray;
}

namespace gx::extension {

/// The axes a finger drags the content along.
enum CCScrollViewDirection {
  kCCScrollViewDirectionNone = -1,
  kCCScrollViewDirectionHorizontal = 0,
  kCCScrollViewDirectionVertical = 1,
  kCCScrollViewDirectionBoth = 2,
};

/// A clipped viewport onto a larger container node. One finger drags the
/// container, two pinch-zoom it; scripts move and zoom it with or without
/// animation. A lifted finger may fling the container on: the speed
/// estimated from the last touch samples falls by `flingBase` per second
/// for at most `flingDuration`, clamped to the scroll limits. The node's
/// script handler hears of scrolls (5), zooms (6), the end of an animated
/// scroll (7) and ends of touches, animated zooms and auto-scales (8).
///
/// The view keeps its container alive; a container that scripts took away
/// from it counts as absent (operations that need it log and do nothing).
class CCScrollView : public CCLayer, public CCActionTweenDelegate {
 public:
  CCScrollView() = default;
  ~CCScrollView() override;

  /// A 200 x 200 view over a new empty layer; null when it cannot be
  /// initialised. Autoreleased.
  static CCScrollView* create();
  /// A view of `viewSize` over `container` (null: a new empty layer).
  static CCScrollView* create(CCSize viewSize, CCNode* container = nullptr);

  bool init() override;
  bool initWithViewSize(CCSize size, CCNode* container);

  /// A targeted delegate at the layer's priority that does not swallow.
  void registerWithTouchDispatcher() override;
  /// Switching off also ends a drag and forgets the tracked touches.
  void setTouchEnabled(bool enabled) override;
  /// Becoming visible ends a drag in progress; the change then reaches the
  /// container and the nodes inside it.
  void onVisibleChanged(bool visible) override;

  /// Animated: over 0.55 s. Otherwise moves the container there, clamped to
  /// the limits unless bounceable; event 5.
  void setContentOffset(CCPoint offset, bool animated = false);
  /// The container's position.
  CCPoint getContentOffset();
  /// Eases the container there over `duration`: event 5 each frame, event 7
  /// at the end. A drag stops it; a container replaced or taken away ends
  /// it (event 7, in the next frame). A new animated scroll replaces one
  /// under way, which ends unheard: event 7 comes once, at the new one's end.
  void setContentOffsetInDuration(CCPoint offset, float duration);
  /// Ends an animated scroll: event 7.
  void stoppedAnimatedScroll(CCNode* node);
  /// The lower scroll limit: the view size less the scaled content size.
  CCPoint minContainerOffset();
  /// The upper scroll limit, scaled by the container's scale.
  CCPoint maxContainerOffset();
  void setMaxContainerOffset(CCPoint offset) { m_maxContainerOffset = offset; }
  /// The limits widened by a fifth of the view size (nothing clamps to
  /// them).
  void updateInset();

  float getZoomScale();
  /// Clamped to the scale range, about the view's centre (or the pinch's
  /// midpoint); event 6, then the offset correction (event 5).
  void setZoomScale(float scale);
  void setZoomScale(float scale, bool animated);
  /// Tweens the scale over `duration` (immediately when not positive);
  /// event 8 at the end. A new animated zoom replaces one under way: event 8
  /// comes once, at the new one's end.
  void setZoomScaleInDuration(float scale, float duration);
  void setScaleRange(float minScale, float maxScale);
  /// Eases the zoom back below the top of the range after a touch ends.
  void setAutoScale(bool autoScale) { m_autoScale = autoScale; }
  /// Receives the zoom tween ("zoomScale").
  void applyTweenValue(float value, const char* key) override;

  bool isDragging() const { return m_dragging; }
  bool isTouchMoved() const { return m_touchMoved; }
  bool isBounceable() const { return m_bounceable; }
  void setBounceable(bool bounceable) { m_bounceable = bounceable; }
  bool isClippingToBounds() const { return m_clippingToBounds; }
  void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
  bool isDeaccelerateable() const { return m_deaccelerateable; }
  void setDeaccelerateable(bool deaccelerateable) { m_deaccelerateable = deaccelerateable; }
  int getDirection() const { return m_direction; }
  virtual void setDirection(int direction) { m_direction = direction; }
  const CCSize& getViewSize() const { return m_viewSize; }
  /// Also the view's own content size; the limits are not recomputed.
  void setViewSize(CCSize size);
  /// The container's content size (then `updateInset`).
  void setContentSize(const CCSize& size) override;
  const CCSize& getContentSize() const override;
  /// The fling's fall per second and its longest run.
  void setAutoMoveParamEx(float base, float duration);
  /// Accepted for scripts; changes nothing.
  void setAutoMoveParam(float, float, float) {}

  CCNode* getContainer() const { return m_container; }
  /// Replaces the content: the view's children go, the node becomes the
  /// container (anchor (0, 0)). Null is refused with a log line.
  void setContainer(CCNode* container);
  /// The container joins the view; every other child joins the container.
  /// Each gets anchor (0, 0), placed by its anchor.
  void addChild(CCNode* child) override;
  void addChild(CCNode* child, int zOrder) override;
  void addChild(CCNode* child, int zOrder, int tag) override;
  /// Pauses (resumes) the container and its children.
  void pause(CCObject* sender);
  void resume(CCObject* sender);
  /// Whether the node's bounding box meets the visible part of the content.
  bool isNodeVisible(CCNode* node);

  /// The view's rectangle in world space, scaled by every ancestor.
  CCRect getViewRect();

 protected:
  // The visit draws the children, not re-sorted, clipped to the view
  // rectangle where the visit's own transform puts it, in the pixels of the
  // target being drawn, the window, a pass or a grid's capture (within any
  // clip already in force there, which is restored afterwards); an active
  // grid captures it under its ancestors.

  bool gridCoversAncestors() const override { return true; }
  void visitContents() override;
  /// Clipping to its bounds, the view shows its content only inside the
  /// view rectangle.
  bool clipsAway(const CCPoint& worldPoint) override;

 public:

  bool touchBegan(CCTouch* touch, CCEvent* event) override;
  void touchMoved(CCTouch* touch, CCEvent* event) override;
  void touchEnded(CCTouch* touch, CCEvent* event) override;
  void touchCancelled(CCTouch* touch, CCEvent* event) override;

 private:
  struct TouchSample {
    int64_t timeMs = 0;  // of the monotonic frame clock
    CCPoint point;
  };
  static constexpr int kTouchHistory = 12;

  // The container while it is still the view's child; otherwise null, with
  // a log line naming `operation` when one is given.
  CCNode* liveContainer(const char* operation = nullptr);
  void beforeDraw();
  void afterDraw();
  void recordTouchSample(CCPoint point);
  float estimateFlingVelocity(CCPoint* delta);
  void startFling();
  void stopScrolling();
  void deaccelerateScrolling(float dt);
  void performedAnimatedScroll(float dt);
  void autoScaleStep(float dt);
  // Event 8 once the zoom's tween has gone (run to its end or stopped).
  void performedAnimatedZoom(float dt);
  bool isInViewRect(CCTouch* touch);
  void clearDrag();

  int m_touchSampleCount = 0;
  TouchSample m_touchHistory[kTouchHistory];
  bool m_autoScale = false;
  bool m_autoScaleRunning = false;
  int m_direction = kCCScrollViewDirectionBoth;
  bool m_dragging = false;
  CCNode* m_container = nullptr;
  bool m_touchMoved = false;
  CCPoint m_maxInset;
  CCPoint m_minInset;
  bool m_bounceable = false;
  bool m_deaccelerateable = false;
  bool m_clippingToBounds = false;
  CCPoint m_touchPoint;
  float m_touchLength = 0;
  CCArray* m_touches = nullptr;
  CCSize m_viewSize;
  float m_minScale = 0;
  float m_maxScale = 0;
  CCPoint m_maxContainerOffset;
  float m_flingDuration = 2.0f;
  float m_flingElapsed = 0;
  float m_flingBase = 10.0f;
  float m_flingTimeOffset = 0;
  float m_flingSpeed = 0;
  CCPoint m_flingDirection;
  // The clip in force before this view's own, restored after drawing.
  ccScissorState m_previousScissor;
};

}  // namespace gx::extension
