#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/CCGeometry.h"

namespace gx {

class CCSet;
class CCTouch;
class EGLTouchDelegate;

/// Resolution policies of `setDesignResolutionSize` (script constants).
enum ResolutionPolicy {
  /// Each axis scaled on its own: the design area fills the frame.
  kResolutionExactFit = 0,
  /// One scale, the larger: the design area covers the frame, the overflow
  /// is cut off on two sides.
  kResolutionNoBorder = 1,
  /// One scale, the smaller: the whole design area shows, with borders.
  kResolutionShowAll = 2,
  kResolutionUnKnown = 3,
};

/// The engine's view of the screen: the drawable's frame size in pixels, the
/// design resolution in which the game is laid out, the resolution policy
/// that maps one onto the other and the resulting scales and viewport. It
/// converts GL viewport and scissor rectangles from design units to pixels,
/// and turns the platform's raw touches into `CCTouch` objects in design
/// units, each kept in one of five slots from touch-down to touch-up, which
/// it hands in sets to its touch delegate (the director's touch dispatcher).
/// The platform's GL view derives from it and supplies presenting, shutting
/// down and the keyboard.
///
/// After construction the sizes and the viewport are zero, both scales are
/// 1, the policy is `kResolutionUnKnown` and there is no touch delegate.
/// Main thread only.
class CCEGLViewProtocol {
 public:
  /// At most this many touches are tracked at once; further fingers are
  /// ignored for their whole life.
  static constexpr int kMaxTouches = 5;

  CCEGLViewProtocol();
  /// Releases the touches still down.
  virtual ~CCEGLViewProtocol();

  CCEGLViewProtocol(const CCEGLViewProtocol&) = delete;
  CCEGLViewProtocol& operator=(const CCEGLViewProtocol&) = delete;

  /// Stops presenting; the director calls it when it shuts down.
  virtual void end() = 0;
  /// Whether the platform view exists.
  virtual bool isReady() = 0;
  /// Presents the frame just drawn.
  virtual void swapBuffers() = 0;
  /// Shows or hides the keyboard (text fields attaching to or detaching
  /// from text input).
  virtual void setKeyboardVisible(bool visible) = 0;

  /// The drawable size in pixels.
  virtual const CCSize& getFrameSize() const;
  /// Sets both the frame size and the design resolution size.
  virtual void setFrameSize(float width, float height);
  /// The frame took a new size (a window resized during play): the design
  /// keeps its size and is fitted to the new frame with the policy in
  /// force, as `setDesignResolutionSize` fits it (scales, viewport, visible
  /// area and touches follow); without a policy the design follows the
  /// frame, as at creation. The same size changes nothing.
  void fitFrameSize(float width, float height);
  /// The part of the design area that is on screen: under no-border the
  /// frame divided by the scales, otherwise the design resolution size.
  virtual CCSize getVisibleSize() const;
  /// The design-unit position of the visible area's lower-left corner:
  /// under no-border the half of what is cut off, otherwise (0, 0).
  virtual CCPoint getVisibleOrigin() const;
  /// Stores the design resolution and derives the scales and the centred
  /// viewport from the policy (see `ResolutionPolicy`); then the director's
  /// window takes the design size and its GL defaults are applied again. A
  /// zero width or height changes nothing.
  virtual void setDesignResolutionSize(float width, float height, int policy);
  /// The layout size in design units.
  virtual const CCSize& getDesignResolutionSize() const;
  /// The receiver of touch sets; null drops every touch.
  virtual void setTouchDelegate(EGLTouchDelegate* delegate);
  /// glViewport of the rectangle given in design units:
  /// (x * scale x + viewport x, y * scale y + viewport y, w * scale x,
  /// h * scale y), each truncated toward zero.
  virtual void setViewPortInPoints(float x, float y, float w, float h);
  /// glScissor of the rectangle given in design units, as the viewport.
  virtual void setScissorInPoints(float x, float y, float w, float h);
  /// The GL scissor box back in design units.
  virtual CCRect getScissorBox();
  /// Whether GL_SCISSOR_TEST is enabled.
  virtual bool isScissorTestOn();
  /// Names the view (kept to 50 characters); null or empty changes nothing.
  virtual void setViewTitle(const char* name);

  /// The platform's touches of one event: `count` parallel entries of
  /// platform touch ids (pointer-sized, unique while the finger is down)
  /// and positions in frame pixels (origin top left).
  ///
  /// Began gives each new id the lowest free slot and a new `CCTouch`; an id
  /// already down, or a sixth finger, is skipped. Moved updates the tracked
  /// touches. Ended and cancelled update them, free their slots and hand
  /// them over (the delegate is called even when none was tracked). Each
  /// phase calls the delegate once with the set, never with an empty set
  /// for began and moved. Without a delegate no finger is taken up and only
  /// the slots of lifted fingers are freed. A position whose design point
  /// is not a finite number (a view without a size) is logged and never
  /// reaches a touch: a finger going down there is not taken up, a move
  /// there is skipped, and a lift there ends the touch where it last was.
  virtual void onTouchesBegan(int count, const intptr_t ids[], const float xs[], const float ys[]);
  virtual void onTouchesMoved(int count, const intptr_t ids[], const float xs[], const float ys[]);
  virtual void onTouchesEnded(int count, const intptr_t ids[], const float xs[], const float ys[]);
  virtual void onTouchesCancelled(int count, const intptr_t ids[], const float xs[], const float ys[]);

  /// The rectangle, in frame pixels, onto which the design area is mapped.
  const CCRect& getViewPortRect() const { return m_viewPortRect; }
  /// Design units to pixels, horizontally and vertically.
  float getScaleX() const { return m_scaleX; }
  float getScaleY() const { return m_scaleY; }
  int getResolutionPolicy() const { return m_resolutionPolicy; }
  const std::string& getViewName() const { return m_viewName; }

 protected:
  CCSize m_screenSize;
  CCSize m_designResolutionSize;
  CCRect m_viewPortRect;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  int m_resolutionPolicy = kResolutionUnKnown;

 private:
  // Ended and cancelled: updates the tracked touches of the event, frees
  // their slots and collects them into `touches`.
  void collectFinishedTouches(CCSet* touches, int count, const intptr_t ids[], const float xs[],
                              const float ys[]);
  // The design point (units, origin top left) of a frame-pixel position;
  // false with a log line naming the position when it is not finite.
  bool designPoint(float x, float y, CCPoint* point) const;
  // The slot of a platform id, or -1 when the id is not down.
  int slotOf(intptr_t id) const;

  EGLTouchDelegate* m_delegate = nullptr;
  std::string m_viewName;
  CCTouch* m_touches[kMaxTouches] = {};
  unsigned int m_indexBitsUsed = 0;
  std::unordered_map<intptr_t, int> m_touchSlots;
};

}  // namespace gx
