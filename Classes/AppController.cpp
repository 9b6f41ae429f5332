#include "Classes/AppController.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <lua.hpp>

#include "Classes/devices/PushService.h"
#include "Classes/effects/Effects.h"
#include "KavelOpenSDK/Classes/KVSDKScreen.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCDirectorFocusPause.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCUserDefault.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/platform/CCApplication.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCDirectorCaller.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/RootViewController.h"
#include "engine/platform/ccFrameClock.h"
#include "engine/platform/linux/AccelerometerSource.h"
#include "engine/platform/linux/CrashReporter.h"
#include "engine/platform/linux/DeviceAccelerometer.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/FileNotificationScheduler.h"
#include "engine/platform/linux/FreedMemory.h"
#include "engine/platform/linux/MainThreadPump.h"
#include "engine/platform/linux/MessageBoxWindow.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "engine/platform/linux/PhotoPicker.h"
#include "engine/platform/linux/RemoteNotifications.h"
#include "engine/platform/linux/RunLoop.h"
#include "engine/platform/linux/Screenshot.h"
#include "engine/platform/linux/ScriptedTextFieldInput.h"
#include "engine/platform/linux/ShownFrameKeeper.h"
#include "engine/platform/linux/SdlEventSource.h"
#include "engine/platform/linux/SdlTextFieldInput.h"
#include "engine/platform/linux/StopSignals.h"
#include "engine/platform/linux/UrlOpener.h"
#include "engine/platform/linux/UrlRouter.h"
#include "engine/platform/linux/WebPageWindow.h"
#include "engine/platform/linux/WindowGLSurface.h"

namespace gx {

namespace {

// Headless runs write their screenshots here, under the Caches folder, when
// no file is named.
constexpr const char* kDefaultScreenshot = "/gxclient-screenshot.png";

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The game's windows are X11 windows (through Xwayland on a Wayland
// desktop): a Wayland display without an X one runs headless.
bool hasDisplay() {
  if (isSet("DISPLAY")) return true;
  if (isSet("WAYLAND_DISPLAY")) {
    CCLog("a Wayland display but no X display (DISPLAY is not set): running headless; the game's windows are X "
          "windows, which a Wayland desktop shows through Xwayland (its X display in DISPLAY)");
  }
  return false;
}

// What paces the frames, as the surface line says it.
std::string framePace(const RunLoop& loop, bool windowed, bool verticalBlank) {
  char text[128];
  if (loop.pacing() == RunLoop::Pacing::FixedStep) {
    std::snprintf(text, sizeof text, "fixed-step clock (1/%g s a frame); frames %s", loop.refreshRate(),
                  windowed && verticalBlank ? "wait for the display's vertical blank" : "run back to back");
  } else if (!windowed) {
    std::snprintf(text, sizeof text, "frames paced by a timer at %g Hz", loop.refreshRate());
  } else if (verticalBlank) {
    std::snprintf(text, sizeof text, "frames paced by the display's vertical blank (%g Hz)", loop.refreshRate());
  } else {
    std::snprintf(text, sizeof text, "frames paced by a timer at the display's refresh rate (%g Hz)",
                  loop.refreshRate());
  }
  return text;
}

void pushWindowEvent(Uint8 kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = kind;
  SDL_PushEvent(&event);
}

void pushMouseButton(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
}

// The messenger SDK's ties to the platform: its main-thread tasks run each
// frame, web addresses open as the application's openURL opens them, and
// its screen is the GL view's.
void connectSdk() {
  MainThreadPump::attach(CCDirector::sharedDirector()->getScheduler());
  UrlRouter::sharedRouter()->setWebOpener([](const std::string& url) { return UrlOpener::open(url); });
  KVSDKScreen::setProvider([] {
    const EAGLView* view = EAGLView::sharedEGLView();
    if (!view) return KVSDKScreen();
    const CCSize bounds = view->getBounds();
    return KVSDKScreen{bounds.width, bounds.height, view->getContentScaleFactor()};
  });
}

// Local notifications fall due during frames and take the application's
// did-receive path.
void connectLocalNotifications() {
  FileNotificationScheduler::instance()->setReceiver(AppController::didReceiveLocalNotification);
  FileNotificationScheduler::attach(CCDirector::sharedDirector()->getScheduler());
}

constexpr unsigned kRemoteNotificationTypes = 7;  // badge, sound, alert

}  // namespace

AppController::AppController(LaunchOptions options) : m_options(std::move(options)) {}

AppController::~AppController() {
  m_frameKeeper.reset();
  // The director and the shared water effect go while the GL context still exists.
  Effects::purgeSharedEffects();
  CCDirector* director = CCDirector::sharedDirector();
  FileNotificationScheduler::detach(director->getScheduler());
  director->end();
  director->mainLoop();
  FileNotificationScheduler::instance()->writeChanges();
  DeviceAccelerometer::shared().setSource(nullptr);
  CCSetMessageBoxPresenter(nullptr);
  MessageBoxWindow::closeAll();
  if (m_events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  m_events.reset();
  if (m_rootViewController) RootViewController::setKeyWindowRootViewController(nullptr);
  m_rootViewController.reset();
  PhotoPicker::clearOffer();
  FileNotificationScheduler::instance()->setReceiver(nullptr);
  KVSDKScreen::setProvider(nullptr);
  UrlRouter::sharedRouter()->setWebOpener(nullptr);
  WebPageWindow::setHostOrigin(nullptr);
  WebPageWindow::choose(WebPagePresentation::Recording);
  CCEGLView::purgeSharedEGLView();
  EAGLView::destroy();
  CCDirectorCaller::destroy();
}

bool AppController::didFinishLaunching() {
  // 1. The window: a real one when a display exists, else an offscreen surface.
  std::unique_ptr<GLSurface> surface;
  bool verticalBlank = false;
  if (!m_options.headless && hasDisplay()) {
    auto window = WindowGLSurface::create("gxclient", m_options.width, m_options.height);
    if (window) {
      RunLoop::main().setPacing(RunLoop::Pacing::Paced, window->refreshRate());
      verticalBlank = window->waitsForVerticalBlank();
      SDL_Window* sdlWindow = window->window();
      WebPageWindow::setHostOrigin([sdlWindow] {
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(sdlWindow, &x, &y);
        return CCPoint(static_cast<float>(x), static_cast<float>(y));
      });
      surface = std::move(window);
      m_windowed = true;
    } else {
      CCLog("no window; running headless");
    }
  }
  if (!surface) {
    surface = OffscreenGLSurface::create(m_options.width, m_options.height);
    RunLoop::main().setPacing(RunLoop::Pacing::Paced, 60.0);
  }
  if (m_options.frames >= 0) RunLoop::main().setPacing(RunLoop::Pacing::FixedStep, 60.0);
  // Web pages: windows over the game's window, or logged and closed.
  WebPageWindow::choose(m_windowed ? WebPagePresentation::Window : WebPagePresentation::Headless);
  CCLog("GL surface: %s %dx%d, %s", m_windowed ? "window" : "offscreen", m_options.width, m_options.height,
        framePace(RunLoop::main(), m_windowed, verticalBlank).c_str());

  // 2. The GL view: RGBA8 colour, 24-bit depth (with the 8 stencil bits a
  // window's 24-bit depth buffer comes with), no multisampling.
  EAGLView* view = EAGLView::create(std::move(surface), kGLColorFormatRGBA8, kGLDepthFormat24Stencil8);
  if (!view) {
    CCLog("cannot create the GL view");
    return false;
  }
  // A window's buffer holds no defined picture after its swap: a windowed
  // run that writes a screenshot keeps the frames its screenshot may read.
  if (m_windowed && !m_options.screenshot.empty()) {
    std::vector<long> eventRefreshes;
    for (const LaunchOptions::Event& event : m_options.events) eventRefreshes.push_back(event.frame);
    m_frameKeeper = std::make_unique<ShownFrameKeeper>(*view, m_options.frames, std::move(eventRefreshes));
  }

  // 3. The crash reporter, with the app's key from the settings.
  CrashReporter::start(CrashReporter::defaultFolder(), DeviceServiceSettings::shared().crashReporterApiKey);

  // Text fields take keys from SDL on a window, from the script driver
  // headless.
  // Alerts: a message box beside the window; headless, the log line alone.
  if (m_windowed) CCSetMessageBoxPresenter(MessageBoxWindow::show);
  if (m_windowed) {
    TextFieldInput::install(std::make_unique<SdlTextFieldInput>());
  } else {
    TextFieldInput::install(std::make_unique<ScriptedTextFieldInput>());
  }

  if (m_options.hasKeyboardFrame) {
    const float* k = m_options.keyboardFrame;
    view->setKeyboardFrame(CCRect(k[0], k[1], k[2], k[3]), 0.25f);
  }

  // 4. The root view controller (landscape only, no status bar) takes the view.
  m_rootViewController = std::make_unique<RootViewController>();
  RootViewController::setKeyWindowRootViewController(m_rootViewController.get());
  if (!m_options.photo.empty()) PhotoPicker::offerFile(m_options.photo);

  // 5. Remote notifications: the answer comes with the first frames.
  RemoteNotifications::registerForRemoteNotifications(kRemoteNotificationTypes,
                                                      didRegisterForRemoteNotificationsWithDeviceToken,
                                                      didFailToRegisterForRemoteNotificationsWithError);

  // The window's events: touches, text, the life cycle; a file dropped on
  // the window is a photo for the picker.
  SdlEventSource::Handlers handlers;
  handlers.resignActive = [this] { applicationWillResignActive(); };
  handlers.becomeActive = [this] { applicationDidBecomeActive(); };
  handlers.enterBackground = [this] {
    keepFrameShownLast();
    applicationDidEnterBackground();
  };
  handlers.enterForeground = [this] { applicationWillEnterForeground(); };
  handlers.quit = [this] { stopRun(); };
  handlers.fileDropped = [](const char* path) { PhotoPicker::offerFile(path); };
  // SDL turns no signal into a quit: the main loop handles them (StopSignals).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) CCLog("SDL events unavailable: %s", SDL_GetError());
  m_events = std::make_unique<SdlEventSource>(view, std::move(handlers));
  DeviceAccelerometer::shared().setSource(openMachineAccelerometer());
  connectSdk();
  connectLocalNotifications();

  // The engine takes over.
  if (CCApplication* application = CCApplication::sharedApplication()) application->run();
  return true;
}

int AppController::runMainLoop() {
  if (m_options.headless || !m_windowed) {
    m_screenshotPath = m_options.screenshot.empty() ? DeviceFolders::cachesDirectory() + kDefaultScreenshot
                                                    : m_options.screenshot;
    m_screenshotRefreshes = std::lround(m_options.screenshotEvery * RunLoop::main().refreshRate());
  } else {
    m_screenshotPath = m_options.screenshot;
  }
  RunLoop& loop = RunLoop::main();
  // A stop signal (StopSignals) ends the run as quitting does, so the
  // teardown and the final screenshot still happen.
  loop.setEventSource([this] {
    m_events->poll();
    if (StopSignals::received()) stopRun();
    cc_timeval now;
    ccGetTimeOfDay(&now, nullptr);
    DeviceAccelerometer::shared().poll(now.tv_sec + now.tv_usec / 1e6);
  });
  loop.setRefreshObserver([this](long refreshes) { afterRefresh(refreshes); });
  injectEventsAt(0);
  const long refreshes = loop.run(m_options.frames);
  loop.setEventSource(nullptr);
  loop.setRefreshObserver(nullptr);
  if (const int signal = StopSignals::received()) CCLog("stopped by signal %d (%s)", signal, strsignal(signal));
  // The last screenshot is what a run leaves for its checker: a write that
  // failed is the run's exit status.
  const bool shot = m_screenshotPath.empty() || takeScreenshot();
  CCLog("ran %ld display refreshes", refreshes);
  return shot ? 0 : kExitScreenshotNotWritten;
}

void AppController::afterRefresh(long refreshes) {
  m_refreshes = refreshes;
  if (m_tapReleaseAt == refreshes) {
    pushMouseButton(SDL_MOUSEBUTTONUP, m_tapX, m_tapY);
    m_tapReleaseAt = -1;
  }
  injectEventsAt(refreshes);
  if (m_screenshotRefreshes > 0 && refreshes % m_screenshotRefreshes == 0) takeScreenshot();
  if (m_options.sampleEvery > 0 && refreshes % m_options.sampleEvery == 0) logSample(refreshes);
  if (refreshes == m_options.frames) keepFrameShownLast();
}

void AppController::stopRun() {
  keepFrameShownLast();
  RunLoop::main().stop();
}

void AppController::keepFrameShownLast() {
  if (m_frameKeeper) m_frameKeeper->keepFrameShownLast();
}

void AppController::injectEventsAt(long frame) {
  // The command line's events were checked when it was read.
  for (const LaunchOptions::Event& event : m_options.events) {
    if (event.frame == frame) injectEvent(event.name);
  }
}

void AppController::logSample(long refreshes) {
  double scriptKilobytes = 0;
  auto* engine = dynamic_cast<CCLuaEngine*>(CCScriptEngineManager::sharedManager()->getScriptEngine());
  if (lua_State* L = engine ? engine->getLuaState() : nullptr) {
    engine->collectAllGarbage();
    scriptKilobytes = lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0;
  }
  // Resident pages less the shared ones (mapped files): what the heap and
  // the stacks hold. Pages of the libraries come and go as the kernel drops
  // them under memory pressure and reads them back.
  long anonymousPages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long size = 0, resident = 0, shared = 0;
    if (std::fscanf(statm, "%ld %ld %ld", &size, &resident, &shared) == 3) anonymousPages = resident - shared;
    std::fclose(statm);
  }
  CCLog("sample: frame %ld, objects %u, script %.1f KB, anonymous-resident %ld KB", refreshes,
        CCObject::liveObjectCount(), scriptKilobytes, anonymousPages * (sysconf(_SC_PAGESIZE) / 1024));
}

bool AppController::takeScreenshot() {
  EAGLView* view = EAGLView::sharedEGLView();
  if (!view) {
    CCLog("screenshot %s: no view to read", m_screenshotPath.c_str());
    return false;
  }
  if (!writeScreenshot(*view, m_screenshotPath)) return false;
  // The path is logged at the first write; the later ones replace the file.
  if (!m_screenshotLogged) {
    CCLog("screenshot: %s", m_screenshotPath.c_str());
    m_screenshotLogged = true;
  }
  return true;
}

bool AppController::injectEvent(const std::string& name) {
  using Kind = LaunchOptions::EventAction::Kind;
  LaunchOptions::EventAction action;
  if (!LaunchOptions::readEventName(name, m_options.width, m_options.height, action).empty()) return false;
  switch (action.kind) {
    case Kind::Resign:
      pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
      break;
    case Kind::Active:
      pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
      break;
    case Kind::Background:
      pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
      break;
    case Kind::Foreground:
      pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
      break;
    case Kind::Tap:
      // Down now, up after the next refresh: a click spans two frames.
      pushMouseButton(SDL_MOUSEBUTTONDOWN, action.x, action.y);
      m_tapX = action.x;
      m_tapY = action.y;
      m_tapReleaseAt = m_refreshes + 1;
      if (m_frameKeeper) m_frameKeeper->eventAfter(m_tapReleaseAt);
      break;
    case Kind::Text: {
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      std::snprintf(event.text.text, sizeof(event.text.text), "%s", action.text.c_str());
      SDL_PushEvent(&event);
      break;
    }
    case Kind::Quit: {
      SDL_Event event{};
      event.type = SDL_QUIT;
      SDL_PushEvent(&event);
      break;
    }
  }
  return true;
}

void AppController::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) {
  const std::string text = RemoteNotifications::hexText(token);
  CCLog("deviceToken: received (%zu bytes)", token.size());
  PushService::sharedPushService()->SetDeviceToken(text);
}

void AppController::didFailToRegisterForRemoteNotificationsWithError(const std::string& error) {
  CCLog("注册推送服务时，发生以下错误： %s", error.c_str());
}

void AppController::didReceiveLocalNotification(const LocalNotification& notification) {
  PushService::sharedPushService()->didReceiveLocalNotification(notification);
}

void AppController::applicationWillResignActive() { ccPauseDirectorForFocusLoss(); }

void AppController::applicationDidBecomeActive() { ccResumeDirectorAfterFocusLoss(); }

void AppController::applicationDidEnterBackground() {
  if (CCApplication* application = CCApplication::sharedApplication()) application->applicationDidEnterBackground();
  // The system may end a game in the background without a word: the settings
  // and the reminders, also those its background handler set, reach the disk
  // now.
  CCUserDefault::flushSharedUserDefault();
  FileNotificationScheduler::instance()->writeChanges();
  // A game in the background holds none of the memory it has freed.
  FreedMemory::giveBack();
}

void AppController::applicationWillEnterForeground() {
  if (CCApplication* application = CCApplication::sharedApplication()) application->applicationWillEnterForeground();
}

}  // namespace gx
