#pragma once

#include <string>
#include <vector>

namespace gx {

class AlertView;

/// Told which button of an alert the player pressed.
class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(int index) = 0;
};

/// Alert views on Linux: an alert is shown through the message box (a log
/// line, and a box in a window) and stays open as a record until the player
/// closes its box, which presses its first button, or until the test driver
/// presses one of its buttons. Headless, or when its box could not be shown,
/// there is no box to close: the record stays for the test driver and no
/// button is pressed. Main thread only.
class AlertView {
 public:
  struct Record {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    AlertViewDelegate* delegate = nullptr;
    unsigned long id = 0;  // tells the record's box from others
  };

  /// Shows an alert; the delegate (not owned, may be null) hears the press.
  static void show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                   AlertViewDelegate* delegate);
  /// The alerts open, oldest first.
  static const std::vector<Record>& openAlerts();
  /// Test driver: presses button `index` of open alert `alert`, which
  /// closes; false when there is no such alert or button.
  static bool pressButton(size_t alert, int index);
  /// A delegate going away: its open alerts stay, telling nobody.
  static void forgetDelegate(AlertViewDelegate* delegate);
  /// Closes every alert without telling anyone.
  static void clear();

 private:
  static void boxClosed(unsigned long id);
};

}  // namespace gx
