#include "Classes/devices/WebViewLayer.h"

#include "Classes/devices/CCWebViewIos.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/DeviceInformation.h"

namespace gx {

WebViewLayer* WebViewLayer::create() {
  WebViewLayer* layer = new WebViewLayer();
  if (!layer->init()) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

WebViewLayer::~WebViewLayer() = default;

bool WebViewLayer::init() { return CCLayer::init(); }

void WebViewLayer::webView(const char* url, const char* title) {
  if (!m_webView) m_webView = std::make_unique<CCWebViewIos>();
  m_webView->setLayerWebView(this, url, title);
}

void installInnerWebPage() {
  setInnerWebPageOpener([](const char* url, const char* title, const CCSize& size) {
    WebViewLayer* layer = WebViewLayer::create();
    if (layer == nullptr) return;
    layer->setContentSize(size);
    layer->webView(url, title);
    layer->setPosition(CCPoint(0, 0));
    CCDirector::sharedDirector()->getRunningScene()->addChild(layer);
    if (layer->platformView()->closesAtOnce()) layer->platformView()->backClicked();
  });
}

}  // namespace gx
