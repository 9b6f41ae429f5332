#pragma once

namespace gx {

/// Keypad event numbers (script constants).
enum {
  kTypeBackClicked = 1,
  kTypeMenuClicked = 2,
};

/// What wants the back and menu keys (layers with keypad handling on).
/// Every keypad delegate is also a `CCObject`, which its handler keeps alive.
class CCKeypadDelegate {
 public:
  virtual ~CCKeypadDelegate() {}
  virtual void backKeyClicked() {}
  virtual void menuKeyClicked() {}
};

}  // namespace gx
