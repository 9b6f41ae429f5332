#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/StoreChannelSdk.h"

namespace gx {

/// The store channel SDK on Linux, where the channel is absent: it records
/// every call (by name, with its value; never the app key's value), shows
/// nothing and reaches no network. The update check answers "passed" on
/// the next frame, or "failed" when the device settings say so (logged, no
/// callback). Logout ends the login and gives the logged-off callback. The
/// login state is 1 after a login and 0 after a logout or a log-off.
///
/// The driver methods act as the channel's own screens would: they may be
/// called from any thread and call the delegate on that thread.
class FakeStoreChannelSdk : public StoreChannelSdk {
 public:
  /// The one fake, which `StoreChannelSdk::shared` returns.
  static FakeStoreChannelSdk* instance();

  void setAppId(int appId) override;
  void setAppKey(const std::string& appKey) override;
  void setConsoleLogging(bool on) override;
  void setLongConnection(bool on) override;
  void checkGameUpdate() override;
  void setLoginViewAfterLogout(bool on) override;
  void setDelegate(StoreChannelDelegate* delegate) override;
  void showLoginView() override;
  void showUserCenter() override;
  void logout() override;
  int loginState() const override { return m_loginState.load(); }
  void requestUserInfo() override;

  // Driver.

  /// The player logged in: the state becomes 1 and the delegate gets the token.
  void completeLogin(const std::string& token);
  /// The channel ended the session: the state becomes 0, logged-off callback.
  void logOff();
  void closePage(int code);
  void closeWebPage(int code);

  /// The calls made, in order, e.g. "setAppId 1234", "setAppKey",
  /// "checkGameUpdate".
  std::vector<std::string> calls() const;
  /// Whether the key handed over equals `key` (the key itself is not shown).
  bool appKeyEquals(const std::string& key) const;
  /// Back to a fresh SDK: no calls, no key, no delegate, logged out.
  void reset();

 private:
  FakeStoreChannelSdk() = default;
  void record(const std::string& call);

  mutable std::mutex m_mutex;
  std::vector<std::string> m_calls;
  std::string m_appKey;
  std::atomic<int> m_loginState{0};
  std::atomic<StoreChannelDelegate*> m_delegate{nullptr};
};

}  // namespace gx
