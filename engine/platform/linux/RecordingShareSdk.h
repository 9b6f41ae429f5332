#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ShareSdk.h"

namespace gx {

/// A share SDK on Linux, where the share apps are absent: it records each
/// registration and each message sent, in memory and in the spool folder
/// "share-spool" under Caches (per message "<service>-<n>.json" with the
/// kind, texts, url, scene and byte counts, plus "<service>-<n>-thumb.bin"
/// and "<service>-<n>-image.bin" for the bytes it carries), and logs what
/// the app would have shown. Installed and API-supported answer from the
/// device settings.
class RecordingShareSdk : public ShareSdk {
 public:
  /// "chat" or "microblog".
  static RecordingShareSdk* instance(const std::string& service);

  bool registerApp(const std::string& appId, const std::string& description) override;
  void setDebugMode(bool on) override { m_debugMode = on; }
  bool isAppInstalled() const override;
  bool isApiSupported() const override;
  bool sendRequest(const ShareMessage& message) override;

  const std::vector<std::pair<std::string, std::string>>& registrations() const { return m_registrations; }
  const std::vector<ShareMessage>& sent() const { return m_sent; }
  bool debugMode() const { return m_debugMode; }
  /// The spool folder's full path.
  static std::string spoolDirectory();
  /// Forgets the registrations and messages recorded (the spool files and
  /// the debug mode stay).
  void reset();

 private:
  explicit RecordingShareSdk(std::string service) : m_service(std::move(service)) {}
  void spool(const ShareMessage& message, size_t number) const;

  std::string m_service;
  std::vector<std::pair<std::string, std::string>> m_registrations;
  std::vector<ShareMessage> m_sent;
  bool m_debugMode = false;
};

}  // namespace gx
