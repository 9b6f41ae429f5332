/*
 * Puts a web page over the game on behalf of one layer, keeping a tree of platform views and,
 * where one can be created, a page window. setLayerWebView builds both and starts the load; the
 * layer's entering and leaving then show and hide the window without ending the page. Closing
 * detaches the views but keeps the objects until the next build or destruction, so a container
 * that still has a superview is what marks a page as open.
 */
#include "Classes/devices/CCWebViewIos.h"

#include "Classes/devices/WebViewLayer.h"
#include "engine/core/CCDirector.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/platform/linux/WebAddress.h"

namespace gx {

namespace {

/// Pixels of the game's view per point of the layer.
float pixelsPerPoint(const CCSize& layerSize) {
  // A frame 1136 pixels wide over a layer of 568 points gives 2. Without a view, or with an empty
  // layer, points count as pixels.
  CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
  if (view == nullptr || layerSize.width <= 0) return 1;
  return view->getFrameSize().width / layerSize.width;
}

CCRect scaled(const CCRect& rect, float scale) {
  return CCRect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale, rect.size.height * scale);
}

}  // namespace

CCWebViewIos::~CCWebViewIos() {
  // The alert delegate is withdrawn first so that an alert still open cannot call a destroyed
  // object. layerWent must precede releaseViews, which destroys the container it tests.
  AlertView::forgetDelegate(this);
  layerWent();
  releaseViews();
}

void CCWebViewIos::releaseViews() {
  mShown = false;
  // The web view owns the window, so this borrowed pointer is cleared before the web view is
  // destroyed.
  mWindow = nullptr;
  if (mWebView) mWebView->setDelegate(nullptr);
  mToolbar.reset();
  mWebView.reset();
  mView.reset();
}

void CCWebViewIos::setLayerWebView(WebViewLayer* layer, const char* url, const char* title) {
  releaseViews();
  mLayerWebView = layer;
  mUrl = url != nullptr ? url : "";
  mTitle = title != nullptr ? title : "";
  const CCSize size = layer->getContentSize();

  mView = std::make_unique<PlatformView>("container");
  mView->frame = CCRect(0, 0, size.width, size.height);
  mWebView = std::make_unique<WebView>();
  mWebView->setRecording(true);
  // The cast drops a fraction of a point: a layer 320.5 high leaves 280 for the page below the
  // 40-point toolbar.
  const int webHeight = static_cast<int>(size.height - kToolbarHeight);
  mWebView->frame = CCRect(0, kToolbarHeight, size.width, static_cast<float>(webHeight));
  mWebView->scalesPageToFit = false;
  mWebView->setDelegate(this);
  const float scale = pixelsPerPoint(size);
  std::unique_ptr<WebPageWindow> window = WebPageWindow::create(mWebView.get(), scaled(mView->frame, scale));
  mWindow = window.get();
  mHeadless = WebPageWindow::presentation() == WebPagePresentation::Headless;
  if (window) {
    window->addToolbar(scaled(CCRect(0, 0, size.width, kToolbarHeight), scale), "完成", title != nullptr ? title : "",
                       [this] { backClicked(); });
    window->placePage(scaled(mWebView->frame, scale));
    // Ownership moves to the web view here, so the toolbar and page are placed beforehand; mWindow
    // keeps pointing at the same window.
    mWebView->setEngine(std::move(window));
  }
  mWebView->loadRequest(url != nullptr ? url : "");
  // Input stays off until didFinishLoad turns it on.
  mWebView->setUserInteractionEnabled(false);

  mToolbar = std::make_unique<PlatformToolbar>();
  mToolbar->frame = CCRect(0, 0, size.width, kToolbarHeight);
  mToolbar->barStyle = PlatformToolbar::kBarStyleBlack;
  mToolbar->translucent = false;
  PlatformToolbar::Item done{PlatformToolbar::kItemButton, "完成", PlatformToolbar::kItemStyleDone,
                             [this] { backClicked(); }};
  PlatformToolbar::Item space{PlatformToolbar::kItemFlexibleSpace, "", PlatformToolbar::kItemStylePlain, nullptr};
  PlatformToolbar::Item titleItem{PlatformToolbar::kItemButton, title != nullptr ? title : "",
                                  PlatformToolbar::kItemStylePlain, nullptr};
  mToolbar->setItems({done, space, titleItem, space}, true);

  mView->addSubview(mToolbar.get());
  mView->addSubview(mWebView.get());
  PlatformView::glViewOverlay()->addSubview(mView.get());
  if (mHeadless) {
    CCLog("web page \"%s\" not shown (no display): %s", title != nullptr ? title : "", loggedAddress(url != nullptr ? url : "").c_str());
    return;
  }
  // A layer that already runs has had its enter call, so the page is shown from here.
  if (layer->isRunning()) layerEntered();
}

void CCWebViewIos::layerEntered() {
  // Repeated enter calls, headless runs and pages already closed all stop here, so the window is
  // shown and logged once per entry.
  if (mShown || mHeadless || !mView || mView->superview() == nullptr) return;
  mShown = true;
  if (mWindow) mWindow->show();
  CCLog("web page \"%s\" shown over the game (%g x %g)", mTitle.c_str(), mView->frame.size.width,
        mView->frame.size.height);
}

void CCWebViewIos::layerLeft() {
  if (!mShown) return;
  mShown = false;
  if (mWindow) mWindow->hide();
}

void CCWebViewIos::backClicked() {
  // Closing first clears mShown and detaches the container, so layerLeft and layerWent do nothing
  // if removing the layer triggers them.
  closeViews();
  // The parent may hold the layer's last reference, whose destructor deletes
  // this object: nothing here is touched afterwards.
  if (mLayerWebView != nullptr) mLayerWebView->removeFromParentAndCleanup(true);
}

void CCWebViewIos::layerWent() {
  if (!mView || mView->superview() == nullptr) return;
  CCLog("web page \"%s\" closed with its scene: %s", mTitle.c_str(), loggedAddress(mUrl).c_str());
  closeViews();
}

void CCWebViewIos::closeViews() {
  mShown = false;
  if (mWebView) {
    // The delegate is cleared before the teardown so that no load result is reported to this
    // object while its page closes.
    mWebView->setDelegate(nullptr);
    mWebView->removeFromSuperview();
    mWebView->setEngine(nullptr);  // the page window leaves the screen now
    mWindow = nullptr;
  }
  if (mToolbar) mToolbar->removeFromSuperview();
  if (mView) mView->removeFromSuperview();
}

bool CCWebViewIos::shouldStartLoad(const std::string& /*url*/) { return true; }

void CCWebViewIos::didFinishLoad(const std::string& /*url*/) {
  if (mWebView) mWebView->setUserInteractionEnabled(true);
}

void CCWebViewIos::didFailLoad(int code, const std::string& /*failingUrl*/) {
  // A cancelled load is no network failure, so it raises no alert.
  if (code == kCancelledLoad) return;
  AlertView::show("Network Error", "Unable to load the page. Please keep network connection.", {"OK"}, this);
}

}  // namespace gx
