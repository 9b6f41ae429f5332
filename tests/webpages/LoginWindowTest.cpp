// The login dialog in a page window on a virtual display, against the
// loopback server's HTTPS side (its certificate comes from the test
// authority, which the SDK's settings name).
#include <gtest/gtest.h>

#include <json/json.h>

#include "../kavel/GameCenterTest.h"
#include "KavelOpenSDK/Classes/APIManager/KVApi.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "KavelOpenSDK/Classes/KVSDKScreen.h"
#include "KavelOpenSDK/Classes/OAuth/KVSDKWebViewOAuth.h"
#include "XDisplay.h"

namespace gx::test {
namespace {

class Heard : public KVApiDelegate {
 public:
  void onReceiveRequest(KVBaseReq*) override {}
  void onReceiveResponse(KVBaseResp* response) override {
    auto* login = dynamic_cast<SendOAuthToKVResp*>(response);
    ++responses;
    if (login && login->authCode) code = *login->authCode;
  }
  int responses = 0;
  std::string code;
};

class LoginWindowTest : public GameCenterTest {
 protected:
  void SetUp() override {
    GameCenterTest::SetUp();
    ASSERT_TRUE(XDisplay::running());
    KVSDKSettings::shared().oauthBase = server->httpsUrl("/");
    KVAPIManager::sharedManager()->registerApp("hostgame42");
    KVSDKScreen::setProvider([] { return KVSDKScreen{480, 320, 2}; });
  }
  void TearDown() override {
    KVSDKWebViewOAuth::dismiss();
    KVSDKScreen::setProvider(nullptr);
    GameCenterTest::TearDown();
  }
  void start(const std::string& callback) {
    auto* request = new SendOAuthToKVReq();
    request->autorelease();
    request->state = "s1";
    KVGameApi::showWebViewToOauth(request, callback, &heard);
  }

  Heard heard;
};

TEST_F(LoginWindowTest, TheRedirectToTheCallbackEndsTheFlowWithItsCode) {
  Json::Value script;
  script["/oauth/authorize"]["redirect"] = server->httpsUrl("/cb?code=c0de42&state=s1");
  script["/cb"]["body"] = "the callback is never loaded";
  server->script(script);
  start(server->httpsUrl("/cb"));
  KVSDKWebViewOAuthController* controller = KVSDKWebViewOAuth::controller();
  WebPageWindow* window = controller->pageWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->visible());
  // The 350.4 x 208 point box at (64.8, 56) of a 480 x 320 point screen,
  // at scale 2, truncated to whole pixels.
  EXPECT_TRUE(window->screenFrame().equals(CCRect(129, 112, 700, 416)));
  ASSERT_TRUE(XDisplay::waitUntil([this] { return heard.responses > 0; }))
      << "the login's callback never came (the browser engine's redirect to it)";
  EXPECT_EQ(heard.responses, 1);
  EXPECT_EQ(heard.code, "c0de42");
  EXPECT_FALSE(window->visible());
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u) << "the callback itself is never loaded";
  EXPECT_EQ(decodeForm(requests[0]["query"].asString())["client_id"], "hostgame42");
}

TEST_F(LoginWindowTest, ALookAlikeHostGetsNoCode) {
  // The callback's address with one more label on its host: it cannot be
  // resolved, so the page fails to load there.
  std::string lookAlike = server->httpsUrl("/cb?code=stolen&state=s1");
  lookAlike.insert(lookAlike.find("127.0.0.1") + 9, ".example.invalid");
  Json::Value script;
  script["/oauth/authorize"]["redirect"] = lookAlike;
  server->script(script);
  testing::internal::CaptureStdout();
  start(server->httpsUrl("/cb"));
  WebView& web = KVSDKWebViewOAuth::controller()->webview;
  const bool ended = XDisplay::waitUntil(
      [&] { return heard.responses > 0 || (web.currentURL() == lookAlike && !web.isLoading()); });
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(ended) << "neither a callback nor the look-alike page's failed load came\n" << log;
  EXPECT_EQ(heard.responses, 0);
  EXPECT_EQ(heard.code, "");
  EXPECT_NE(log.find("url: " + lookAlike.substr(0, lookAlike.find('?'))), std::string::npos) << log;
}

TEST_F(LoginWindowTest, TheCloseButtonEndsTheFlowSilently) {
  Json::Value script;
  script["/oauth/authorize"]["body"] = "<html><body>sign in</body></html>";
  script["/oauth/authorize"]["headers"]["Content-Type"] = "text/html";
  server->script(script);
  start(server->httpsUrl("/cb"));
  WebPageWindow* window = KVSDKWebViewOAuth::controller()->pageWindow();
  ASSERT_NE(window, nullptr);
  WebView& web = KVSDKWebViewOAuth::controller()->webview;
  ASSERT_TRUE(XDisplay::waitUntil([&] { return server->requests().size() == 1 && !web.isLoading(); }))
      << "the browser engine never loaded the sign-in page";
  // The close button covers the box's top-right 50 x 30 points.
  const CCRect box = window->screenFrame();
  ASSERT_TRUE(XDisplay::click(static_cast<int>(box.getMaxX()) - 20, static_cast<int>(box.getMinY()) + 20));
  ASSERT_TRUE(XDisplay::waitUntil([&] { return !window->visible(); })) << "the click on × never closed the window";
  EXPECT_EQ(heard.responses, 0);
  EXPECT_TRUE(KVSDKWebViewOAuth::loginWindow()->hidden);
}

}  // namespace
}  // namespace gx::test
