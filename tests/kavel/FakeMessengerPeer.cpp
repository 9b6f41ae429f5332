/*
 * Plays the messenger's side of an exchange over the pasteboard and the URL router. Opening one of
 * its schemes makes it read the message on the board, record it, and choose an answer by the
 * message's type. The answer replaces the message in the same board item, whose other entries
 * stay, and the asking app's scheme is then opened to fetch it. The board is borrowed, so it must
 * outlive the peer.
 */
#include "FakeMessengerPeer.h"

#include "KavelOpenSDK/Classes/APIManager/KVBoardItem.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "engine/platform/linux/Pasteboard.h"
#include "engine/platform/linux/UrlRouter.h"

namespace gx::test {

FakeMessengerPeer::FakeMessengerPeer(Pasteboard* board, bool withLogin) : m_board(board) {
  for (const char* scheme : {"kavel", "kavelopenapi", "kaveloauth", "kavelfav"}) {
    // Without this scheme the SDK finds no login support, while shares still work.
    if (!withLogin && std::string(scheme) == "kaveloauth") continue;
    m_handles.push_back(
        UrlRouter::sharedRouter()->registerScheme(scheme, [this](const std::string& url) { onOpen(url); }));
  }
}

FakeMessengerPeer::~FakeMessengerPeer() {
  // The handlers hold a bare this, so they must leave the router before the peer is gone.
  for (int handle : m_handles) UrlRouter::sharedRouter()->removeHandler(handle);
}

void FakeMessengerPeer::onOpen(const std::string& url) {
  // Recorded before the board is read, so an opening with no readable message still counts.
  openedWith.push_back(url);
  auto bytes = m_board->dataForType("pasteBoardDataType");
  if (!bytes) return;
  auto root = kvDecodeBoardItem(*bytes);
  const KVDict* message = root ? kvDictionary(*root, "dictInfoData") : nullptr;
  if (!message) return;
  received.push_back(*message);
  const std::optional<std::string> asker = kvOptionalString(*message, "fromAppID");
  KVDict answer;
  switch (kvInteger(*message, "type")) {
    case 1: {
      SendMessageToKVResp response;
      response.code = shareCode;
      response.fromAppID = "kavelopenapi";
      response.toAppID = asker;
      answer = response.encodeToNSDict();
      break;
    }
    case 5: {
      SendOAuthToKVResp response;
      response.authCode = authCode;
      // The state goes back unchanged, because the SDK matches a login answer to its request by
      // it.
      response.state = kvOptionalString(*message, "state");
      response.exprieSeonds = 7200;
      response.fromAppID = "kavelopenapi";
      response.toAppID = asker;
      answer = response.encodeToNSDict();
      break;
    }
    default:
      // Other types get no answer: the message is taken off the board and no app is opened.
      root->erase("dictInfoData");
      m_board->setData(kvEncodeBoardItem(*root), "pasteBoardDataType");
      return;
  }
  (*root)["dictInfoData"] = KVValue::dictionary(answer);
  // The answer must be on the board before the asker's scheme is opened, since the asker reads it
  // from there.
  m_board->setData(kvEncodeBoardItem(*root), "pasteBoardDataType");
  if (asker) UrlRouter::sharedRouter()->openURL(*asker + "://product=kavel");
}

}  // namespace gx::test
