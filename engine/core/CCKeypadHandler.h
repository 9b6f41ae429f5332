#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCKeypadDelegate;

/// A keypad delegate registered with the keypad dispatcher; it keeps the
/// delegate alive through the delegate's `CCObject` side while it lives.
class CCKeypadHandler : public CCObject {
 public:
  /// A new handler for the delegate, autoreleased.
  static CCKeypadHandler* create(CCKeypadDelegate* delegate);
  /// Releases the delegate.
  ~CCKeypadHandler() override;

  /// Stores and retains the delegate; returns true.
  virtual bool initHandler(CCKeypadDelegate* delegate);
  CCKeypadDelegate* getDelegate() const { return m_delegate; }

 private:
  CCKeypadHandler() = default;

  CCKeypadDelegate* m_delegate = nullptr;
};

}  // namespace gx
