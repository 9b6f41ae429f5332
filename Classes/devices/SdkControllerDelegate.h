#pragma once

#include <string>

namespace gx {

class SdkController;

/// The scripts' front to the store channel bridge: forwards to the channel
/// build's controller, and answers the platform questions itself.
class SdkControllerDelegate {
 public:
  static SdkControllerDelegate* sharedSdkControllerDelegate();

  void initSdk();
  bool isLogined() const;
  void openLoginView() const;
  void openLoginViewByType(int type, int subType) const;
  void openPauseView() const;
  void openAccountView() const;
  void logout();
  void logoutEx();
  std::string getLoginUin() const;
  std::string getSessionId() const;
  std::string getDeviceId() const;
  /// "PP".
  std::string GetPlatformID() { return m_platformName; }
  void setAccessToken(const std::string& /*token*/) {}
  void QuitGame() {}
  void SetUserInfo(const std::string& /*info*/) {}
  void queryFriendList();
  void setSessionId(const std::string& sessionId);
  void setVivoSignature(const std::string& /*signature*/) {}
  std::string GetChannelByImsi() { return std::string(); }

 private:
  SdkControllerDelegate();
  SdkController* m_controller;
  std::string m_platformName = "PP";
};

}  // namespace gx
