#pragma once

#include <memory>
#include <string>

#include "engine/platform/linux/LaunchOptions.h"

namespace gx {

class RootViewController;
class SdlEventSource;
class ShownFrameKeeper;
struct LocalNotification;

/// The platform shell on Linux: it performs the device's launch steps (the
/// window or offscreen surface, the GL view, the application's run), drives
/// the main run loop with the display's pace or the fixed-step clock,
/// forwards the life cycle to the director and the application object, and
/// takes screenshots of headless runs.
class AppController {
 public:
  explicit AppController(LaunchOptions options);
  /// Tears the engine and the platform down: the director shuts down (while
  /// the GL context exists), then the event source, the GL view adapter, the
  /// platform view with its surface and the display-link driver go. The
  /// application object (with the script engine) should be gone already.
  ~AppController();
  AppController(const AppController&) = delete;
  AppController& operator=(const AppController&) = delete;

  /// The launch, in order: the surface (a window when a display exists and
  /// no headless run was asked for, otherwise offscreen), the GL view
  /// (RGBA8 colour, 24-bit depth with 8 stencil bits, no multisampling; in a
  /// window whose run writes a screenshot, keeping the frames its screenshot
  /// may read: `ShownFrameKeeper`), the root view
  /// controller (with the photo of --photo offered to the picker), the
  /// registration for remote notifications (badge, sound, alert), the event
  /// source, the messenger SDK's ties (its main-thread pump on the
  /// director's scheduler, web addresses through the URL opener, the GL
  /// view's size and scale as its screen), due local notifications
  /// delivered each frame, then `CCApplication::run` on the single
  /// application object. False (with a log line) when no surface or GL view
  /// can be made.
  bool didFinishLaunching();
  /// Runs the main run loop until quit, a stop signal (when StopSignals are
  /// installed), the director's end or the asked number of refreshes; injects the command line's
  /// events; writes the screenshots (the last one in every case; headless
  /// without a named file, gxclient-screenshot.png under the Caches folder),
  /// logging the path at the first. The last screenshot is the last frame
  /// drawn, or the cleared frame when none was; in a window, where drawing
  /// stops after a frame not kept, the scene drawn again with no update
  /// (`ShownFrameKeeper`): the game runs the updates it runs headless.
  /// Returns the process's exit status: 0, or `kExitScreenshotNotWritten`
  /// when the last screenshot was not written.
  int runMainLoop();
  static constexpr int kExitScreenshotNotWritten = 5;

  // The life cycle (the window's events and `injectEvent` lead here).

  /// Pauses a running director.
  void applicationWillResignActive();
  /// Resumes the director when the focus loss paused it: a pause the game
  /// made stays.
  void applicationDidBecomeActive();
  /// The application object's `applicationDidEnterBackground`, then the
  /// settings written when they changed, then freed memory given back.
  void applicationDidEnterBackground();
  /// The application object's `applicationWillEnterForeground`.
  void applicationWillEnterForeground();

  /// Logs the token as "deviceToken: <hex>" and stores its lowercase hex
  /// text in the push service.
  static void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token);
  /// Logs the error.
  static void didFailToRegisterForRemoteNotificationsWithError(const std::string& error);
  /// The push service cancels the notification's key and counts one
  /// pending notification less.
  static void didReceiveLocalNotification(const LocalNotification& notification);

  /// The test hook: one event of `LaunchOptions::Event` by name ("resign",
  /// "active", "background", "foreground", "tap:X,Y", "text:TEXT",
  /// "quit"), pushed as the SDL event the platform would send, so it takes
  /// the real way. False for a name `LaunchOptions::readEventName` refuses
  /// on the launch's surface.
  bool injectEvent(const std::string& name);

 private:
  void afterRefresh(long refreshes);
  /// Injects the command line's events of that frame (0: before the first
  /// refresh).
  void injectEventsAt(long frame);
  /// Ends the run after the frame shown last is kept.
  void stopRun();
  /// Drawing stops here (a stop, the background, the run's last refresh):
  /// a window writing a screenshot keeps the frame shown last.
  void keepFrameShownLast();
  /// Writes a screenshot; false (logged) when it was not written.
  bool takeScreenshot();
  /// Logs one soak sample: live engine objects, script memory after a full
  /// collection, anonymous resident memory.
  void logSample(long refreshes);

  LaunchOptions m_options;
  std::unique_ptr<RootViewController> m_rootViewController;
  std::unique_ptr<SdlEventSource> m_events;
  bool m_windowed = false;
  std::unique_ptr<ShownFrameKeeper> m_frameKeeper;  // a window's run that writes a screenshot
  std::string m_screenshotPath;
  bool m_screenshotLogged = false;
  long m_screenshotRefreshes = 0;
  long m_refreshes = 0;
  long m_tapReleaseAt = -1;
  int m_tapX = 0;
  int m_tapY = 0;
};

}  // namespace gx
