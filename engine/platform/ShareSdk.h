#pragma once

#include <string>

namespace gx {

/// One message for a share app.
struct ShareMessage {
  /// "text", "image" or "link".
  std::string kind;
  std::string text;
  std::string title;
  std::string description;
  std::string url;
  /// Encoded image bytes; empty for none.
  std::string thumbnail;
  std::string image;
  /// The service's destination number (chat, moments and the like).
  int scene = 0;
};

/// The share SDK of an outside app (the chat app, the microblog service):
/// app registration, the installed and API-supported tests, and sending a
/// message. Main thread only.
class ShareSdk {
 public:
  /// The chat app's SDK and the microblog service's SDK of this platform.
  static ShareSdk* chat();
  static ShareSdk* microblog();

  virtual ~ShareSdk() = default;
  virtual bool registerApp(const std::string& appId, const std::string& description) = 0;
  virtual void setDebugMode(bool on) = 0;
  virtual bool isAppInstalled() const = 0;
  virtual bool isApiSupported() const = 0;
  /// Hands the message to the app; false when it cannot.
  virtual bool sendRequest(const ShareMessage& message) = 0;
};

}  // namespace gx
