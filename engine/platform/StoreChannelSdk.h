#pragma once

#include <string>

namespace gx {

/// The callbacks of the store channel's account SDK. The SDK may call them
/// on any thread.
class StoreChannelDelegate {
 public:
  virtual ~StoreChannelDelegate() = default;
  virtual void channelLoginSucceeded(const std::string& token) = 0;
  virtual void channelLoggedOff() = 0;
  /// A channel page (login, user centre) was closed, with its code.
  virtual void channelPageClosed(int code) = 0;
  /// A channel web page was closed, with its code.
  virtual void channelWebPageClosed(int code) = 0;
  virtual void channelUpdateCheckPassed() = 0;
};

/// The store channel's account SDK: registration, settings, the game-update
/// check, the login view, the user centre, logout, the login state and the
/// user's data. Main thread only, except `loginState`.
class StoreChannelSdk {
 public:
  /// The SDK of this platform.
  static StoreChannelSdk* shared();

  virtual ~StoreChannelSdk() = default;
  virtual void setAppId(int appId) = 0;
  /// The app key is a secret: implementations never log it.
  virtual void setAppKey(const std::string& appKey) = 0;
  virtual void setConsoleLogging(bool on) = 0;
  virtual void setLongConnection(bool on) = 0;
  virtual void checkGameUpdate() = 0;
  virtual void setLoginViewAfterLogout(bool on) = 0;
  /// Not retained; null for none.
  virtual void setDelegate(StoreChannelDelegate* delegate) = 0;
  virtual void showLoginView() = 0;
  virtual void showUserCenter() = 0;
  virtual void logout() = 0;
  /// 1 while a user is logged in.
  virtual int loginState() const = 0;
  virtual void requestUserInfo() = 0;
};

}  // namespace gx
