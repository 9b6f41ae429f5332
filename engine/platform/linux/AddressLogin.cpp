/*
 * Takes the login out of an address and later tells whether a login request comes from that
 * address's server. `split` finds the span before the host, decodes name and password from it and
 * erases it; `isFor` parses what is left and compares it with the asking server.
 */
#include "engine/platform/linux/AddressLogin.h"

#include <cctype>
#include <optional>

#include "engine/platform/linux/WebAddress.h"

namespace gx {

namespace {

bool isDropped(char c) { return c == '\t' || c == '\n' || c == '\r'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string unbracketed(const std::string& host) {
  return host.size() >= 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2) : host;
}

// `text` without the characters a browser drops, "%XX" decoded (a '%' not
// followed by two hexadecimal digits stays as it is).
std::string decoded(const std::string& text) {
  std::string clean;
  for (const char c : text) {
    if (!isDropped(c)) clean += c;
  }
  std::string out;
  for (size_t i = 0; i < clean.size(); ++i) {
    // Dropped characters are already gone here, so a line break inside an escape does not spoil
    // it: "%4", a newline and "1" give "A".
    if (clean[i] == '%' && i + 2 < clean.size() && hexValue(clean[i + 1]) >= 0 && hexValue(clean[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(clean[i + 1]) * 16 + hexValue(clean[i + 2]));
      i += 2;
    } else {
      out += clean[i];
    }
  }
  return out;
}

}  // namespace

AddressLogin AddressLogin::split(const std::string& url) {
  AddressLogin login;
  login.address = url;
  const auto [start, at] = userInfoSpan(url.substr(0, url.find_first_of("?#")));
  if (start == at && (at >= url.size() || url[at] != '@')) return login;
  const std::string userInfo = url.substr(start, at - start);
  const size_t colon = userInfo.find(':');
  login.named = true;
  login.user = decoded(userInfo.substr(0, colon));
  login.password = colon == std::string::npos ? std::string() : decoded(userInfo.substr(colon + 1));
  // Offsets found in the shortened text hold in the whole address, as both start alike; the extra
  // one removes the '@'.
  login.address.erase(start, at + 1 - start);
  return login;
}

bool AddressLogin::isFor(const std::string& scheme, const std::string& host, int port) const {
  if (!named) return false;
  const std::optional<WebAddress> server = WebAddress::parse(address);
  const std::string asked = asciiLowered(scheme);
  return server && asked == server->scheme && unbracketed(asciiLowered(host)) == unbracketed(server->host) &&
         (port == 0 ? WebAddress::ownPort(asked) : port) == server->port;
}

}  // namespace gx
