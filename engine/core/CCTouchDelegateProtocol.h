#pragma once

namespace gx {

class CCEvent;
class CCSet;
class CCTouch;

/// Everything that receives touches from the touch dispatcher. A targeted
/// delegate gets one touch at a time and claims a new one by answering true
/// from `touchBegan`; a standard delegate gets sets of touches. Every touch
/// delegate is also a `CCObject`, which its handler keeps alive. The event
/// is always null. By default nothing is claimed and nothing happens.
class CCTouchDelegate {
 public:
  virtual ~CCTouchDelegate() {}

  virtual bool touchBegan(CCTouch* /*touch*/, CCEvent* /*event*/) { return false; }
  virtual void touchMoved(CCTouch* /*touch*/, CCEvent* /*event*/) {}
  virtual void touchEnded(CCTouch* /*touch*/, CCEvent* /*event*/) {}
  virtual void touchCancelled(CCTouch* /*touch*/, CCEvent* /*event*/) {}

  virtual void touchesBegan(CCSet* /*touches*/, CCEvent* /*event*/) {}
  virtual void touchesMoved(CCSet* /*touches*/, CCEvent* /*event*/) {}
  virtual void touchesEnded(CCSet* /*touches*/, CCEvent* /*event*/) {}
  virtual void touchesCancelled(CCSet* /*touches*/, CCEvent* /*event*/) {}
};

/// What the GL view hands its touch sets to (the touch dispatcher).
class EGLTouchDelegate {
 public:
  virtual void touchesBegan(CCSet* touches, CCEvent* event) = 0;
  virtual void touchesMoved(CCSet* touches, CCEvent* event) = 0;
  virtual void touchesEnded(CCSet* touches, CCEvent* event) = 0;
  virtual void touchesCancelled(CCSet* touches, CCEvent* event) = 0;
  virtual ~EGLTouchDelegate() {}
};

}  // namespace gx
