#pragma once

#include "Classes/devices/SdkController.h"

namespace gx {

/// The bridge of this build's store channel. The channel is configured once
/// per process: the first `initSdk` registers the app id and key (the key
/// read from the file the device settings name), switches console logging
/// off and the long-lived connection on, starts the game-update check (whose
/// passing shows the login view) and makes `ViewController` the SDK's
/// delegate; later calls, before or after a login, do nothing.
class PPSdkController : public SdkController {
 public:
  static PPSdkController* sharedPPSdkController();

  void initSdk() override;
  /// The channel SDK's login state is 1.
  bool isLogined() override;
  void openPauseView() override {}
  /// The token of the last login; empty before one and after a logout or a
  /// log-off.
  std::string getSessionId() override;
  std::string getLoginUin() override { return std::string(); }
  void showLoginView() override;
  void openAccountView() override;
  void openLoginView() override;
  /// Logs out of the channel and forgets the session token.
  void logout() override;
  void logoutEx() override;
  void addNotificationObservers() override {}
  /// Nothing observes the notification centre in this build.
  void removeNotificationObservers() override {}
  void onChannelEvent() override {}
  void queryFriendList() override {}
  void setSessionId(std::string /*sessionId*/) override {}
  std::string getPlatformCode() override { return "pb"; }
  std::string getChannelName() override { return "25pp"; }

  /// The login callback's part: the init is over and a user logged in.
  void didLogin();
  bool isLoggedIn() const { return m_loggedIn; }
  bool isInitStarted() const { return m_initStarted; }
  /// Back to a fresh process's state (tests).
  void reset();

 private:
  PPSdkController() = default;
  bool m_loggedIn = false;
  bool m_initStarted = false;
};

}  // namespace gx
