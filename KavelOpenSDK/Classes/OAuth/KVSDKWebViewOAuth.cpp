/*
 * Runs a web login, from building the authorization address to handing the outcome to a delegate.
 * The static entry points create one window and one controller on the first login and reuse them.
 * Each login sizes the dialog, shows it, clears the service's cookies and only then loads the
 * page. From there the web view's callbacks drive the flow: reaching the callback address yields a
 * code, a failure a null response. The callbacks share an active flag and a flow number, so
 * answers that arrive after a close or from an earlier login are ignored.
 */
#include "KavelOpenSDK/Classes/OAuth/KVSDKWebViewOAuth.h"

#include <algorithm>

#include "KavelOpenSDK/Classes/APIManager/KVAPIManager.h"
#include "KavelOpenSDK/Classes/APIObject/KVMessages.h"
#include "KavelOpenSDK/Classes/GameCenter/KVGameRecords.h"
#include "KavelOpenSDK/Classes/KVSDKScreen.h"
#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/UrlRouter.h"
#include "engine/platform/linux/WebAddress.h"

namespace gx {

namespace {

const char kAuthorizePath[] = "/oauth/authorize";
const char kCallbackPath[] = "/resource/oauth2_callback.html";

// A missing, empty or whitespace-only text counts as not given, so the parameter is left out of
// the address.
bool blank(const std::optional<std::string>& text) {
  return !text || text->find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

std::string withoutTrailingSlash(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// Turns "a%20b" into "a b": the two digits are read as hexadecimal 20, which is 32, and then
// skipped. An incomplete or non-hexadecimal escape such as "%4" or "%zz" is copied as it stands,
// and a plus sign stays a plus sign.
std::string percentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Returns the first value with this exact name, still percent-encoded, or none when there is no
// query or no such name. A piece without an equals sign is passed over, while "name=" gives an
// empty text rather than none.
std::optional<std::string> queryValue(const std::string& url, const std::string& name) {
  const size_t question = url.find('?');
  if (question == std::string::npos) return std::nullopt;
  const std::string query = url.substr(question + 1);
  size_t position = 0;
  while (position <= query.size()) {
    // After the last ampersand find returns npos, which min turns into the query's length. In
    // "code=12&state=ab", 16 characters long, the pieces end at 7 and 16; position then becomes 17
    // and the loop stops.
    const size_t amp = std::min(query.find('&', position), query.size());
    const std::string piece = query.substr(position, amp - position);
    const size_t eq = piece.find('=');
    if (eq != std::string::npos && piece.substr(0, eq) == name) {
      const size_t next = piece.find('=', eq + 1);
      return piece.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
    }
    position = amp + 1;
  }
  return std::nullopt;
}

KVSDKModalView*& windowSlot() {
  static KVSDKModalView* window = nullptr;
  return window;
}

KVSDKWebViewOAuthController*& controllerSlot() {
  static KVSDKWebViewOAuthController* controller = nullptr;
  return controller;
}

}  // namespace

std::string KVSDKWebViewOAuthController::authorizeAddress() const {
  return withoutTrailingSlash(KVSDKSettings::shared().oauthBase) + kAuthorizePath;
}

std::string KVSDKWebViewOAuthController::callbackPageAddress() const {
  return withoutTrailingSlash(KVSDKSettings::shared().oauthBase) + kCallbackPath;
}

void KVSDKWebViewOAuthController::showWebviewWithClientId(const std::string& clientId,
                                                          const std::optional<std::string>& redirect,
                                                          const std::optional<std::string>& state,
                                                          const std::optional<std::string>& scope) {
  const std::string& base = KVSDKSettings::shared().oauthBase;
  if (asciiLowered(base).rfind("https://", 0) != 0) {
    CCLog("login not started: the login service address is unset or not https");
    return;
  }
  if (window) {
    window->isKey = true;
    window->hidden = false;
  }
  fitOnScreen();
  m_active = true;
  const unsigned flow = ++m_flow;
  std::string address = authorizeAddress() + "?response_type=code&client_id=" + KVGameUtils::percentEncode(clientId);
  const std::string lowerRedirect = redirect ? asciiLowered(*redirect) : std::string();
  // Only an http or https redirect is sent and remembered. Otherwise the one of an earlier login
  // is cleared as well, and the callback check falls back to the service's own page.
  if (!blank(redirect) && (lowerRedirect.rfind("http://", 0) == 0 || lowerRedirect.rfind("https://", 0) == 0)) {
    redirectURL = redirect;
    address += "&redirect_url=" + KVGameUtils::percentEncode(*redirect);
  } else {
    redirectURL.reset();
  }
  m_state = blank(state) ? std::nullopt : state;
  if (m_state) address += "&state=" + KVGameUtils::percentEncode(*m_state);
  if (!blank(scope)) address += "&scope=" + KVGameUtils::percentEncode(*scope);
  showPageWindow();
  webview.setDelegate(this);
  webview.setOptions(KVSDKSettings::shared().httpOptions());
  // Loading waits for the completion callback, so the login starts after the host's cookies are
  // cleared. The address is captured by value because the callback may run after this method has
  // returned, and the flow test drops the load if the dialog was closed or another login began
  // meanwhile.
  webview.clearCookies(WebView::hostOf(base), [this, flow, address](const std::vector<std::string>& names) {
    for (const auto& name : names) CCLog("cookie clear: %s", name.c_str());
    if (m_active && flow == m_flow) webview.loadRequest(address);
  });
}

void KVSDKWebViewOAuthController::showPageWindow() {
  const float scale = KVSDKScreen::current().scale;
  const auto pixels = [scale](const KVSDKViewFrame& f) {
    return CCRect(f.x * scale, f.y * scale, f.width * scale, f.height * scale);
  };
  // A window another program destroyed is made again.
  if (m_pageWindow == nullptr || m_pageWindow->gone()) {
    std::unique_ptr<WebPageWindow> box = WebPageWindow::create(&webview, pixels(wraperview));
    if (!box) return;
    box->addCloseButton(pixels(clsBtn), [this] { dismiss(); });
    // The plain pointer has to be taken before the move below, which leaves the box empty.
    m_pageWindow = box.get();
    webview.setEngine(std::move(box));
  }
  m_pageWindow->setFrame(pixels(wraperview));
  m_pageWindow->placePage(pixels(KVSDKViewFrame{0, 0, wraperview.width, wraperview.height}));
  m_pageWindow->show();
  if (window) {
    // The controller's view around the box: a tap on it closes the dialog.
    window->background.setTapAction([this] { dismiss(); });
    window->background.show();
  }
}

void KVSDKWebViewOAuthController::dismiss() {
  // Cleared first, so a load callback fired while stopping finds the flow inactive and does
  // nothing.
  m_active = false;
  webview.stopLoading();
  if (m_pageWindow) m_pageWindow->hide();
  if (window) {
    window->background.hide();
    window->isKey = false;
    window->hidden = true;
  }
}

void KVSDKWebViewOAuthController::oauthEnd(SendOAuthToKVResp* response) {
  // The dialog is closed before the delegate is told, so a delegate that starts a new login from
  // its callback does not have that login closed again.
  KVApiDelegate* receiver = delegate;
  dismiss();
  if (receiver) receiver->onReceiveResponse(response);
}

bool KVSDKWebViewOAuthController::isKavelOAuthCallbackURL(const std::string& url) const {
  const auto target = WebAddress::parse(url);
  const auto callback = WebAddress::parse(redirectURL ? *redirectURL : callbackPageAddress());
  return target && callback && *target == *callback;
}

std::optional<std::string> KVSDKWebViewOAuthController::getOAuthCodeFromURL(const std::string& url) {
  return queryValue(url, "code");
}

std::optional<std::string> KVSDKWebViewOAuthController::getOAuthStateFromURL(const std::string& url) {
  return queryValue(url, "state");
}

// Centres a box sized by the screen's orientation. A 960 by 640 screen gives 700.8 by 416 at
// (129.6, 112); a 640 by 960 screen gives 544 by 364.8 at (48, 297.6). A square screen takes the
// portrait branch.
KVSDKViewFrame KVSDKWebViewOAuthController::getAlertSize() const {
  const KVSDKScreen screen = KVSDKScreen::current();
  const float longSide = std::max(screen.width, screen.height);
  const float shortSide = std::min(screen.width, screen.height);
  KVSDKViewFrame frame;
  if (screen.width > screen.height) {
    frame.width = longSide * 0.73f;
    frame.height = shortSide * 0.65f;
    frame.x = (longSide - frame.width) / 2;
    frame.y = (shortSide - frame.height) / 2;
    CCLog("UIDeviceOrientationLands");
  } else {
    frame.width = shortSide * 0.85f;
    frame.height = longSide * 0.38f;
    frame.x = (shortSide - frame.width) / 2;
    frame.y = (longSide - frame.height) / 2;
    CCLog("!UIDeviceOrientationLands");
  }
  CCLog("x: %f, y: %f, w : %f, h : %f，screennW: %f, screenH: %f", frame.x, frame.y, frame.width,
        frame.height, screen.width, screen.height);
  return frame;
}

void KVSDKWebViewOAuthController::fitOnScreen() {
  wraperview = getAlertSize();
  const float width = wraperview.width;
  // Both rectangles are relative to the box. At a width of 544 this one spans x 519 to 530, inside
  // the button's 494 to 544.
  clsBtnBg = KVSDKViewFrame{width - 25, 10, 11, 11};
  clsBtn = KVSDKViewFrame{width - 50, 0, 50, 30};
}

// Returns true to let the web view load the address and false to stop it. The callback test must
// come before the https test, because a redirect address may be plain http.
bool KVSDKWebViewOAuthController::shouldStartLoad(const std::string& url) {
  if (!m_active || asciiLowered(url).rfind("http", 0) != 0) return false;
  CCLog("url: %s", loggedAddress(url).c_str());
  if (isKavelOAuthCallbackURL(url)) {
    auto* response = new SendOAuthToKVResp();
    response->autorelease();
    response->authCode = getOAuthCodeFromURL(url);
    response->state = getOAuthStateFromURL(url);
    // The state was sent percent-encoded, so the returned one is decoded for the comparison; the
    // response keeps the raw text.
    const std::optional<std::string> returned =
        response->state ? std::optional<std::string>(percentDecode(*response->state)) : std::nullopt;
    // When a state was sent, a callback without one fails here too, since an empty optional
    // differs from any value. When none was sent, nothing is compared.
    if (m_state && returned != m_state) {
      CCLog("login ended: the callback's state is not the one sent");
      oauthEnd(nullptr);
      return false;
    }
    oauthEnd(response);
    return false;
  }
  const KVSDKSettings& settings = KVSDKSettings::shared();
  const std::string lower = asciiLowered(url);
  for (const std::string* site : {&settings.messengerSite, &settings.storeSite}) {
    if (WebAddress::isWithin(url, *site)) {
      UrlRouter::sharedRouter()->openURL(url);
      return false;
    }
  }
  if (lower.rfind("https://", 0) != 0) {
    CCLog("login page refused: %s is not https", loggedAddress(url).c_str());
    if (WebAddress::isWithin(url, authorizeAddress())) oauthEnd(nullptr);
    return false;
  }
  return true;
}

void KVSDKWebViewOAuthController::didFinishLoad(const std::string& url) {
  if (!m_active || !WebAddress::isWithin(url, authorizeAddress())) return;
  const unsigned flow = m_flow;
  // The answer arrives through a callback, so the flow is checked again there: the dialog may have
  // closed in between.
  webview.evaluateJavaScript("document.body.innerHTML", [this, flow](const std::string& body) {
    if (m_active && flow == m_flow && body.find("invalid_client") != std::string::npos) oauthEnd(nullptr);
  });
}

void KVSDKWebViewOAuthController::didFailLoad(int code, const std::string& failingUrl) {
  if (!m_active) return;
  CCLog("login page failed (%d): %s", code, loggedAddress(failingUrl).c_str());
  // A failed load elsewhere is only logged and leaves the dialog open.
  if (WebAddress::isWithin(failingUrl, authorizeAddress())) oauthEnd(nullptr);
}

void KVSDKWebViewOAuth::showWebviewWithClientId(const std::string& clientId,
                                                const std::optional<std::string>& redirectURL,
                                                const std::optional<std::string>& state,
                                                const std::optional<std::string>& scope,
                                                KVApiDelegate* delegate) {
  if (!windowSlot()) {
    windowSlot() = new KVSDKModalView();
    const KVSDKScreen screen = KVSDKScreen::current();
    windowSlot()->frame = KVSDKViewFrame{0, 0, screen.width, screen.height};
    controllerSlot() = new KVSDKWebViewOAuthController();
    controllerSlot()->window = windowSlot();
  }
  // Set on every call, so the latest caller gets the outcome. It is held as a plain pointer and
  // must stay valid until the login ends.
  controllerSlot()->delegate = delegate;
  controllerSlot()->showWebviewWithClientId(clientId, redirectURL, state, scope);
}

void KVSDKWebViewOAuth::dismiss() {
  if (controllerSlot()) controllerSlot()->dismiss();
}

KVSDKModalView* KVSDKWebViewOAuth::loginWindow() { return windowSlot(); }

KVSDKWebViewOAuthController* KVSDKWebViewOAuth::controller() { return controllerSlot(); }

}  // namespace gx
