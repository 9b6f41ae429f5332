#pragma once

#include <memory>
#include <string>

#include "engine/platform/linux/AlertView.h"
#include "engine/platform/linux/PlatformView.h"
#include "engine/platform/linux/WebPageWindow.h"
#include "engine/platform/linux/WebView.h"

namespace gx {

class WebViewLayer;

/// The platform side of an in-game web page: a container over the GL view
/// holding a black 40-point toolbar (done button "完成", the title between
/// two flexible spaces) above a web view that stays inert until its first
/// page has loaded. A failed load (other than a cancelled one, code -999)
/// shows the "Network Error" alert; the done button closes everything and
/// takes the layer out of the scene. The page shows while the layer runs
/// (its scene runs) and is hidden while it does not (a pushed scene covers
/// its scene). The views are owned here and leave the screen when the
/// layer leaves the scene graph (its scene went) or this object goes; a
/// page still open then is logged as closed.
///
/// On a display the views are real: a page window over the game's window
/// shows the toolbar and the page at the same frames, in pixels. Headless,
/// the page is only logged, and the opener closes it at once.
class CCWebViewIos : public WebViewDelegate, public AlertViewDelegate {
 public:
  static constexpr float kToolbarHeight = 40;
  static constexpr int kCancelledLoad = -999;

  CCWebViewIos() = default;
  ~CCWebViewIos() override;
  CCWebViewIos(const CCWebViewIos&) = delete;
  CCWebViewIos& operator=(const CCWebViewIos&) = delete;

  /// Builds the views for the layer's content size and starts loading; the
  /// page shows once the layer runs (at once when it runs already).
  void setLayerWebView(WebViewLayer* layer, const char* url, const char* title);
  /// The layer runs (its scene entered, or runs again after a pushed scene
  /// went): an open page shows, with a log line.
  void layerEntered();
  /// The layer stopped running (its scene is covered, or going): the page
  /// is hidden until the layer runs again.
  void layerLeft();
  /// The done button: the views leave the screen and the layer its parent
  /// (which may delete this object).
  void backClicked();
  /// The layer left the scene graph (its scene went): a page still shown
  /// leaves the screen, with a log line naming its address.
  void layerWent();

  bool shouldStartLoad(const std::string& url) override;
  void didFinishLoad(const std::string& url) override;
  void didFailLoad(int code, const std::string& failingUrl) override;
  void alertViewClickedButtonAtIndex(int /*index*/) override {}

  /// Whether the page is only logged (no display): the opener then closes
  /// it at once.
  bool closesAtOnce() const { return mHeadless; }
  /// Whether the page is on the screen now: open, and its layer running.
  bool shown() const { return mShown; }
  /// The page window on the display; null without one.
  WebPageWindow* pageWindow() const { return mWindow; }
  PlatformView* container() const { return mView.get(); }
  WebView* webView() const { return mWebView.get(); }
  PlatformToolbar* toolbar() const { return mToolbar.get(); }

 private:
  void releaseViews();
  // The views leave the screen and the page window closes.
  void closeViews();

  WebViewLayer* mLayerWebView = nullptr;
  std::string mUrl;
  std::string mTitle;
  std::unique_ptr<PlatformView> mView;
  std::unique_ptr<WebView> mWebView;
  std::unique_ptr<PlatformToolbar> mToolbar;
  WebPageWindow* mWindow = nullptr;  // owned by mWebView as its engine
  bool mHeadless = false;
  bool mShown = false;
};

}  // namespace gx
