// The login dialog in a page window on a virtual display, against the
// loopback server's HTTPS side (its certificate comes from the test
// authority, which the SDK's settings name).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <json/json.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "../kavel/GameCenterTest.h"
#include "KavelOpenSDK/Classes/APIManager/KVApi.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "KavelOpenSDK/Classes/KVSDKScreen.h"
#include "KavelOpenSDK/Classes/OAuth/KVSDKWebViewOAuth.h"
#include "XDisplay.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/GameWindows.h"
#include "engine/platform/linux/SdlEventSource.h"
#include "engine/platform/linux/WindowGLSurface.h"
#include "support/GLTestContext.h"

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

/// "began ended": the touch phases the game's touch dispatcher would get.
class TouchLog : public EGLTouchDelegate {
 public:
  void touchesBegan(CCSet*, CCEvent*) override { note("began"); }
  void touchesMoved(CCSet*, CCEvent*) override {}
  void touchesEnded(CCSet*, CCEvent*) override { note("ended"); }
  void touchesCancelled(CCSet*, CCEvent*) override { note("cancelled"); }
  std::string log;

 private:
  void note(const char* phase) { log += (log.empty() ? "" : " ") + std::string(phase); }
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

/// The login over a running game: a 960 x 640 pixel view (the SDK's screen
/// of 480 x 320 points at scale 2) in a window of its own on the display,
/// filled with one colour, whose touches are written down where the touch
/// dispatcher would get them. The window's life cycle pauses and resumes
/// the director as the application does.
class LoginOverTheGameTest : public LoginWindowTest {
 protected:
  static constexpr int kRed = 201;
  static constexpr int kGreen = 100;
  static constexpr int kBlue = 51;

  void SetUp() override {
    LoginWindowTest::SetUp();
    auto surface = WindowGLSurface::create("game", 960, 640);
    ASSERT_NE(surface, nullptr);
    SDL_Window* sdlWindow = surface->window();
    ASSERT_NE(EAGLView::create(std::move(surface), kGLColorFormatRGBA8, kGLDepthFormat16), nullptr);
    WebPageWindow::setHostOrigin([sdlWindow] {
      int x = 0;
      int y = 0;
      SDL_GetWindowPosition(sdlWindow, &x, &y);
      return CCPoint(static_cast<float>(x), static_cast<float>(y));
    });
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(sdlWindow, &x, &y);
    origin = CCPoint(static_cast<float>(x), static_cast<float>(y));
    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->setFrameSize(960, 640);
    director = CCDirector::sharedDirector();
    director->setOpenGLView(glView);
    glView->setDesignResolutionSize(960, 640, kResolutionExactFit);
    glView->setTouchDelegate(&game);
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(kRed, kGreen, kBlue, 255)));
    director->runWithScene(scene);
    SdlEventSource::Handlers handlers;
    handlers.resignActive = [this] { director->pause(); };
    handlers.becomeActive = [this] { director->resume(); };
    events = std::make_unique<SdlEventSource>(EAGLView::sharedEGLView(), std::move(handlers));
    gameWindow = sdlWindow;
  }
  void TearDown() override {
    KVSDKWebViewOAuth::dismiss();
    events.reset();
    // The director's programs belong to the window's context: it goes first.
    CCDirector::sharedDirector()->end();
    CCDirector::sharedDirector()->mainLoop();
    CCEGLView::purgeSharedEGLView();
    EAGLView::destroy();
    WebPageWindow::setHostOrigin(nullptr);
    resetGLState();
    LoginWindowTest::TearDown();
  }

  /// Runs the game's frames (its window's events, the page windows' events,
  /// a frame drawn and shown) until `done` holds; false after `seconds`.
  bool runUntil(const std::function<bool()>& done, double seconds = 90) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      events->poll();
      WebPageWindow::pumpEvents();
      director->mainLoop();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  void runFrames(int count) {
    runUntil([&count] { return count-- == 0; });
  }

  /// The display's pixel at (x, y) of the game's window.
  int64_t gamePixel(int x, int y) const {
    return XDisplay::pixel(static_cast<int>(origin.x) + x, static_cast<int>(origin.y) + y);
  }

  /// Black at alpha 0.5 over a channel v leaves v * (1 - a). A blender that
  /// keeps a in floats gives v/2 rounded: floor(v/2) + 1 for an odd v (the
  /// renderer of these tests does so: 201, 100, 51 become 101, 50, 26); one
  /// that holds a as 128/255 on the 8-bit target gives v * 127/255 rounded,
  /// which is floor(v/2). Each channel is within one step of floor(v/2).
  static bool dimmed(int64_t pixel) {
    const auto near = [](int64_t channel, int value) { return std::abs(channel - value / 2) <= 1; };
    return pixel >= 0 && near(pixel >> 16, kRed) && near((pixel >> 8) & 0xff, kGreen) && near(pixel & 0xff, kBlue);
  }

  /// Starts a login whose authorization page stays open, and waits until
  /// it shows over the game.
  WebPageWindow* startOverTheGame() {
    Json::Value script;
    script["/oauth/authorize"]["body"] = "<html><body>sign in</body></html>";
    script["/oauth/authorize"]["headers"]["Content-Type"] = "text/html";
    server->script(script);
    const int64_t undimmed = (kRed << 16) | (kGreen << 8) | kBlue;
    EXPECT_TRUE(runUntil([&] { return gamePixel(20, 20) == undimmed; })) << "the game's first frames on the display";
    start(server->httpsUrl("/cb"));
    WebPageWindow* window = KVSDKWebViewOAuth::controller()->pageWindow();
    if (window == nullptr) return nullptr;
    WebView& web = KVSDKWebViewOAuth::controller()->webview;
    EXPECT_TRUE(runUntil([&] { return server->requests().size() == 1 && !web.isLoading(); }))
        << "the authorization page's load";
    return window;
  }

  /// The requests the game's window's connection to the X server sends
  /// while its events and the page windows' events are handled `frames`
  /// times (no frame is drawn: drawing talks to the server).
  unsigned long requestsIn(int frames) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(gameWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
      ADD_FAILURE() << "the game's window is not an X window";
      return 0;
    }
    // SDL keeps the screen saver off with one request every 30 s.
    SDL_EnableScreenSaver();
    const unsigned long before = NextRequest(info.info.x11.display);
    for (int i = 0; i < frames; ++i) {
      events->poll();
      WebPageWindow::pumpEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const unsigned long requests = NextRequest(info.info.x11.display) - before;
    SDL_DisableScreenSaver();
    return requests;
  }

  CCDirector* director = nullptr;
  SDL_Window* gameWindow = nullptr;
  CCPoint origin;
  std::unique_ptr<SdlEventSource> events;
  TouchLog game;
};

TEST_F(LoginOverTheGameTest, TheGameIsDimmedAndATapBesideTheBoxEndsTheFlowSilently) {
  WebPageWindow* window = startOverTheGame();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(runUntil([&] { return dimmed(gamePixel(20, 20)); }))
      << "the game dimmed under the dialog; the pixel is " << std::hex << gamePixel(20, 20);
  EXPECT_FALSE(director->isPaused()) << "the dialog is the game's own: the game goes on under it";
  // The box covers (129, 112) to (829, 528) of the game's 960 x 640 pixels.
  ASSERT_TRUE(XDisplay::click(static_cast<int>(origin.x) + 60, static_cast<int>(origin.y) + 600));
  ASSERT_TRUE(runUntil([&] { return !window->visible(); })) << "the dialog closing after the tap beside it";
  EXPECT_EQ(heard.responses, 0);
  EXPECT_TRUE(KVSDKWebViewOAuth::loginWindow()->hidden);
  EXPECT_EQ(game.log, "") << "the tap is the login window's alone";

  // The game has its picture and its touches back.
  const int64_t undimmed = (kRed << 16) | (kGreen << 8) | kBlue;
  ASSERT_TRUE(runUntil([&] { return gamePixel(20, 20) == undimmed; })) << "the game's picture without the dimming";
  // A press that comes with the window's focus is the focusing click,
  // which the window does not pass on: the focus comes back first.
  ASSERT_TRUE(runUntil([&] { return SDL_GetKeyboardFocus() == gameWindow; }))
      << "the game's window taking the focus back from the closed dialog";
  EXPECT_FALSE(director->isPaused());
  ASSERT_TRUE(XDisplay::click(static_cast<int>(origin.x) + 60, static_cast<int>(origin.y) + 600));
  ASSERT_TRUE(runUntil([&] { return game.log == "began ended"; }))
      << "the game's touch after the dialog closed; the game heard: " << game.log;
}

TEST_F(LoginOverTheGameTest, TheCloseButtonEndsTheFlowSilently) {
  WebPageWindow* window = startOverTheGame();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(KVSDKWebViewOAuth::loginWindow()->background.shown());
  // The close button covers the box's top-right 50 x 30 points.
  const CCRect box = window->screenFrame();
  ASSERT_TRUE(XDisplay::click(static_cast<int>(box.getMaxX()) - 20, static_cast<int>(box.getMinY()) + 20));
  ASSERT_TRUE(runUntil([&] { return !window->visible(); })) << "the dialog closing after its close button";
  EXPECT_EQ(heard.responses, 0);
  EXPECT_TRUE(KVSDKWebViewOAuth::loginWindow()->hidden);
  EXPECT_FALSE(KVSDKWebViewOAuth::loginWindow()->background.shown());
  // Frames after the close, each handling the game window's events: a
  // press that reached the game would be in its log by then.
  ASSERT_TRUE(runUntil([&] { return SDL_GetKeyboardFocus() == gameWindow; }))
      << "the game's window taking the focus back from the closed dialog";
  const int64_t undimmed = (kRed << 16) | (kGreen << 8) | kBlue;
  ASSERT_TRUE(runUntil([&] { return gamePixel(20, 20) == undimmed; })) << "the game's picture without the dimming";
  EXPECT_EQ(game.log, "") << "the press is the dialog's alone";
  EXPECT_FALSE(director->isPaused());
}

TEST_F(LoginOverTheGameTest, FocusGoingToAnotherApplicationPausesTheGameAndComingBackResumesIt) {
  WebPageWindow* window = startOverTheGame();
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(director->isPaused());
  const unsigned long other = XDisplay::focusOtherWindow(1000, 700);
  ASSERT_NE(other, 0u);
  EXPECT_TRUE(runUntil([&] { return director->isPaused(); }))
      << "the game pausing when the focus left the dialog for another application";
  XDisplay::destroyWindow(other);
  ASSERT_TRUE(XDisplay::focusWindowAt(static_cast<int>(window->screenFrame().getMidX()),
                                      static_cast<int>(window->screenFrame().getMidY())));
  EXPECT_TRUE(runUntil([&] { return !director->isPaused(); }))
      << "the game resuming when the focus came back to its dialog";
  const unsigned long again = XDisplay::focusOtherWindow(1000, 700);
  ASSERT_NE(again, 0u);
  EXPECT_TRUE(runUntil([&] { return director->isPaused(); })) << "the game pausing again";
  SDL_SetWindowInputFocus(gameWindow);
  EXPECT_TRUE(runUntil([&] { return !director->isPaused(); }))
      << "the game resuming when the focus came back to its window";
  XDisplay::destroyWindow(again);
}

TEST_F(LoginOverTheGameTest, ASteadyFrameAsksTheXServerNothingWhereverTheFocusIs) {
  SDL_SetWindowInputFocus(gameWindow);
  ASSERT_TRUE(runUntil([&] { return SDL_GetKeyboardFocus() == gameWindow; })) << "the game's window taking the focus";
  // A dialog that an earlier run closed hands the focus back to the game's
  // window, and the X server is asked at every frame until that settles:
  // those frames are not steady.
  ASSERT_TRUE(runUntil([] { return !GameWindows::handingOver(); })) << "the focus settled in the game's window";
  WebPageWindow* window = startOverTheGame();
  ASSERT_NE(window, nullptr);
  // The dialog is given the focus as a window manager gives it on a click:
  // the toolkit asks for it as the dialog shows with the time of the last
  // input it had, which loses to the game window's newer focus when an
  // earlier test clicked one of the toolkit's windows.
  ASSERT_TRUE(XDisplay::focusWindowAt(static_cast<int>(window->screenFrame().getMidX()),
                                      static_cast<int>(window->screenFrame().getMidY())));
  ASSERT_TRUE(runUntil([&] { return SDL_GetKeyboardFocus() == nullptr; }))
      << "the dialog taking the focus from the game's window";
  // SDL tells of the focus leaving its window 200 ms late; the dialog's
  // own focus event came with it and is handled in the next frames.
  runFrames(10);
  EXPECT_EQ(requestsIn(20), 0u) << "while the game's dialog has the focus";
  EXPECT_FALSE(director->isPaused());

  const unsigned long other = XDisplay::focusOtherWindow(1000, 700);
  ASSERT_NE(other, 0u);
  ASSERT_TRUE(runUntil([&] { return director->isPaused(); })) << "the game pausing for another application";
  runFrames(10);
  EXPECT_EQ(requestsIn(20), 0u) << "while another application has the focus";
  XDisplay::destroyWindow(other);
}

}  // namespace
}  // namespace gx::test
