#pragma once

#include <functional>
#include <map>
#include <memory>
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

class WebView;

/// A browser engine that loads and draws the pages of a WebView on the
/// display. It asks the view's delegate about every navigation and tells it
/// of each load's end, as the stand-in does.
class WebViewEngine {
 public:
  virtual ~WebViewEngine() = default;
  virtual void load(const std::string& url) = 0;
  virtual void stop() = 0;
  virtual bool isLoading() const = 0;
  /// Runs the script in the page; `done` gets its result as text (empty on
  /// failure), later, unless the engine goes first.
  virtual void evaluate(const std::string& script, std::function<void(const std::string&)> done) = 0;
  virtual void setInteractive(bool interactive) = 0;
  /// Deletes the cookies of every domain ending with `domain`; `done` gets
  /// those domains' names, later, unless the engine goes first.
  virtual void clearCookies(const std::string& domain, std::function<void(const std::vector<std::string>&)> done) = 0;
  /// Certificates of servers are checked against this PEM file of
  /// authorities as well as the system's.
  virtual void setTrustedAuthorities(const std::string& pemFile) = 0;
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
/// With an engine attached, the engine loads and draws the pages instead.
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
  void setOptions(const HttpOptions& options);
  /// Hands loading and drawing to `engine` (null: back to the stand-in).
  void setEngine(std::unique_ptr<WebViewEngine> engine);
  WebViewEngine* engine() const { return m_engine.get(); }
  void loadRequest(const std::string& url);
  void stopLoading();
  bool isLoading() const;
  /// Sets `userInteractionEnabled` and passes it on to the engine.
  void setUserInteractionEnabled(bool enabled);
  /// Runs the script; `done` gets the result, at once from the stand-in
  /// (which answers "document.body.innerHTML" with the page body and any
  /// other script with the empty text), later from an engine.
  void evaluateJavaScript(const std::string& script, std::function<void(const std::string&)> done);
  /// Deletes the cookies of the hosts ending with `domain` (the shared
  /// store's, or the engine's); `done` gets the names deleted.
  void clearCookies(const std::string& domain, std::function<void(const std::vector<std::string>&)> done);
  /// The address of the page shown (or being loaded).
  const std::string& currentURL() const { return m_url; }
  /// The engine's report of a navigation it starts (redirects included).
  void setCurrentURL(const std::string& url) { m_url = url; }

  /// The host of an http(s) address in lower case, empty for others.
  static std::string hostOf(const std::string& url);
  /// `location` resolved against `base` (absolute, "//host/..", "/path" or
  /// a relative path).
  static std::string resolve(const std::string& base, const std::string& location);

 private:
  void fetch(const std::string& url, int hops);

  WebViewDelegate* m_delegate = nullptr;
  std::unique_ptr<WebViewEngine> m_engine;
  bool m_recording = false;
  bool m_recordedLoad = false;
  HttpOptions m_options;
  int m_requestId = 0;
  std::string m_url;
  std::string m_body;
};

}  // namespace gx
