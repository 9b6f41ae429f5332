#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/platform/linux/HttpClient.h"
#include "engine/platform/linux/PlatformView.h"

namespace gx {

/// Navigation and load events of a web view.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  /// Asked before every navigation: the first request and each redirect.
  virtual bool shouldStartLoad(const std::string& url) = 0;
  virtual void didFinishLoad(const std::string& url) = 0;
  /// A transport failure (connection, certificate, time-out): its code and
  /// the address that failed.
  virtual void didFailLoad(int code, const std::string& failingUrl) = 0;
};

/// Cookies by host, shared by every web view (the device's cookie store).
class WebCookieStore {
 public:
  static WebCookieStore* sharedStore();
  /// Keeps the name=value part of each "Set-Cookie" value for the host.
  void storeFromHeaders(const std::string& host, const std::vector<std::string>& setCookies);
  /// "name=value; ..." for a request to the host.
  std::string cookieHeader(const std::string& host) const;
  /// Deletes every cookie of hosts ending with `domain`; returns their names.
  std::vector<std::string> deleteCookiesForDomain(const std::string& domain);
  void clear() { m_cookies.clear(); }

 private:
  std::map<std::string, std::map<std::string, std::string>> m_cookies;
};

/// A web view that draws nothing and runs no script: it fetches pages hop
/// by hop through the HTTP client, asks its delegate about every
/// navigation (redirects included), keeps the last page's body for
/// "document.body.innerHTML" and reports did-finish or did-fail.
///
/// In recording mode it fetches nothing: a load asks the delegate, then
/// only records the address and logs it; the test driver's `finishLoad` and
/// `failLoad` give the delegate its answer.
class WebView : public PlatformView {
 public:
  WebView() : PlatformView("web view") {}
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }
  WebViewDelegate* delegate() const { return m_delegate; }
  void setRecording(bool recording) { m_recording = recording; }
  /// Whether pages are scaled to fit the view.
  bool scalesPageToFit = true;
  /// Driver, in recording mode: the page loaded, or failed with `code`.
  void finishLoad();
  void failLoad(int code);
  void setOptions(const HttpOptions& options) { m_options = options; }
  void loadRequest(const std::string& url);
  void stopLoading();
  bool isLoading() const { return m_requestId != 0 || m_recordedLoad; }
  /// "document.body.innerHTML" gives the page body; any other script
  /// gives the empty text.
  std::string evaluateJavaScript(const std::string& script) const;
  /// The address of the page shown (or being loaded).
  const std::string& currentURL() const { return m_url; }

  /// The host of an http(s) address in lower case, empty for others.
  static std::string hostOf(const std::string& url);
  /// `location` resolved against `base` (absolute, "//host/..", "/path" or
  /// a relative path).
  static std::string resolve(const std::string& base, const std::string& location);

 private:
  void fetch(const std::string& url, int hops);

  WebViewDelegate* m_delegate = nullptr;
  bool m_recording = false;
  bool m_recordedLoad = false;
  HttpOptions m_options;
  int m_requestId = 0;
  std::string m_url;
  std::string m_body;
};

}  // namespace gx
