#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

namespace gx {

/// URL opening between apps. In-process handlers register a scheme (the
/// fake messenger of the tests, the host app itself); schemes of apps that
/// live outside this process are listed by name. Schemes match exactly,
/// ignoring case. Delivery to a handler happens on the next frame (through
/// the main-thread queue), never inside `openURL`.
class UrlRouter {
 public:
  using Handler = std::function<void(const std::string& url)>;
  /// Opens an http or https address (a browser); returns whether it did.
  using WebOpener = std::function<bool(const std::string& url)>;

  static UrlRouter* sharedRouter();

  /// Returns a handle for `removeHandler`; an earlier handler of the same
  /// scheme is replaced. 0 for an empty scheme.
  int registerScheme(const std::string& scheme, Handler handler);
  void removeHandler(int handle);
  /// Schemes of other apps taken as installed.
  void setListedSchemes(const std::set<std::string>& schemes);
  /// http(s) addresses go here, only those `WebAddress::isWebAddress`
  /// accepts; without an opener they are logged and refused.
  void setWebOpener(WebOpener opener);

  bool canOpenURL(const std::string& url) const;
  /// Queues delivery to the scheme's handler and returns true; a listed
  /// scheme without a handler is logged and answers true; anything else is
  /// logged and answers false. Addresses are logged as `loggedAddress`
  /// shows them; a refused web address with the reason.
  bool openURL(const std::string& url);

  /// The scheme of a URL in lower case, or empty when it has none.
  static std::string schemeOf(const std::string& url);

 private:
  struct Entry {
    int handle;
    Handler handler;
  };
  std::map<std::string, Entry> m_handlers;
  std::set<std::string> m_listed;
  WebOpener m_webOpener;
  int m_nextHandle = 1;
};

}  // namespace gx
