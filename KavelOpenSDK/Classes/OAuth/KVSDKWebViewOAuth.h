#pragma once

#include <optional>
#include <string>

#include "engine/platform/linux/ScreenCover.h"
#include "engine/platform/linux/WebPageWindow.h"
#include "engine/platform/linux/WebView.h"

namespace gx {

class KVApiDelegate;
class SendOAuthToKVResp;

/// A rectangle of the login dialog, in points.
struct KVSDKViewFrame {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

/// The login window: it records its frame and whether it is key and
/// visible. On a display its background, black at alpha 0.5, covers the
/// game's view while the dialog shows.
struct KVSDKModalView {
  KVSDKViewFrame frame;
  ScreenCover background{ccColor4F{0, 0, 0, 0.5f}};
  bool isKey = false;
  bool hidden = true;
};

/// Runs one login in a web view: loads the messenger's authorization page
/// (https only, certificates checked), watches every navigation, and when
/// the page goes to the callback address (same scheme, host, port and path
/// as the redirect URL, or the service's own callback page) hands the code
/// to the delegate, provided the returned state is the one sent. Any other
/// end (invalid client, a failed load of the authorization page, a state
/// that does not match) hands the delegate no response; closing the dialog
/// hands it nothing. Address values are sent as query components, and log
/// lines show addresses without their query and cookies by name.
///
/// On a display the dialog box is a page window over the game's window,
/// at the box's frame in pixels, with its close button, and the login
/// window's background covers the game's view: the game is dimmed and gets
/// no touches, and a tap on it closes the dialog. Headless the stand-in web
/// view fetches the pages.
class KVSDKWebViewOAuthController : public WebViewDelegate {
 public:
  void showWebviewWithClientId(const std::string& clientId, const std::optional<std::string>& redirectURL,
                               const std::optional<std::string>& state,
                               const std::optional<std::string>& scope);
  void dismiss();
  /// Hands the response (or none) to the delegate, then closes.
  void oauthEnd(SendOAuthToKVResp* response);
  bool isKavelOAuthCallbackURL(const std::string& url) const;
  static std::optional<std::string> getOAuthCodeFromURL(const std::string& url);
  static std::optional<std::string> getOAuthStateFromURL(const std::string& url);
  KVSDKViewFrame getAlertSize() const;
  void fitOnScreen();

  bool shouldStartLoad(const std::string& url) override;
  void didFinishLoad(const std::string& url) override;
  void didFailLoad(int code, const std::string& failingUrl) override;

  KVApiDelegate* delegate = nullptr;
  std::optional<std::string> redirectURL;
  WebView webview;
  KVSDKModalView* window = nullptr;
  KVSDKViewFrame wraperview;
  KVSDKViewFrame clsBtnBg;
  KVSDKViewFrame clsBtn;
  /// The dialog box on the display; null without one.
  WebPageWindow* pageWindow() const { return m_pageWindow; }

 private:
  void showPageWindow();
  std::string authorizeAddress() const;
  std::string callbackPageAddress() const;
  bool m_active = false;
  /// Counts the flows, so a late answer of an earlier one is dropped.
  unsigned m_flow = 0;
  std::optional<std::string> m_state;
  WebPageWindow* m_pageWindow = nullptr;  // owned by `webview` as its engine
};

/// The login flow's entry: one login window and controller, made on first
/// use and kept.
class KVSDKWebViewOAuth {
 public:
  static void showWebviewWithClientId(const std::string& clientId,
                                      const std::optional<std::string>& redirectURL,
                                      const std::optional<std::string>& state,
                                      const std::optional<std::string>& scope, KVApiDelegate* delegate);
  static void dismiss();
  /// Null until the first login.
  static KVSDKModalView* loginWindow();
  static KVSDKWebViewOAuthController* controller();
};

}  // namespace gx
