/*
 * Tests the SDK's message exchange from the host app's side. A send puts a message on the
 * pasteboard and asks for the target's scheme to be opened; pumpFrames delivers that opening, a
 * fake messenger may answer over the same board, and the host's scheme handler passes the URL back
 * to the SDK, which hands the decoded message to the delegate. The other tests put messages on the
 * board themselves to check what is refused. Most of them share the fixture's in-memory board and
 * a delegate that records what arrives.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FakeMessengerPeer.h"
#include "KavelOpenSDK/Classes/APIManager/KVApi.h"
#include "KavelOpenSDK/Classes/APIManager/KVBoardItem.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "KavelOpenSDK/Classes/Logger/SDKExceptionLogger.h"
#include "KavelTest.h"
#include "support/TemporaryFolder.h"
#include "engine/platform/linux/UrlRouter.h"

namespace gx::test {
namespace {

const char kHost[] = "hostgame42";

/// The host's delegate: keeps what it receives, retained.
class RecordingDelegate : public KVApiDelegate {
 public:
  // Gives back the reference taken for each object on arrival.
  ~RecordingDelegate() override {
    for (CCObject* o : received) o->release();
  }
  void onReceiveRequest(KVBaseReq* request) override {
    // Without its own reference the object could be freed once the call is over, while the tests
    // look at it later.
    request->retain();
    received.push_back(request);
  }
  void onReceiveResponse(KVBaseResp* response) override {
    response->retain();
    received.push_back(response);
  }
  std::vector<CCObject*> received;
};

/// The host app: registered with the SDK and owning its own scheme, which
/// hands every URL to the SDK.
class ManagerTest : public KavelTest {
 protected:
  void SetUp() override {
    KavelTest::SetUp();
    KVApi::registerApp(kHost);
    // The handler refers to the fixture, so TearDown removes it from the router before anything
    // else. The result of each call is kept in handled for the tests to compare.
    m_hostHandle = UrlRouter::sharedRouter()->registerScheme(kHost, [this](const std::string& url) {
      handled.push_back(KVApi::handleOpenURL(url, &delegate));
    });
  }
  void TearDown() override {
    UrlRouter::sharedRouter()->removeHandler(m_hostHandle);
    KavelTest::TearDown();
  }
  // Replaces the whole board item, so app records stored beside an earlier message are gone as
  // well.
  void putMessage(const KVDict& message) {
    KVDict root;
    root["dictInfoData"] = KVValue::dictionary(message);
    board->setData(kvEncodeBoardItem(root), "pasteBoardDataType");
  }
  // False also for an empty board and for bytes that cannot be decoded.
  bool boardHoldsMessage() {
    auto bytes = board->dataForType("pasteBoardDataType");
    auto root = bytes ? kvDecodeBoardItem(*bytes) : std::nullopt;
    return root && root->count("dictInfoData");
  }

  RecordingDelegate delegate;
  std::vector<bool> handled;
  int m_hostHandle = 0;
};

TEST_F(ManagerTest, AShareRoundTripReachesTheDelegate) {
  FakeMessengerPeer peer(board.get());
  // A code other than the default 0 shows that the peer's answer, and not a fresh response,
  // reaches the delegate.
  peer.shareCode = -2;
  ASSERT_TRUE(KVGameApi::isKVAppInstalled());
  ASSERT_TRUE(KVGameApi::isKVAppSupportApi());
  auto* request = new SendMessageToKVReq();
  request->autorelease();
  request->bText = true;
  request->text = "come and play";
  ASSERT_TRUE(KVGameApi::sendReq(request));
  EXPECT_TRUE(peer.received.empty()) << "delivery waits for the next frame";
  // One call carries both directions: the peer is opened, answers, and the host's scheme is opened
  // in turn.
  pumpFrames();
  ASSERT_EQ(peer.received.size(), 1u);
  EXPECT_EQ(peer.openedWith[0], "kavelopenapi://product=kavel");
  EXPECT_EQ(kvOptionalString(peer.received[0], "text"), "come and play");
  EXPECT_EQ(kvOptionalString(peer.received[0], "fromAppID"), kHost);
  ASSERT_EQ(handled, std::vector<bool>{true});
  ASSERT_EQ(delegate.received.size(), 1u);
  auto* response = dynamic_cast<SendMessageToKVResp*>(delegate.received[0]);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->code, -2);
  EXPECT_EQ(response->toAppID, kHost);
  // Reading the answer takes the message off the board, but the item itself stays with its record
  // of the sending app.
  EXPECT_FALSE(boardHoldsMessage());
  auto root = kvDecodeBoardItem(*board->dataForType("pasteBoardDataType"));
  const KVDict* apps = kvDictionary(*root, "dictInfoApp");
  ASSERT_NE(apps, nullptr);
  EXPECT_EQ(apps->count(kHost), 1u);
  EXPECT_TRUE(board->isPersistent());
}

TEST_F(ManagerTest, RefusedBoardItemsDeliverNothing) {
  KVDict tooDeep = {{"leaf", KVValue::string("x")}};
  // Starting from the innermost dictionary, eight rounds give nine nested ones, and the board's
  // root makes ten.
  for (int i = 0; i < 8; ++i) tooDeep = {{"child", KVValue::dictionary(tooDeep)}};
  KVDict share = {{"type", KVValue::integer(1)}, {"bText", KVValue::boolean(true)},
                  {"text", KVValue::string("t")}};
  KVDict oversized = share;
  // One byte more than 16 MiB, so the item is over that size whatever else it holds.
  oversized["pad"] = KVValue::data(std::string(16 * 1024 * 1024 + 1, 'x'));
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"forged bytes", "bplist00\x01\x02 not a list"},
      {"oversized", kvEncodeBoardItem({{"dictInfoData", KVValue::dictionary(oversized)}})},
      {"too deep", kvEncodeBoardItem({{"dictInfoData", KVValue::dictionary(tooDeep)}})},
      {"type 7", kvEncodeBoardItem({{"dictInfoData", KVValue::dictionary({{"type", KVValue::integer(7)}})}})},
  };
  for (const auto& c : cases) {
    board->setData(c.bytes, "pasteBoardDataType");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(KVApi::handleOpenURL(std::string(kHost) + "://product=kavel", &delegate)) << c.name;
    // A refusal must leave a trace in the log, since the delegate is told nothing.
    EXPECT_NE(testing::internal::GetCapturedStdout(), "") << c.name;
    EXPECT_TRUE(delegate.received.empty()) << c.name;
  }
  // This looks at the board as the last case left it, so the type 7 case has to stay at the end of
  // the table.
  EXPECT_FALSE(boardHoldsMessage()) << "a message of type 7 is cleared";
}

TEST_F(ManagerTest, OnlyTheAppsOwnSchemeIsHandled) {
  const KVDict share = {{"type", KVValue::integer(3)}, {"code", KVValue::integer(0)}};
  const struct {
    std::string url;
    bool accepted;
  } cases[] = {
      {std::string(kHost) + "x://product=kavel", true},
      {"hostgame://product=kavel", false},
      {std::string(kHost) + ".more://product=kavel", true},
      {"xhostgame42://product=kavel", false},
      {"://product=kavel", false},
      {"HOSTGAME42://product=kavel", true},
  };
  for (const auto& c : cases) {
    // An accepted URL uses up the message, so each case needs a new one. A refused URL must leave
    // it on the board.
    putMessage(share);
    EXPECT_EQ(KVApi::handleOpenURL(c.url, &delegate), c.accepted) << c.url;
    EXPECT_EQ(boardHoldsMessage(), !c.accepted) << c.url;
  }
  // The delegate is shared by all cases, and three of the six are accepted.
  EXPECT_EQ(delegate.received.size(), 3u);
}

/// A board that refuses every write, as a full or read-only disk does.
class UnwritableBoard : public MemoryPasteboard {
 public:
  // Reads still go to the in-memory board, so only the writing fails.
  bool setData(const std::string&, const std::string&) override { return false; }
};

TEST_F(ManagerTest, AFailedBoardWriteFailsTheSendAndIsReported) {
  // The peer keeps its schemes registered, so the messenger counts as installed and the send gets
  // as far as the board.
  FakeMessengerPeer peer(board.get());
  KVAPIManager::sharedManager()->setBoard(std::make_shared<UnwritableBoard>());
  auto* request = new SendMessageToKVReq();
  request->autorelease();
  request->bText = true;
  request->text = "t";
  EXPECT_FALSE(KVApi::sendReq(request));
  pumpFrames();
  EXPECT_TRUE(peer.openedWith.empty()) << "nothing is opened";
  // The failure is written to a report file in addition to the false result, so it can be found
  // later.
  std::ifstream reports(SDKExceptionLogger::reportFilePath());
  std::stringstream text;
  text << reports.rdbuf();
  EXPECT_NE(text.str().find("cannot write the message to the pasteboard"), std::string::npos);
}

TEST_F(ManagerTest, ALoginResponseNeedsARequestWithItsState) {
  FakeMessengerPeer peer(board.get());
  // No login request has been sent yet, so there is nothing this answer could belong to.
  SendOAuthToKVResp forged;
  forged.authCode = "attacker";
  forged.state = "s1";
  putMessage(forged.encodeToNSDict());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(KVApi::handleOpenURL(std::string(kHost) + "://product=kavel", &delegate));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("login response dropped"), std::string::npos);
  // The dropped answer's code must not be copied into the log.
  EXPECT_EQ(log.find("attacker"), std::string::npos);
  // A dropped answer is taken off the board as well, so it cannot be read again.
  EXPECT_FALSE(boardHoldsMessage());

  auto* request = new SendOAuthToKVReq();
  request->autorelease();
  request->scope = "profile";
  // The same state as in the dropped answer: now that a request is waiting for it, the peer's
  // answer is accepted.
  request->state = "s1";
  ASSERT_TRUE(KVApi::sendReq(request));
  pumpFrames();
  ASSERT_EQ(delegate.received.size(), 1u);
  auto* response = dynamic_cast<SendOAuthToKVResp*>(delegate.received[0]);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->authCode, peer.authCode);
  EXPECT_EQ(response->state, "s1");
  EXPECT_EQ(response->exprieSeonds, 7200);

  // The same answer again finds no request waiting for it.
  putMessage(response->encodeToNSDict());
  EXPECT_FALSE(KVApi::handleOpenURL(std::string(kHost) + "://product=kavel", &delegate));
  // The first answer used up the waiting request, so a state is good for one answer only.
  EXPECT_EQ(delegate.received.size(), 1u);
}

TEST_F(ManagerTest, ALoginRequestNeedsTheMessengersLoginSupport) {
  // The second argument leaves out the login scheme, while the other messenger schemes are
  // present.
  FakeMessengerPeer peer(board.get(), false);
  auto* request = new SendOAuthToKVReq();
  request->autorelease();
  request->state = "s";
  EXPECT_FALSE(KVApi::sendReq(request));
  // The check comes before the write, so a refused request leaves no message behind.
  EXPECT_FALSE(board->dataForType("pasteBoardDataType").has_value());
}

TEST_F(ManagerTest, EachMessageOpensItsTarget) {
  std::vector<std::string> opened;
  std::vector<int> handles;
  // Plain recorders stand in for the messenger here, because an answering peer would open further
  // URLs.
  for (const char* scheme : {"kavel", "kavelopenapi", "otherapp"}) {
    handles.push_back(UrlRouter::sharedRouter()->registerScheme(
        scheme, [&opened](const std::string& url) { opened.push_back(url); }));
  }
  auto* show = new ShowMessageFromKVReq();
  show->autorelease();
  show->toAppID = "otherapp";
  // This response names no target, so it goes to the messenger's "kavel" scheme. The two messages
  // with a toAppID open that app instead.
  auto* showResp = new ShowMessageFromKVResp();
  showResp->autorelease();
  auto* shareResp = new SendMessageToKVResp();
  shareResp->autorelease();
  shareResp->toAppID = "otherapp";
  EXPECT_TRUE(KVApi::sendReq(show));
  EXPECT_TRUE(KVApi::sendResp(showResp));
  EXPECT_TRUE(KVApi::sendResp(shareResp));
  // All three are sent before any is delivered, so the comparison also fixes that they open in the
  // order of sending.
  pumpFrames();
  EXPECT_EQ(opened, (std::vector<std::string>{"otherapp://product=kavel", "kavel://product=kavel",
                                              "otherapp://product=kavel"}));
  // The recorders refer to the local list, so they must be gone before the test returns.
  for (int handle : handles) UrlRouter::sharedRouter()->removeHandler(handle);
}

TEST_F(ManagerTest, MessagesWithoutBothAppIdsAreNotSent) {
  FakeMessengerPeer peer(board.get());
  // Undoes the registration made in SetUp, so the SDK no longer knows the host's id. The reset
  // also drops the board, which is therefore set again.
  KVAPIManager::sharedManager()->reset();
  KVAPIManager::sharedManager()->setBoard(board);
  auto* request = new SendMessageToKVReq();
  request->autorelease();
  request->bText = true;
  request->text = "t";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(KVApi::sendReq(request));
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(board->dataForType("pasteBoardDataType").has_value());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(KVApi::handleOpenURL("anything://x", &delegate));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("need register app first"), std::string::npos);
}

TEST_F(ManagerTest, TheBoardFileIsPrivateAndSharedByName) {
  TemporaryFolder folder;
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  // Copied before setenv, which may make the pointer from getenv invalid.
  const std::string saved = previous ? previous : "";
  setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
  // With no board set, the manager falls back to a file board, which it must look up only after
  // the variable points to the temporary folder.
  KVAPIManager::sharedManager()->setBoard(nullptr);
  // A second object with the same name reaches the same file, as a board in another process would.
  FilePasteboard peerBoard(KVSDKSettings::shared().boardName);
  FakeMessengerPeer peer(&peerBoard);
  auto* request = new SendMessageToKVReq();
  request->autorelease();
  request->bText = true;
  request->text = "t";
  ASSERT_TRUE(KVApi::sendReq(request));
  pumpFrames();
  EXPECT_EQ(peer.received.size(), 1u);
  EXPECT_EQ(delegate.received.size(), 1u);
  struct stat info {};
  ASSERT_EQ(stat(peerBoard.path().c_str(), &info), 0);
  // A search that may match only at position 0 is a test for the prefix: the file lies inside the
  // runtime folder.
  EXPECT_EQ(peerBoard.path().rfind(folder.path(), 0), 0u);
  // Only the owner may read or write the file, as messages can carry login codes.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The manager lets go of the file board before the variable is put back and the folder removed.
  KVAPIManager::sharedManager()->setBoard(nullptr);
  // A variable that was not set before is removed again, since an empty value is not the same as
  // none.
  if (previous) {
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

TEST_F(ManagerTest, AppRecordsMoveToTheCacheDelegate) {
  struct Cache : KVAppCacheDelegate {
    // Claims to know one of the two apps already, so only the other should be handed over.
    bool appInfoCached(const std::string& id) override { return id == "cached"; }
    bool saveAppInfos(const std::vector<KVShareAppInfo*>& infos) override {
      for (auto* info : infos) saved.push_back(info->appID.value_or(""));
      return true;
    }
    std::vector<std::string> saved;
  } cache;
  KVDict apps = {{"cached", KVValue::dictionary({})},
                 {"fresh", KVValue::dictionary({{"appName", KVValue::string("F")}})}};
  board->setData(kvEncodeBoardItem({{"dictInfoApp", KVValue::dictionary(apps)}}), "pasteBoardDataType");
  // Before a delegate is set, the record is looked up on the board, and an unknown id gives null.
  KVShareAppInfo* info = KVAPIManager::sharedManager()->infoFromAppID("fresh");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->appName, "F");
  EXPECT_EQ(KVAPIManager::sharedManager()->infoFromAppID("missing"), nullptr);
  // Setting the delegate moves the records at once, without waiting for a message.
  KVAPIManager::sharedManager()->setCacheDelegate(&cache);
  EXPECT_EQ(cache.saved, std::vector<std::string>{"fresh"});
  auto root = kvDecodeBoardItem(*board->dataForType("pasteBoardDataType"));
  // The whole entry is removed, including the record that the delegate already had.
  EXPECT_EQ(root->count("dictInfoApp"), 0u);
}

}  // namespace
}  // namespace gx::test
