#pragma once

#include <string>
#include <vector>

#include "KavelOpenSDK/Classes/APIObject/KVDictionary.h"

namespace gx {
class Pasteboard;
}

namespace gx::test {

/// The messenger app, in process: it owns the four messenger schemes, reads
/// the board item with the SDK's own reader and answers a share with a
/// SendMessageToKVResp and a login request with a SendOAuthToKVResp, then
/// opens the asking app's scheme.
class FakeMessengerPeer {
 public:
  explicit FakeMessengerPeer(Pasteboard* board, bool withLogin = true);
  ~FakeMessengerPeer();
  FakeMessengerPeer(const FakeMessengerPeer&) = delete;
  FakeMessengerPeer& operator=(const FakeMessengerPeer&) = delete;

  /// The message dictionaries received, in order.
  std::vector<KVDict> received;
  /// Every URL that opened the peer.
  std::vector<std::string> openedWith;
  std::string authCode = "code-4711";
  int shareCode = 0;

 private:
  void onOpen(const std::string& url);

  Pasteboard* m_board;
  std::vector<int> m_handles;
};

}  // namespace gx::test
