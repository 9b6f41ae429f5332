#pragma once

#include <string>

#include "engine/platform/StoreChannelSdk.h"

namespace gx {

/// The store channel SDK's delegate. The SDK may call back on any thread, so
/// each callback's work is posted to the main-thread queue and runs in the
/// next frame: a login keeps the token (at most 32 characters), asks for the
/// user's data, marks the bridge logged in and calls the script global
/// SdkLoginSuccessfully; a log-off forgets the token and calls
/// SdkLoginFail; a closed page or web page logs its code and calls
/// LeaveSdkPlatform; a passed update check shows the login view. Each
/// global is called only when the game defines it (see ScriptCallback.h).
class ViewController : public StoreChannelDelegate {
 public:
  static constexpr size_t kTokenLength = 32;

  static ViewController* instance();

  /// The token of the last login; empty before one and after a logout.
  const std::string& getToken() const { return m_token; }
  void clearToken() { m_token.clear(); }

  void channelLoginSucceeded(const std::string& token) override;
  void channelLoggedOff() override;
  void channelPageClosed(int code) override;
  void channelWebPageClosed(int code) override;
  void channelUpdateCheckPassed() override;

 private:
  ViewController() = default;
  std::string m_token;
};

}  // namespace gx
