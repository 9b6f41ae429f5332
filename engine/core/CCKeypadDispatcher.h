#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCArray;
class CCKeypadDelegate;

/// The delegates that want keypad keys, in the order of their addition.
/// This platform has no back or menu key: the dispatcher only records who
/// asked. Owned by the director. Main thread only.
class CCKeypadDispatcher : public CCObject {
 public:
  CCKeypadDispatcher();
  ~CCKeypadDispatcher() override;

  /// Appends a new handler for the delegate; nothing for null or for a
  /// delegate that has one already (a delegate is registered once, so one
  /// removal lets it go).
  void addDelegate(CCKeypadDelegate* delegate);
  /// Removes the delegate's handler; nothing for null or for a delegate
  /// without one.
  void removeDelegate(CCKeypadDelegate* delegate);

  /// The references of `object` (a delegate) that its handler holds: 0 or 1.
  unsigned int referencesTo(const CCObject* object) const;

  /// The handlers, in the order of their addition.
  CCArray* getHandlers() const { return m_delegates; }

 private:
  CCArray* m_delegates;
};

}  // namespace gx
