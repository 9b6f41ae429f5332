#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CCGeometry.h"
#include "engine/platform/linux/WebView.h"

namespace gx {

class WebPageSignals;

/// How web pages reach the player, chosen once at launch.
enum class WebPagePresentation {
  /// The views only record what they would show; the test driver ends
  /// loads and presses buttons (the default, for tests).
  Recording,
  /// No display: a page is logged and closed at once.
  Headless,
  /// Each page in a window of its own on the X display, over the game's
  /// window (a real browser engine draws it and takes the player's input).
  Window,
};

/// A page window: an undecorated top-level window kept above the game's
/// window and moved with it, laid out in pixels relative to the game
/// window's top-left corner. It holds, at the frames given, an optional
/// black toolbar (a done button on the left, a title centred), an optional
/// close button, and the browser engine's page, which it serves to one
/// WebView as that view's engine.
///
/// A window that another program destroys is gone: the page closes as by
/// its done button (`onDone` runs), and from then on every call here does
/// nothing, calls with a completion block dropping it unrun.
///
/// The toolkit's events are handled by `pumpEvents`, which the main run
/// loop calls once per refresh without blocking. Main thread only.
class WebPageWindow : public WebViewEngine {
 public:
  /// Sets the presentation. Window loads nothing yet: the browser engine
  /// and the toolkit are loaded when the first window is created.
  static void choose(WebPagePresentation presentation);
  static WebPagePresentation presentation();
  /// Where the game's window is on the display, in pixels; null: (0, 0).
  static void setHostOrigin(std::function<CCPoint()> origin);
  /// Handles the toolkit's pending events without waiting; moves the
  /// windows after the game's window. Does nothing before `choose(Window)`.
  static void pumpEvents();

  /// A hidden window at `frame` (pixels, relative to the game window) whose
  /// page serves `view`; null unless the presentation is Window. The first
  /// call loads the browser engine and opens the display; when either fails
  /// (logged), the presentation becomes Headless and the answer is null.
  static std::unique_ptr<WebPageWindow> create(WebView* view, const CCRect& frame);
  ~WebPageWindow() override;
  WebPageWindow(const WebPageWindow&) = delete;
  WebPageWindow& operator=(const WebPageWindow&) = delete;

  /// A black bar at `frame` with the done button (its title; `onDone` runs
  /// when pressed and may delete this window) and the title text.
  void addToolbar(const CCRect& frame, const std::string& doneTitle, const std::string& title,
                  std::function<void()> onDone);
  /// A flat "×" button at `frame` above the page; `onClose` as `onDone`.
  void addCloseButton(const CCRect& frame, std::function<void()> onClose);
  void placePage(const CCRect& frame);
  /// Places the window at `frame` (pixels, relative to the game window).
  void setFrame(const CCRect& frame);
  void show();
  void hide();
  bool visible() const;
  /// Whether another program destroyed the window.
  bool gone() const;

  /// The window's frame on the display, in pixels.
  CCRect screenFrame() const;
  /// Test driver: the done (or close) button's own activation.
  void activateDoneButton();

  void load(const std::string& url) override;
  void stop() override;
  bool isLoading() const override;
  void evaluate(const std::string& script, std::function<void(const std::string&)> done) override;
  void setInteractive(bool interactive) override;
  void clearCookies(const std::string& domain,
                    std::function<void(const std::vector<std::string>&)> done) override;
  void setTrustedAuthorities(const std::string& pemFile) override;

  struct Widgets;

 private:
  friend class WebPageSignals;
  WebPageWindow(WebView* view, const CCRect& frame);
  void place();

  WebView* m_view;
  CCRect m_frame;
  CCPoint m_placedOrigin{-1e9f, -1e9f};
  std::unique_ptr<Widgets> m_widgets;
};

}  // namespace gx
