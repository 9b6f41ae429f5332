#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

namespace gx::test {

/// The loopback test server (loopback_server.py) in a child process, with
/// its certificates in a temporary folder: plain HTTP, HTTPS with a
/// certificate of the test authority (`caFile`) for 127.0.0.1, and HTTPS
/// with a self-signed certificate. Tests script the answers per path and
/// read back the requests it recorded.
class LoopbackServer {
 public:
  /// One server for the whole test run, started on first use.
  static LoopbackServer& shared();

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool running() const { return m_pid > 0 && m_https != 0; }
  std::string httpUrl(const std::string& path) const;
  std::string httpsUrl(const std::string& path) const;
  std::string untrustedUrl(const std::string& path) const;
  std::string caFile() const { return m_folder / "ca.pem"; }

  /// Replaces the whole script: path → {"status", "headers", "body" or
  /// "body_hex", "delay", "redirect"}; forgets the recorded requests.
  void script(const Json::Value& paths);
  /// The requests recorded since the last `script`, in arrival order.
  std::vector<Json::Value> requests() const;
  /// A recorded body, decoded from its hexadecimal form.
  static std::string body(const Json::Value& request);

 private:
  TemporaryFolder m_folder;
  int m_pid = -1;
  int m_stdin = -1;
  int m_http = 0;
  int m_https = 0;
  int m_untrusted = 0;
};

}  // namespace gx::test
