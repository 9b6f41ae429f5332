#pragma once

#include "engine/core/CCObject.h"

namespace gx::extension {

/// A control's action: a member operation of the target's class taking the
/// sender and the single control event it was registered for. Member
/// operations of subclasses are passed with
/// `static_cast<CCControlHandler>(&Target::operation)`.
using CCControlHandler = void (CCObject::*)(CCObject* sender, int controlEvent);

/// One target-action pair for one control event. The target is not
/// retained: it must outlive the registration (native use only).
class CCInvocation : public CCObject {
 public:
  /// A new autoreleased invocation.
  static CCInvocation* create(CCObject* target, CCControlHandler action, int controlEvent);

  CCInvocation(CCObject* target, CCControlHandler action, int controlEvent)
      : m_action(action), m_target(target), m_controlEvent(controlEvent) {}

  virtual CCControlHandler getAction() { return m_action; }
  virtual CCObject* getTarget() { return m_target; }
  virtual int getControlEvent() { return m_controlEvent; }

  /// Calls the action on the target with (sender, control event); nothing
  /// when either is null.
  void invoke(CCObject* sender);

 private:
  CCControlHandler m_action;
  CCObject* m_target;
  int m_controlEvent;
};

}  // namespace gx::extension
