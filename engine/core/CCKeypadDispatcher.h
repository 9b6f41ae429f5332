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

  /// Appends a new handler for the delegate (a delegate added twice has two
  /// handlers); nothing for null.
  void addDelegate(CCKeypadDelegate* delegate);
  /// Removes the first handler of the delegate; nothing for null or for a
  /// delegate without one.
  void removeDelegate(CCKeypadDelegate* delegate);

  /// The references of `object` (a delegate) that its handlers hold: one
  /// each.
  unsigned int referencesTo(const CCObject* object) const;

  /// The handlers, in the order of their addition.
  CCArray* getHandlers() const { return m_delegates; }

 private:
  CCArray* m_delegates;
};

}  // namespace gx
