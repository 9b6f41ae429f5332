/*
 * Serves a web view's loads by one of three routes, tried in order: the attached engine, recording
 * mode, or a fetch over HTTP. A fetch handles one address at a time; a redirect is resolved
 * against the address that sent it, put to the delegate and fetched in turn, with cookies read
 * from the shared store before each request and written back after it. The last body is kept to
 * answer script queries. Every new load, change of engine and destruction goes through
 * `stopLoading` first, so one load at most is pending.
 */
#include "engine/platform/linux/WebView.h"

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/WebAddress.h"

namespace gx {

namespace {

// The first request is hop 0, so ten redirects are followed and the eleventh fails the load.
constexpr int kMaxHops = 10;

/// "scheme://authority" of an absolute address, or empty.
std::string origin(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::string();
  const size_t end = url.find_first_of("/?#", scheme + 3);
  return url.substr(0, end == std::string::npos ? url.size() : end);
}

}  // namespace

WebCookieStore* WebCookieStore::sharedStore() {
  static WebCookieStore store;
  return &store;
}

void WebCookieStore::storeFromHeaders(const std::string& host, const std::vector<std::string>& setCookies) {
  for (const auto& header : setCookies) {
    // Attributes after the first semicolon are dropped, and the pair splits at its first equals
    // sign: "a=b=c; Path=/" stores "b=c" under "a". A pair without a name is skipped; a repeated
    // name replaces the old value.
    const std::string pair = header.substr(0, header.find(';'));
    const size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    m_cookies[host][pair.substr(0, eq)] = pair.substr(eq + 1);
  }
}

std::string WebCookieStore::cookieHeader(const std::string& host) const {
  auto it = m_cookies.find(host);
  if (it == m_cookies.end()) return std::string();
  std::string header;
  for (const auto& [name, value] : it->second) {
    if (!header.empty()) header += "; ";
    header += name + "=" + value;
  }
  return header;
}

std::vector<std::string> WebCookieStore::deleteCookiesForDomain(const std::string& domain) {
  std::vector<std::string> names;
  // Hosts stored by `fetch` are in lower case, so the domain is lowered to match. An empty domain
  // deletes nothing.
  const std::string suffix = asciiLowered(domain);
  for (auto it = m_cookies.begin(); it != m_cookies.end();) {
    const std::string& host = it->first;
    if (!suffix.empty() && host.size() >= suffix.size() &&
        host.compare(host.size() - suffix.size(), suffix.size(), suffix) == 0) {
      for (const auto& cookie : it->second) names.push_back(cookie.first);
      it = m_cookies.erase(it);
    } else {
      ++it;
    }
  }
  return names;
}

// The pending request's callback holds `this`, so it must be cancelled before the view goes.
WebView::~WebView() { stopLoading(); }

void WebView::setOptions(const HttpOptions& options) {
  m_options = options;
  if (m_engine) m_engine->setTrustedAuthorities(options.caFile);
}

void WebView::setEngine(std::unique_ptr<WebViewEngine> engine) {
  stopLoading();
  m_engine = std::move(engine);
  if (m_engine) {
    // Options and interaction may have been set before this engine was attached, so it is given
    // their current values here.
    m_engine->setTrustedAuthorities(m_options.caFile);
    m_engine->setInteractive(userInteractionEnabled);
  }
}

bool WebView::isLoading() const {
  return m_engine ? m_engine->isLoading() : (m_requestId != 0 || m_recordedLoad);
}

void WebView::setUserInteractionEnabled(bool enabled) {
  userInteractionEnabled = enabled;
  if (m_engine) m_engine->setInteractive(enabled);
}

void WebView::clearCookies(const std::string& domain, std::function<void(const std::vector<std::string>&)> done) {
  if (m_engine) {
    m_engine->clearCookies(domain, std::move(done));
    return;
  }
  done(WebCookieStore::sharedStore()->deleteCookiesForDomain(domain));
}

std::string WebView::hostOf(const std::string& url) {
  const std::string lower = asciiLowered(url);
  size_t start = 0;
  if (lower.rfind("https://", 0) == 0) {
    start = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    start = 7;
  } else {
    return std::string();
  }
  size_t end = lower.find_first_of("/?#", start);
  std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
  authority = authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
  // A bracketed IPv6 address has colons of its own, so it is cut at the bracket and not at the
  // port's colon. Without a closing bracket the result is empty.
  if (!authority.empty() && authority[0] == '[') return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

std::string WebView::resolve(const std::string& base, const std::string& location) {
  if (location.find("://") != std::string::npos &&
      location.find("://") < location.find_first_of("/?#")) {
    return location;
  }
  if (location.find(':') != std::string::npos && location.find(':') < location.find_first_of("/?#")) {
    return location;  // another scheme, such as a custom callback
  }
  if (location.rfind("//", 0) == 0) return base.substr(0, base.find("://") + 1) + location;
  const std::string root = origin(base);
  if (!location.empty() && location[0] == '/') return root + location;
  const std::string path = base.substr(0, base.find_first_of("?#"));
  const size_t slash = path.rfind('/');
  return (slash != std::string::npos && slash >= root.size() ? path.substr(0, slash + 1) : root + "/") +
         location;
}

void WebView::loadRequest(const std::string& url) {
  stopLoading();
  if (m_engine) {
    m_url = url;
    m_engine->load(url);
    return;
  }
  // A refusal leaves the current address as it was, though the earlier load has already been
  // stopped.
  if (m_delegate && !m_delegate->shouldStartLoad(url)) return;
  if (m_recording) {
    m_url = url;
    m_recordedLoad = true;
    CCLog("web view: loading %s", loggedAddress(url).c_str());
    return;
  }
  fetch(url, 0);
}

void WebView::finishLoad() {
  if (!m_recordedLoad) return;
  // Cleared before the delegate runs, so that a load it starts from the callback stays pending.
  m_recordedLoad = false;
  if (m_delegate) m_delegate->didFinishLoad(m_url);
}

void WebView::failLoad(int code) {
  if (!m_recordedLoad) return;
  m_recordedLoad = false;
  if (m_delegate) m_delegate->didFailLoad(code, m_url);
}

void WebView::fetch(const std::string& url, int hops) {
  m_url = url;
  HttpRequest request;
  request.url = url;
  // Redirects are followed here so that the delegate can refuse each one and cookies set along the
  // way are kept.
  request.followRedirects = false;
  request.cookies = WebCookieStore::sharedStore()->cookieHeader(hostOf(url));
  m_requestId = HttpClient::sharedClient()->start(request, m_options, [this, url, hops](const HttpResult& result) {
    m_requestId = 0;
    if (!result.ok) {
      if (m_delegate) m_delegate->didFailLoad(result.errorCode, url);
      return;
    }
    // Stored before the redirect is followed, so that the next hop already sends them.
    WebCookieStore::sharedStore()->storeFromHeaders(hostOf(url), result.setCookies);
    if (result.status >= 300 && result.status < 400 && !result.location.empty()) {
      const std::string next = resolve(url, result.location);
      if (hops >= kMaxHops) {
        if (m_delegate) m_delegate->didFailLoad(-1007, next);
        return;
      }
      // A refused redirect ends the load silently, with neither a finish nor a failure reported.
      if (m_delegate && !m_delegate->shouldStartLoad(next)) return;
      fetch(next, hops + 1);
      return;
    }
    // Any other answer counts as a finished page, an error status such as 404 included.
    m_body = result.body;
    if (m_delegate) m_delegate->didFinishLoad(url);
  });
  if (m_requestId == 0 && m_delegate) m_delegate->didFailLoad(-1002, url);
}

void WebView::stopLoading() {
  m_recordedLoad = false;
  if (m_engine) m_engine->stop();
  if (m_requestId == 0) return;
  HttpClient::sharedClient()->cancel(m_requestId);
  m_requestId = 0;
}

void WebView::evaluateJavaScript(const std::string& script, std::function<void(const std::string&)> done) {
  if (m_engine) {
    m_engine->evaluate(script, std::move(done));
    return;
  }
  // Only this exact text is answered, and `done` runs before the call returns.
  done(script == "document.body.innerHTML" ? m_body : std::string());
}

}  // namespace gx
