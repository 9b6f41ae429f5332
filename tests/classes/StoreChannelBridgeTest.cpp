// The store channel bridge through the fake channel SDK and its driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "Classes/devices/PPSdkController.h"
#include "Classes/devices/SdkControllerDelegate.h"
#include "DeviceServicesTest.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/FakeStoreChannelSdk.h"
#include "engine/script/CCLuaEngine.h"
#include "support/RecordingScriptEngine.h"

namespace gx {
namespace {

// 32 characters, the same length a session id is cut to, so one test also uses it as a login
// token. Other tests search the captured log for this exact text to show that the key is never
// printed.
const char kThrowawayKey[] = "0123456789abcdef0123456789abcdef";

// Each test starts with a valid app id and a readable key file but with initSdk not yet called, so
// a test can still spoil a setting or the file before the bridge looks at it.
class StoreChannelBridgeTest : public test::DeviceServicesTest {
 protected:
  void SetUp() override {
    DeviceServicesTest::SetUp();
    scripts = test::RecordingScriptEngine::install();
    DeviceServiceSettings& settings = DeviceServiceSettings::shared();
    settings.channelAppId = 4711;
    settings.channelAppKeyFile = folder.write("keys/channel.key", std::string(kThrowawayKey) + "\n");
    // Owner access only: the bridge turns away a key file that other users can read, and the mode
    // a new file gets by default depends on the umask.
    chmod(settings.channelAppKeyFile.c_str(), 0600);
  }

  // These two are fetched when the fixture is constructed, before SetUp runs. The script engine
  // cannot be, because SetUp installs it.
  SdkControllerDelegate* front = SdkControllerDelegate::sharedSdkControllerDelegate();
  FakeStoreChannelSdk* sdk = FakeStoreChannelSdk::instance();
  test::RecordingScriptEngine* scripts = nullptr;

  /// The script globals called, in order.
  std::vector<std::string> globalsCalled() const {
    // Covers everything since the list was last cleared, not just the last frame.
    std::vector<std::string> names;
    for (const test::ScriptCall& call : scripts->callsOf("callScriptGlobal")) names.push_back(call.name);
    return names;
  }
};

TEST_F(StoreChannelBridgeTest, InitConfiguresTheChannelOnceAndTheUpdateCheckShowsTheLogin) {
  testing::internal::CaptureStdout();
  front->initSdk();
  // The fake records that a key was set but not its value, so the value is compared separately
  // through appKeyEquals.
  const std::vector<std::string> expected = {"setAppId 4711",       "setAppKey",       "setConsoleLogging 0",
                                             "setLongConnection 1", "checkGameUpdate", "setLoginViewAfterLogout 1",
                                             "setDelegate"};
  EXPECT_EQ(sdk->calls(), expected);
  EXPECT_TRUE(sdk->appKeyEquals(kThrowawayKey));
  front->initSdk();
  EXPECT_EQ(sdk->calls(), expected) << "a second initSdk does nothing";
  runFrame();  // the update check passes
  runFrame();  // the bridge shows the login view
  EXPECT_EQ(sdk->calls().back(), "showLoginView");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find(kThrowawayKey), std::string::npos) << log;
}

TEST_F(StoreChannelBridgeTest, FailedUpdateCheckShowsNoLogin) {
  // Has to be set before the frames that deliver the check's result. After the same two frames
  // that bring up the login view on success, setDelegate is still the last call.
  DeviceServiceSettings::shared().channelUpdateCheckFails = true;
  front->initSdk();
  runFrame();
  runFrame();
  EXPECT_EQ(sdk->calls().back(), "setDelegate");
}

TEST_F(StoreChannelBridgeTest, KeyFileOpenToOthersIsRefused) {
  // 0644 lets group and others read the file; its content is still the valid key, so only the mode
  // can cause the refusal.
  chmod(DeviceServiceSettings::shared().channelAppKeyFile.c_str(), 0644);
  testing::internal::CaptureStdout();
  front->initSdk();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(sdk->appKeyEquals(kThrowawayKey));
  // In an accepted run index 1 holds setAppKey. Finding the next call there shows that the key
  // step was dropped while the rest of the setup went on.
  EXPECT_EQ(sdk->calls()[1], "setConsoleLogging 0") << "no key handed over";
  EXPECT_NE(log.find("open to other users"), std::string::npos) << log;
  EXPECT_EQ(log.find(kThrowawayKey), std::string::npos) << log;
}

TEST_F(StoreChannelBridgeTest, KeyFileLargerThanAKeyIsRefusedUnread) {
  const std::string& path = DeviceServiceSettings::shared().channelAppKeyFile;
  // 64 << 10 is 65536, so the file becomes 65537 bytes, one over the limit quoted in the message
  // below. Truncating keeps mode 0600, so the permission check cannot be what refuses it.
  ASSERT_EQ(truncate(path.c_str(), (off_t{64} << 10) + 1), 0);  // the key, then zeros: sparse
  testing::internal::CaptureStdout();
  front->initSdk();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(sdk->calls()[1], "setConsoleLogging 0") << "no key handed over";
  EXPECT_NE(log.find("secret file " + path + " cannot be read: 65537 bytes, over the 65536"), std::string::npos)
      << log;
  EXPECT_EQ(log.find(kThrowawayKey), std::string::npos) << log;
}

TEST_F(StoreChannelBridgeTest, LoginFromAWorkerThreadReachesScriptsOnTheNextFrame) {
  front->initSdk();
  runFrame();
  runFrame();
  EXPECT_EQ(front->getSessionId(), "");
  const std::string token = "feedfacefeedfacefeedfacefeedface";
  // The token passed in is 32 + 4 = 36 characters, so the cut to 32 drops exactly "tail". Joining
  // before the checks means the callback has finished, and whatever has not happened yet is
  // waiting for a frame.
  std::thread worker([&] { sdk->completeLogin(token + "tail"); });
  worker.join();
  EXPECT_TRUE(scripts->calls.empty()) << "nothing runs on the worker thread";
  // The login flag changes at once on the worker; only the script call waits for runFrame.
  EXPECT_TRUE(front->isLogined());
  runFrame();
  EXPECT_EQ(globalsCalled(), std::vector<std::string>{"SdkLoginSuccessfully"});
  EXPECT_EQ(front->getSessionId(), token) << "cut to 32 characters";
  EXPECT_EQ(sdk->calls().back(), "requestUserInfo");
  EXPECT_TRUE(PPSdkController::sharedPPSdkController()->isLoggedIn());
  EXPECT_FALSE(PPSdkController::sharedPPSdkController()->isInitStarted());

  // Compares the number of calls rather than their text, so any extra SDK call made by the
  // repeated initSdk shows up.
  const size_t calls = sdk->calls().size();
  front->initSdk();
  EXPECT_EQ(sdk->calls().size(), calls) << "initSdk after a login does nothing";
}

// One initSdk serves three rounds, which also shows that a new login works after each way of
// ending the session.
TEST_F(StoreChannelBridgeTest, LogOffAndLogoutEndTheSession) {
  front->initSdk();
  for (const char* how : {"log-off", "logout", "logoutEx"}) {
    // globalsCalled reads the whole list, so without this the second round would see four names
    // instead of two.
    scripts->calls.clear();
    sdk->completeLogin("0123456789abcdef0123456789abcdef");
    runFrame();
    ASSERT_EQ(front->getSessionId().size(), 32u) << how;
    if (std::string(how) == "log-off") {
      sdk->logOff();
    } else if (std::string(how) == "logout") {
      front->logout();
    } else {
      front->logoutEx();
    }
    EXPECT_FALSE(front->isLogined()) << how;
    // The front's own logout calls must clear the id immediately. For a log-off coming from the
    // channel, the id is only checked after the next frame.
    if (std::string(how) != "log-off") {
      EXPECT_EQ(front->getSessionId(), "") << how;
    }
    runFrame();
    EXPECT_EQ(globalsCalled(), (std::vector<std::string>{"SdkLoginSuccessfully", "SdkLoginFail"})) << how;
    EXPECT_EQ(front->getSessionId(), "") << how;
  }
}

TEST_F(StoreChannelBridgeTest, BothPageClosesLeaveTheSdkPlatform) {
  front->initSdk();
  runFrame();
  runFrame();
  // The two frames before this use up the update check and the login view, leaving only the page
  // closes for the frame under test. The codes 7 and 9 differ so that the output shows which
  // callback printed which line, and in what order.
  std::thread worker([&] {
    sdk->closePage(7);
    sdk->closeWebPage(9);
  });
  worker.join();
  // Capturing starts after the worker has ended, so a line printed on the worker itself would be
  // missing here and fail the comparison.
  testing::internal::CaptureStdout();
  runFrame();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: 当前关闭的VIEW页面回调是7\nGX: 当前关闭的WEB页面回调是9\n");
  EXPECT_EQ(globalsCalled(), (std::vector<std::string>{"LeaveSdkPlatform", "LeaveSdkPlatform"}));
}

// The channel's callbacks reach the functions a game defines; one it never
// defined is skipped, as the application delegate's globals are: a logout
// before any login (the channel reports a log-off all the same) is no
// script error.
TEST_F(StoreChannelBridgeTest, CallbacksTheGameNeverDefinedAreSkipped) {
  CCLuaEngine* lua = CCLuaEngine::sharedLuaEngine();
  // Replaces the recording engine from SetUp, which accepts any name, with a real Lua state where
  // just LeaveSdkPlatform is defined.
  CCScriptEngineManager::sharedManager()->setScriptEngine(lua);
  ASSERT_EQ(lua->runScriptString("heard = {} function LeaveSdkPlatform() heard[#heard + 1] = 'leave' end"), 0);
  front->initSdk();
  runFrame();
  runFrame();
  // The logout, the page close and the login are all delivered by the single runFrame below. Only
  // the page close has a function to reach, so heard must end up with exactly one entry and the
  // error count must stay at zero.
  front->logout();
  sdk->closePage(3);
  sdk->completeLogin(kThrowawayKey);
  runFrame();
  EXPECT_EQ(lua->loggedErrorCount(), 0);
  EXPECT_EQ(lua->runScriptString("assert(table.concat(heard, ',') == 'leave')"), 0);
}

// initSdk is not called here, so the SDK's call list starts empty and anything in it comes from
// the front methods used below.
TEST_F(StoreChannelBridgeTest, FrontAnswersItsOwnQuestions) {
  EXPECT_EQ(front->GetPlatformID(), "PP");
  EXPECT_EQ(front->getLoginUin(), "");
  EXPECT_EQ(front->getDeviceId(), "");
  EXPECT_EQ(front->GetChannelByImsi(), "");
  front->openLoginViewByType(3, 4);
  front->openPauseView();
  front->queryFriendList();
  front->setSessionId("x");
  front->setAccessToken("x");
  front->QuitGame();
  front->SetUserInfo("x");
  front->setVivoSignature("x");
  // None of the calls above may reach the SDK, and setSessionId("x") leaves the session id empty.
  // The account and login views below are the ones passed on.
  EXPECT_TRUE(sdk->calls().empty());
  EXPECT_EQ(front->getSessionId(), "");
  front->openAccountView();
  front->openLoginView();
  EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"showUserCenter", "showLoginView"}));
  EXPECT_EQ(PPSdkController::sharedPPSdkController()->getPlatformCode(), "pb");
  EXPECT_EQ(PPSdkController::sharedPPSdkController()->getChannelName(), "25pp");
}

}  // namespace
}  // namespace gx
