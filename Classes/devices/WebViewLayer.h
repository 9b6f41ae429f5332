#pragma once

#include <memory>

#include "engine/nodes/CCLayer.h"

namespace gx {

class CCWebViewIos;

/// The scene-graph side of an in-game web page: a layer that lives in the
/// scene the page belongs to while the page is open and owns the platform
/// views. The page shows only while the layer runs: it is hidden while a
/// pushed scene covers its scene and shown again when that scene runs
/// again. It closes with the layer: when its scene goes, the layer is
/// cleaned up and the page leaves the screen (logged).
class WebViewLayer : public CCLayer {
 public:
  /// A new autoreleased layer; null when the layer cannot be initialised.
  static WebViewLayer* create();
  ~WebViewLayer() override;
  bool init() override;
  /// Its scene runs: the page shows.
  void onEnter() override;
  /// Its scene stops running: the page is hidden.
  void onExit() override;
  /// Leaving the scene graph for good closes the page.
  void cleanup() override;

  /// Opens the page over the GL view, sized to this layer's content size
  /// (the platform views are made on the first call).
  void webView(const char* url, const char* title);
  CCWebViewIos* platformView() const { return m_webView.get(); }

 private:
  WebViewLayer() = default;
  std::unique_ptr<CCWebViewIos> m_webView;
};

/// Makes `openInnerUrl` show its pages in a WebViewLayer of the scene
/// coming in: the director's top scene (the running one, or the one a
/// change asked for in this frame takes over next) or, when that is a
/// transition, the scene it brings in; so that a page opened with a change
/// of scene stays when the change is over. The application installs it at
/// launch.
void installInnerWebPage();

}  // namespace gx
