/*
 * Test base that points the SDK's game centre calls at a local HTTPS server and its stored files
 * at a temporary folder. Setup starts from the general SDK fixture and then overrides the
 * settings, so a derived SetUp must call this one first. Requests run asynchronously: a test
 * starts them, calls waitAll, and then checks what the server saw, with decodeForm to take query
 * and body texts apart.
 */
#pragma once

#include <map>
#include <string>

#include "KavelTest.h"
#include "LoopbackServer.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/HttpClient.h"
#include "support/TemporaryFolder.h"

namespace gx::test {

/// The game centre at the loopback server: base "https://127.0.0.1:PORT/api/",
/// Documents (and so the keychain) in a temporary folder.
class GameCenterTest : public KavelTest {
 protected:
  void SetUp() override {
    KavelTest::SetUp();
    server = &LoopbackServer::shared();
    ASSERT_TRUE(server->running());
    KVSDKSettings::shared().caFile = server->caFile();
    KVSDKSettings::shared().gameApiBase = server->httpsUrl("/api/");
    DeviceFolders::setDocumentsDirectory(documents.path());
  }
  void TearDown() override {
    // Requests still under way finish first, while the settings and the folder they may use are
    // still in place.
    HttpClient::sharedClient()->waitAll(30);
    DeviceFolders::setDocumentsDirectory("");
    KavelTest::TearDown();
  }
  static bool waitAll() { return HttpClient::sharedClient()->waitAll(30); }

  /// "a=1&b=%2B" → {a: "1", b: "+"}.
  static std::map<std::string, std::string> decodeForm(const std::string& text) {
    // A repeated key keeps its last value, and a key without "=" gets an empty one. An empty text
    // gives an empty map.
    std::map<std::string, std::string> result;
    size_t position = 0;
    while (position <= text.size() && !text.empty()) {
      const size_t amp = std::min(text.find('&', position), text.size());
      const std::string pair = text.substr(position, amp - position);
      const size_t eq = pair.find('=');
      // Only the first "=" separates, so "a=b=c" gives a the value "b=c". Keys are not decoded.
      result[pair.substr(0, eq)] = eq == std::string::npos ? "" : decodeComponent(pair.substr(eq + 1));
      position = amp + 1;
    }
    return result;
  }
  // Turns %XX into one byte, so "%2B" becomes "+". A plain "+" stays as it is and does not become
  // a space, and a "%" with fewer than two characters after it is copied.
  static std::string decodeComponent(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 2 < text.size()) {
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += text[i];
      }
    }
    return out;
  }

  LoopbackServer* server = nullptr;
  TemporaryFolder documents;
};

}  // namespace gx::test
