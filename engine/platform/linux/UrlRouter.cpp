/*
 * Sorts an address by its scheme: http and https go to the web opener at once, a registered scheme
 * goes to its handler through the main-thread queue, and a listed one is only logged. Handlers and
 * listed schemes are stored in lower case, which is what schemeOf returns, so plain lookups ignore
 * case.
 */
#include "engine/platform/linux/UrlRouter.h"

#include <algorithm>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/WebAddress.h"

namespace gx {

UrlRouter* UrlRouter::sharedRouter() {
  static UrlRouter router;
  return &router;
}

std::string UrlRouter::schemeOf(const std::string& url) {
  const size_t colon = url.find(':');
  // "Game:x" gives "game"; ":x" and "1a:x" give the empty text, since a scheme needs a letter
  // first.
  if (colon == std::string::npos || colon == 0) return std::string();
  const std::string scheme = url.substr(0, colon);
  const bool wellFormed = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
  return wellFormed && std::isalpha(static_cast<unsigned char>(scheme[0])) ? asciiLowered(scheme)
                                                                          : std::string();
}

int UrlRouter::registerScheme(const std::string& scheme, Handler handler) {
  if (scheme.empty()) return 0;
  // Replacing a handler issues a new number, so removing with the old one leaves the replacement
  // in place.
  const int handle = m_nextHandle++;
  m_handlers[asciiLowered(scheme)] = Entry{handle, std::move(handler)};
  return handle;
}

void UrlRouter::removeHandler(int handle) {
  for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
    if (it->second.handle == handle) {
      m_handlers.erase(it);
      return;
    }
  }
}

void UrlRouter::setListedSchemes(const std::set<std::string>& schemes) {
  m_listed.clear();
  for (const auto& scheme : schemes) m_listed.insert(asciiLowered(scheme));
}

void UrlRouter::setWebOpener(WebOpener opener) { m_webOpener = std::move(opener); }

bool UrlRouter::canOpenURL(const std::string& url) const {
  const std::string scheme = schemeOf(url);
  if (scheme.empty()) return false;
  // Tested before the handlers, as in openURL: a handler registered for http or https is never
  // asked.
  if (scheme == "http" || scheme == "https") return m_webOpener && WebAddress::isWebAddress(url);
  return m_handlers.count(scheme) > 0 || m_listed.count(scheme) > 0;
}

bool UrlRouter::openURL(const std::string& url) {
  const std::string scheme = schemeOf(url);
  if (scheme == "http" || scheme == "https") {
    const std::string refusal = WebAddress::refusal(url);
    if (!refusal.empty()) {
      CCLog("not a web address: %s: %s", loggedAddress(url).c_str(), refusal.c_str());
      return false;
    }
    if (m_webOpener) return m_webOpener(url);
    CCLog("no browser here to open %s", loggedAddress(url).c_str());
    return false;
  }
  auto it = m_handlers.find(scheme);
  if (it != m_handlers.end()) {
    const int handle = it->second.handle;
    // Only the number is captured: if the handler is removed or replaced before the queue runs,
    // the address reaches nobody, although the caller got true.
    MainThreadQueue::sharedQueue()->post([this, handle, url] {
      // The handler may have gone since the URL was opened.
      for (auto& entry : m_handlers) {
        if (entry.second.handle == handle) {
          // The call runs on a copy because a handler may remove or replace itself, which destroys
          // the stored function.
          Handler handler = entry.second.handler;
          handler(url);
          return;
        }
      }
    });
    return true;
  }
  if (!scheme.empty() && m_listed.count(scheme)) {
    CCLog("opening %s in another app", loggedAddress(url).c_str());
    return true;
  }
  CCLog("no app opens %s", loggedAddress(url).c_str());
  return false;
}

}  // namespace gx
