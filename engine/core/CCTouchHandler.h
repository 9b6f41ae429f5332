#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCSet;
class CCTouchDelegate;

/// A touch delegate registered with the touch dispatcher, with its priority
/// (lower values are served first). The handler keeps its delegate alive
/// through the delegate's `CCObject` side for as long as it lives.
class CCTouchHandler : public CCObject {
 public:
  /// Releases the delegate.
  ~CCTouchHandler() override;

  /// Stores and retains the delegate, stores the priority; returns true.
  virtual bool initHandler(CCTouchDelegate* delegate, int priority);

  CCTouchDelegate* getDelegate() const { return m_delegate; }
  int getPriority() const { return m_priority; }
  void setPriority(int priority) { m_priority = priority; }

 protected:
  CCTouchHandler() = default;

 private:
  CCTouchDelegate* m_delegate = nullptr;
  int m_priority = 0;
};

/// A handler whose delegate receives sets of touches.
class CCStandardTouchHandler : public CCTouchHandler {
 public:
  /// A new initialised handler, autoreleased.
  static CCStandardTouchHandler* create(CCTouchDelegate* delegate, int priority);
};

/// A handler whose delegate is offered each new touch alone and receives the
/// later phases of the touches it claimed.
class CCTargetedTouchHandler : public CCTouchHandler {
 public:
  /// A new initialised handler with an empty claimed set, autoreleased.
  static CCTargetedTouchHandler* create(CCTouchDelegate* delegate, int priority, bool swallowsTouches);
  /// Releases the claimed set.
  ~CCTargetedTouchHandler() override;

  /// Whether a claimed touch is withheld from every handler after this one.
  bool isSwallowsTouches() const { return m_swallowsTouches; }
  void setSwallowsTouches(bool swallowsTouches) { m_swallowsTouches = swallowsTouches; }
  /// The touches claimed that have not yet ended or been cancelled.
  CCSet* getClaimedTouches() const { return m_claimedTouches; }

 private:
  CCTargetedTouchHandler();

  bool m_swallowsTouches = false;
  CCSet* m_claimedTouches;
};

}  // namespace gx
