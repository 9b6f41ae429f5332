/*
 * Drives the web view login from showWebViewToOauth to the host's delegate, with a loopback server
 * playing the authorisation pages. A test scripts redirects or page bodies, starts a login, waits
 * for the traffic to settle, then compares what the delegate heard with the requests the server
 * recorded. Other tests call the controller directly for URL decisions, callback parsing and
 * layout. Settings, cookies, the web opener and the screen provider are shared by the process, so
 * each change to them must be undone.
 */
#include "GameCenterTest.h"
#include "KavelOpenSDK/Classes/APIManager/KVApi.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "KavelOpenSDK/Classes/KVSDKScreen.h"
#include "KavelOpenSDK/Classes/OAuth/KVSDKWebViewOAuth.h"
#include "engine/platform/linux/UrlRouter.h"

namespace gx::test {
namespace {

/// What the host's delegate heard: one entry per response, none for a
/// flow that ended without one.
class LoginDelegate : public KVApiDelegate {
 public:
  // `present` is false for a response that is null or of another type than SendOAuthToKVResp; the
  // two optionals tell a missing value from an empty one.
  struct Heard {
    std::optional<std::string> authCode;
    std::optional<std::string> state;
    bool present;
  };
  void onReceiveRequest(KVBaseReq*) override {}
  void onReceiveResponse(KVBaseResp* response) override {
    auto* login = dynamic_cast<SendOAuthToKVResp*>(response);
    heard.push_back(login ? Heard{login->authCode, login->state, true} : Heard{{}, {}, false});
  }
  std::vector<Heard> heard;
};

/// The login flow against a stub authorisation server on the loopback.
class KVSDKWebViewOAuthTest : public GameCenterTest {
 protected:
  void SetUp() override {
    GameCenterTest::SetUp();
    KVSDKSettings::shared().oauthBase = server->httpsUrl("/");
    KVAPIManager::sharedManager()->registerApp("hostgame42");
    WebCookieStore::sharedStore()->clear();
  }
  void TearDown() override {
    // A flow may still be open here and was given the address of `delegate`, a member of this
    // fixture, so it is closed before the fixture goes away.
    KVSDKWebViewOAuth::dismiss();
    KVSDKScreen::setProvider(nullptr);
    WebCookieStore::sharedStore()->clear();
    GameCenterTest::TearDown();
  }
  /// Runs a login with `state` and the callback `/cb`; returns the log.
  std::string login(const std::string& state, const std::string& redirect) {
    auto* request = new SendOAuthToKVReq();
    // Hands the reference from `new` to the autorelease pool; the test must not release it again.
    request->autorelease();
    request->state = state;
    request->scope = "profile";
    testing::internal::CaptureStdout();
    KVGameApi::showWebViewToOauth(request, redirect, &delegate);
    // Waiting inside the capture puts what the later, asynchronous steps print into the returned
    // log as well.
    waitAll();
    return testing::internal::GetCapturedStdout();
  }

  LoginDelegate delegate;
};

TEST_F(KVSDKWebViewOAuthTest, TheCodeAndStateReachTheDelegate) {
  // Stands for a cookie left by an earlier login: the flow has to drop it before its first request
  // and may log its name but not its value.
  WebCookieStore::sharedStore()->storeFromHeaders("127.0.0.1", {"old=oldsecretvalue; Path=/"});
  Json::Value script;
  script["/oauth/authorize"]["redirect"] = server->httpsUrl("/login");
  script["/oauth/authorize"]["headers"]["Set-Cookie"] = "sess=cookiesecret";
  // The state holds "&" and "=", so it comes back escaped as x%26client_id%3Dy. The flow must
  // accept this as equal to the state it sent, and it passes the escaped form on to the delegate.
  script["/login"]["redirect"] = server->httpsUrl("/cb?code=c0de42&state=x%26client_id%3Dy");
  server->script(script);
  const std::string log = login("x&client_id=y", server->httpsUrl("/cb"));
  ASSERT_EQ(delegate.heard.size(), 1u);
  EXPECT_TRUE(delegate.heard[0].present);
  EXPECT_EQ(delegate.heard[0].authCode, "c0de42");
  EXPECT_EQ(delegate.heard[0].state, "x%26client_id%3Dy");
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u) << "the callback itself is never loaded";
  const auto query = decodeForm(requests[0]["query"].asString());
  // Comparing the whole map shows that the state was escaped on the way out: a raw "&client_id=y"
  // would have split into a parameter of its own.
  EXPECT_EQ(query, (std::map<std::string, std::string>{{"response_type", "code"},
                                                         {"client_id", "hostgame42"},
                                                         {"redirect_url", server->httpsUrl("/cb")},
                                                         {"state", "x&client_id=y"},
                                                         {"scope", "profile"}}));
  EXPECT_EQ(requests[0]["headers"].isMember("cookie"), false) << "earlier login cookies are cleared";
  // Clearing happens only at the start: a cookie set by the first answer must travel with the next
  // request of the same login.
  EXPECT_EQ(requests[1]["headers"]["cookie"].asString(), "sess=cookiesecret");
  EXPECT_NE(log.find("cookie clear: old"), std::string::npos);
  // Covers the code, the state in both its escaped and plain forms, and the values of the old and
  // the new cookie.
  for (const char* secret : {"c0de42", "client_id%3Dy", "x&client_id=y", "oldsecretvalue", "cookiesecret"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << log;
  }
  EXPECT_TRUE(KVSDKWebViewOAuth::loginWindow()->hidden);
}

TEST_F(KVSDKWebViewOAuthTest, NoCodeIsDeliveredWhenTheFlowGoesWrong) {
  // Each location differs from the expected callback in one respect. "/cbx" begins with "/cb", so
  // a plain prefix comparison would accept it, and the other port has the same host and path. In
  // the last column, true expects one response without a code and false expects none.
  const struct {
    const char* name;
    std::string oauthBase;
    std::string location;  // where the authorization page sends the browser
    const char* page;      // the authorization page's body when it does not redirect
    bool endsWithoutResponse;
  } cases[] = {
      {"wrong state", server->httpsUrl("/"), server->httpsUrl("/cb?code=c0de42&state=other"), nullptr, true},
      {"near-miss callback", server->httpsUrl("/"), server->httpsUrl("/cbx?code=c0de42&state=s1"), nullptr, false},
      {"other port", server->httpsUrl("/"), server->untrustedUrl("/cb?code=c0de42&state=s1"), nullptr, false},
      {"untrusted certificate", server->untrustedUrl("/"), "", "ok", true},
      {"invalid client", server->httpsUrl("/"), "", "<p>error: invalid_client</p>", true},
  };
  for (const auto& c : cases) {
    Json::Value script;
    if (!c.location.empty()) script["/oauth/authorize"]["redirect"] = c.location;
    if (c.page) script["/oauth/authorize"]["body"] = c.page;
    // Both paths get a body so that a browser which does follow the redirect finds an ordinary
    // page there.
    script["/cbx"]["body"] = "a page";
    script["/cb"]["body"] = "a page";
    server->script(script);
    KVSDKSettings::shared().oauthBase = c.oauthBase;
    delegate.heard.clear();
    login("s1", server->httpsUrl("/cb"));
    for (const auto& heard : delegate.heard) EXPECT_FALSE(heard.authCode.has_value()) << c.name;
    EXPECT_EQ(delegate.heard.size(), c.endsWithoutResponse ? 1u : 0u) << c.name;
    // A row without a response can leave its flow open; it is closed so that it cannot add to what
    // the next row counts.
    KVSDKWebViewOAuth::dismiss();
  }
}

TEST_F(KVSDKWebViewOAuthTest, BlankOrCustomRedirectsFallBackToTheServicesCallbackPage) {
  Json::Value script;
  // This page lies under `oauthBase`. The code "k" reaches the delegate only if the flow watches
  // this address in place of the unusable one it was given.
  script["/oauth/authorize"]["redirect"] = server->httpsUrl("/resource/oauth2_callback.html?code=k&state=s1");
  server->script(script);
  for (const char* redirect : {"   ", "myapp://cb"}) {
    delegate.heard.clear();
    login("s1", redirect);
    ASSERT_EQ(delegate.heard.size(), 1u) << redirect;
    EXPECT_EQ(delegate.heard[0].authCode, "k");
    EXPECT_EQ(decodeForm(server->requests()[0]["query"].asString()).count("redirect_url"), 0u);
  }
}

TEST_F(KVSDKWebViewOAuthTest, ClosingTheDialogEndsTheFlowSilently) {
  Json::Value script;
  // Holds the answer back so that the dialog is closed while the request is still under way.
  script["/oauth/authorize"]["delay"] = 0.3;
  script["/oauth/authorize"]["redirect"] = server->httpsUrl("/cb?code=c&state=s1");
  server->script(script);
  auto* request = new SendOAuthToKVReq();
  request->autorelease();
  request->state = "s1";
  testing::internal::CaptureStdout();
  KVApi::showWebViewToOauth(request, server->httpsUrl("/cb"), &delegate);
  EXPECT_TRUE(KVSDKWebViewOAuth::loginWindow()->isKey);
  EXPECT_FALSE(KVSDKWebViewOAuth::loginWindow()->hidden);
  EXPECT_FALSE(KVSDKWebViewOAuth::loginWindow()->background.shown()) << "no display: nothing covers the game";
  // What the close control and a tap around the box do.
  KVSDKWebViewOAuth::controller()->dismiss();
  // Waits for outstanding work after closing, so a late callback would still show up in `heard`.
  waitAll();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(delegate.heard.empty());
  EXPECT_TRUE(KVSDKWebViewOAuth::loginWindow()->hidden);
  EXPECT_FALSE(KVSDKWebViewOAuth::loginWindow()->isKey);
}

TEST_F(KVSDKWebViewOAuthTest, OnlyTheMessengerSiteItselfIsHandedToTheMessenger) {
  std::vector<std::string> opened;
  // Records the URL and reports success, so nothing is really opened.
  UrlRouter::sharedRouter()->setWebOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  KVSDKSettings::shared().messengerSite = "https://m.example";
  Json::Value script;
  // The delay keeps the login open while the loop below puts its own URLs to the controller.
  script["/oauth/authorize"]["delay"] = 0.3;
  script["/oauth/authorize"]["body"] = "a page";
  server->script(script);
  auto* request = new SendOAuthToKVReq();
  request->autorelease();
  testing::internal::CaptureStdout();
  KVApi::showWebViewToOauth(request, server->httpsUrl("/cb"), &delegate);
  auto* controller = KVSDKWebViewOAuth::controller();
  const struct {
    const char* url;
    bool toMessenger;
  } cases[] = {
      {"https://m.example/app?code=c0de42", true},
      {"https://m.example.evil.test/x?code=c0de42", false},
      {"https://m.example@evil.test/x?code=c0de42", false},
      {"https://m.example:8443/x?code=c0de42", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    controller->shouldStartLoad(c.url);
    EXPECT_EQ(opened, c.toMessenger ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
  }
  KVSDKWebViewOAuth::dismiss();
  waitAll();
  testing::internal::GetCapturedStdout();
  // The opener refers to the local `opened`, so the shared router must let go of it before this
  // function returns.
  UrlRouter::sharedRouter()->setWebOpener(nullptr);
  EXPECT_TRUE(delegate.heard.empty());
}

TEST_F(KVSDKWebViewOAuthTest, CallbackParametersAreTakenAsTheyStand) {
  using C = KVSDKWebViewOAuthController;
  // The first parameter with a value wins: code=2&code=3 gives "2". A bare "code" without "=" is
  // passed over, values stay escaped ("a%20b"), and an absent name gives nullopt, not an empty
  // string.
  const struct {
    const char* url;
    std::optional<std::string> code;
    std::optional<std::string> state;
  } cases[] = {
      {"https://h/cb?code=abc&state=xyz", "abc", "xyz"},
      {"https://h/cb?state=1&code=2&code=3", "2", "1"},
      {"https://h/cb?code&code=a%20b", "a%20b", std::nullopt},
      {"https://h/cb", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(C::getOAuthCodeFromURL(c.url), c.code) << c.url;
    EXPECT_EQ(C::getOAuthStateFromURL(c.url), c.state) << c.url;
  }
}

TEST_F(KVSDKWebViewOAuthTest, TheDialogFitsTheScreen) {
  // The box is a share of the screen, centred. For 480 x 320 the factors are 0.73 and 0.65: width
  // 350.4, height 208, x = (480 - 350.4) / 2 = 64.8, y = (320 - 208) / 2 = 56. For 320 x 480 they
  // are 0.85 and 0.38.
  const struct {
    float width, height;
    KVSDKViewFrame box;
  } cases[] = {
      {480, 320, {64.8f, 56, 350.4f, 208}},
      {320, 480, {24, 148.8f, 272, 182.4f}},
  };
  KVSDKWebViewOAuthController controller;
  for (const auto& c : cases) {
    KVSDKScreen::setProvider([&c] { return KVSDKScreen{c.width, c.height, 2}; });
    testing::internal::CaptureStdout();
    controller.fitOnScreen();
    testing::internal::GetCapturedStdout();
    // Products of a few points and factors of two decimals: float rounding only.
    EXPECT_NEAR(controller.wraperview.x, c.box.x, 1e-3);
    EXPECT_NEAR(controller.wraperview.y, c.box.y, 1e-3);
    EXPECT_NEAR(controller.wraperview.width, c.box.width, 1e-3);
    EXPECT_NEAR(controller.wraperview.height, c.box.height, 1e-3);
    // The close control is placed in the box's own coordinates, measured from its right edge:
    // 350.4 - 50 = 300.4 in the wide case.
    EXPECT_NEAR(controller.clsBtn.x, c.box.width - 50, 1e-3);
    EXPECT_NEAR(controller.clsBtnBg.x, c.box.width - 25, 1e-3);
  }
}

}  // namespace
}  // namespace gx::test
