#include "Classes/devices/WebViewLayer.h"

#include "Classes/devices/CCWebViewIos.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionScene.h"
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

void WebViewLayer::onEnter() {
  CCLayer::onEnter();
  if (m_webView && isRunning()) m_webView->layerEntered();
}

void WebViewLayer::onExit() {
  CCLayer::onExit();
  if (m_webView) m_webView->layerLeft();
}

void WebViewLayer::cleanup() {
  CCLayer::cleanup();
  if (m_webView) m_webView->layerWent();
}

void WebViewLayer::webView(const char* url, const char* title) {
  if (!m_webView) m_webView = std::make_unique<CCWebViewIos>();
  m_webView->setLayerWebView(this, url, title);
}

namespace {

// The scene coming in: the top of the director's stack, which the running
// scene is unless a change asked for takes over at the next frame; through
// a transition, the scene it brings in.
CCScene* sceneComingIn() {
  CCScene* scene = CCDirector::sharedDirector()->getTopScene();
  while (auto* transition = dynamic_cast<CCTransitionScene*>(scene)) scene = transition->getInScene();
  return scene;
}

}  // namespace

void installInnerWebPage() {
  setInnerWebPageOpener([](const char* url, const char* title, const CCSize& size) {
    WebViewLayer* layer = WebViewLayer::create();
    if (layer == nullptr) return;
    layer->setContentSize(size);
    layer->webView(url, title);
    layer->setPosition(CCPoint(0, 0));
    sceneComingIn()->addChild(layer);
    if (layer->platformView()->closesAtOnce()) layer->platformView()->backClicked();
  });
}

}  // namespace gx
