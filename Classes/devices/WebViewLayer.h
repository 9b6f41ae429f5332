#pragma once

#include <memory>

#include "engine/nodes/CCLayer.h"

namespace gx {

class CCWebViewIos;

/// The scene-graph side of an in-game web page: a layer that lives in the
/// scene showing the page while the page is open and owns the platform
/// views. The page closes with the layer: when its scene goes, the layer
/// is cleaned up and the page leaves the screen (logged).
class WebViewLayer : public CCLayer {
 public:
  /// A new autoreleased layer; null when the layer cannot be initialised.
  static WebViewLayer* create();
  ~WebViewLayer() override;
  bool init() override;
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

/// Makes `openInnerUrl` show its pages in a WebViewLayer over the running
/// scene; during a transition, over the scene it brings in, so that the
/// page stays when the transition ends. The application installs it at
/// launch.
void installInnerWebPage();

}  // namespace gx
