#pragma once

#include <cstdint>

#include "engine/core/CCKeypadDelegate.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/platform/CCAccelerometerDelegate.h"

namespace gx {

class CCScriptHandlerEntry;
class CCTouchScriptHandlerEntry;

/// Touch modes of `setTouchMode`.
enum {
  kCCTouchesAllAtOnce = 0,
  kCCTouchesOneByOne = 1,
};

/// Event number a layer's touch handler receives for the back key, with the
/// view's top-left corner as its location.
constexpr int kCCLayerBackKeyTouchEvent = 5;

/// The node through which input reaches the game. A layer takes part in
/// touch dispatch, accelerometer readings and keypad keys while it runs and
/// the matching flag is on, and hands each of them to the script handlers
/// registered on it; a script touch handler's answer to a began touch is
/// the claim. Native code never decides what a touch means.
///
/// Placed by its lower-left corner, anchor in the middle, the window's size
/// once initialised. Main thread only.
class CCLayer : public CCNode,
                public CCTouchDelegate,
                public CCAccelerometerDelegate,
                public CCKeypadDelegate {
 public:
  /// A new initialised layer, autoreleased.
  static CCLayer* create();

  CCLayer();
  /// Releases the script touch, keypad and accelerometer entries.
  ~CCLayer() override;

  /// Content size := the director's window size; touch off. Returns true.
  virtual bool init();

  /// Whether the layer claims the touch: false while the layer is not
  /// visible; true for every touch when no script engine was installed at
  /// the layer's creation; otherwise whether the script touch handler
  /// answers non-zero (a layer without one claims nothing).
  bool touchBegan(CCTouch* touch, CCEvent* event) override;
  /// The later phases of a claimed touch, and the sets of touches of a
  /// standard registration, go to the script touch handler.
  void touchMoved(CCTouch* touch, CCEvent* event) override;
  void touchEnded(CCTouch* touch, CCEvent* event) override;
  void touchCancelled(CCTouch* touch, CCEvent* event) override;
  void touchesBegan(CCSet* touches, CCEvent* event) override;
  void touchesMoved(CCSet* touches, CCEvent* event) override;
  void touchesEnded(CCSet* touches, CCEvent* event) override;
  void touchesCancelled(CCSet* touches, CCEvent* event) override;
  /// The sample goes to the script accelerometer handler.
  void didAccelerate(CCAcceleration* acceleration) override;

  /// Registers with the director's touch dispatcher: a multi-touch script
  /// handler as a standard delegate at priority 0; a single-touch one as a
  /// targeted delegate with the handler's priority and swallowing; without
  /// a script handler, one-by-one mode as a swallowing targeted delegate at
  /// the layer's priority, otherwise a standard delegate at priority 0.
  virtual void registerWithTouchDispatcher();
  /// Replaces the script touch handler. The registration is not redone: it
  /// takes effect the next time the layer registers.
  virtual void registerScriptTouchHandler(int handler, bool isMultiTouches, int priority,
                                          bool swallowsTouches);
  virtual void unregisterScriptTouchHandler();
  void registerScriptKeypadHandler(int handler);
  void unregisterScriptKeypadHandler();
  void registerScriptAccelerateHandler(int handler);
  void unregisterScriptAccelerateHandler();

  virtual bool isTouchEnabled() const { return m_touchEnabled; }
  /// On a change: a running layer, or one whose enter is under way (a
  /// child's "enter" handler calls it), registers or leaves the touch
  /// dispatcher, so its exit takes away whatever it holds.
  virtual void setTouchEnabled(bool enabled);
  /// On a change, a touch-enabled layer registers again.
  virtual void setTouchMode(int mode);
  virtual int getTouchMode() const { return m_touchMode; }
  /// On a change, a touch-enabled layer registers again.
  virtual void setTouchPriority(int priority);
  virtual int getTouchPriority() const { return m_touchPriority; }
  virtual bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }
  /// On a change: a running or entering layer becomes the accelerometer's
  /// delegate, or stops being it (a layer that is not the delegate leaves
  /// it alone).
  virtual void setAccelerometerEnabled(bool enabled);
  /// Passed on only while the layer runs with its accelerometer on.
  virtual void setAccelerometerInterval(double interval);
  virtual bool isKeypadEnabled() const { return m_keypadEnabled; }
  /// On a change: a running or entering layer joins or leaves the keypad
  /// dispatcher; turned on in the layer's own "enter" as well as before it,
  /// the layer still has one registration, which its exit takes away.
  virtual void setKeypadEnabled(bool enabled);

  /// Accepted at most once in any 3 seconds of calendar time: the keypad
  /// handler gets `kTypeBackClicked`, then the touch handler gets
  /// `kCCLayerBackKeyTouchEvent` at the view's top-left corner.
  void backKeyClicked() override;
  /// The keypad handler gets `kTypeMenuClicked`.
  void menuKeyClicked() override;

  /// Registers touch (when enabled), enters, then takes the accelerometer
  /// and joins the keypad dispatcher (when enabled).
  void onEnter() override;
  /// Takes the accelerometer back (when enabled) from a layer that left.
  void onEnterTransitionDidFinish() override;
  /// Leaves the dispatchers and the accelerometer (when enabled), then exits.
  void onExit() override;

  CCTouchScriptHandlerEntry* getScriptTouchHandlerEntry() const { return m_scriptTouchHandlerEntry; }
  CCScriptHandlerEntry* getScriptKeypadHandlerEntry() const { return m_scriptKeypadHandlerEntry; }
  CCScriptHandlerEntry* getScriptAccelerateHandlerEntry() const {
    return m_scriptAccelerateHandlerEntry;
  }

 protected:
  bool m_touchEnabled = false;
  bool m_accelerometerEnabled = false;
  bool m_keypadEnabled = false;

 private:
  // Fires a touch event at the script touch handler; 0 without an engine.
  int fireTouchEvent(int eventType, CCTouch* touch);
  void fireTouchesEvent(int eventType, CCSet* touches);
  void fireKeypadEvent(int eventType);
  // Stops this layer's accelerometer readings, when it is the delegate.
  void leaveAccelerometer();

  CCTouchScriptHandlerEntry* m_scriptTouchHandlerEntry = nullptr;
  CCScriptHandlerEntry* m_scriptKeypadHandlerEntry = nullptr;
  CCScriptHandlerEntry* m_scriptAccelerateHandlerEntry = nullptr;
  int m_touchPriority = 0;
  int m_touchMode = kCCTouchesAllAtOnce;
  int64_t m_lastBackKeyTime = 0;
};

}  // namespace gx
