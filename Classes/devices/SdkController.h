#pragma once

#include <string>

namespace gx {

/// The game's account bridge to a store channel: one implementation per
/// channel build. Strings are UTF-8.
class SdkController {
 public:
  virtual ~SdkController() = default;
  virtual void initSdk() = 0;
  virtual bool isLogined() = 0;
  virtual void openPauseView() = 0;
  virtual std::string getSessionId() = 0;
  virtual std::string getLoginUin() = 0;
  virtual void showLoginView() = 0;
  virtual void openAccountView() = 0;
  virtual void openLoginView() = 0;
  virtual void openLoginViewByType(int /*type*/, int /*subType*/) {}
  virtual void logout() = 0;
  virtual void logoutEx() = 0;
  virtual std::string getDeviceId() { return std::string(); }
  virtual void addNotificationObservers() = 0;
  virtual void removeNotificationObservers() = 0;
  virtual void onChannelEvent() = 0;
  virtual void queryFriendList() = 0;
  virtual void setSessionId(std::string sessionId) = 0;
  virtual std::string getPlatformCode() = 0;
  virtual std::string getChannelName() = 0;
};

}  // namespace gx
