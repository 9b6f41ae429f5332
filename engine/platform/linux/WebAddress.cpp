#include "engine/platform/linux/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

namespace gx {

std::string asciiLowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

namespace {

// A browser skips these wherever they stand in an address.
bool isDropped(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// The schemes whose addresses a browser reads with a backslash as a slash.
bool isSpecialScheme(const std::string& scheme) {
  for (const char* special : {"http", "https", "ws", "wss", "ftp", "file"}) {
    if (scheme == special) return true;
  }
  return false;
}

// Where the part of `url` after its scheme and the slashes that follow it
// begins, as a browser reads it; `special` tells whether the scheme is one
// whose addresses read a backslash as a slash.
size_t authorityStart(const std::string& url, bool& special) {
  size_t at = 0;
  while (at < url.size() && static_cast<unsigned char>(url[at]) <= 0x20) ++at;
  size_t scan = at;
  std::string scheme;
  for (; scan < url.size(); ++scan) {
    const auto c = static_cast<unsigned char>(url[scan]);
    if (isDropped(url[scan])) continue;
    if (!(std::isalpha(c) || (!scheme.empty() && (std::isdigit(c) || c == '+' || c == '-' || c == '.')))) break;
    scheme += static_cast<char>(std::tolower(c));
  }
  const bool named = !scheme.empty() && scan < url.size() && url[scan] == ':';
  if (named) at = scan + 1;
  special = named && isSpecialScheme(scheme);
  const std::string slashes = special ? "/\\" : "/";
  while (at < url.size() && (slashes.find(url[at]) != std::string::npos || isDropped(url[at]))) ++at;
  return at;
}

// [start, the last '@' before `ends`), or [start, start) without one.
std::pair<size_t, size_t> spanToLastAt(const std::string& url, size_t start, const char* ends) {
  const size_t hostEnd = std::min(url.find_first_of(ends, start), url.size());
  const size_t user = url.substr(start, hostEnd - start).rfind('@');
  if (user == std::string::npos) return {start, start};
  return {start, start + user};
}

}  // namespace

std::pair<size_t, size_t> userInfoSpan(const std::string& url) {
  bool special = false;
  const size_t start = authorityStart(url, special);
  return spanToLastAt(url, start, special ? "/\\" : "/");
}

std::string loggedAddress(const std::string& url) {
  // A browser ends the host at a backslash, '?' or '#' too, and refuses an
  // address whose user name or password holds one; a reader of the log
  // would still find the password there: here the host runs to a '/'.
  bool special = false;
  const auto [userBegin, userEnd] = spanToLastAt(url, authorityStart(url, special), "/");
  std::string shown = url;
  shown.erase(userBegin, userEnd - userBegin);
  shown = shown.substr(0, shown.find_first_of("?#"));
  std::string logged;
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      logged += c;
    } else if (c == '\n') {
      logged += "\\n";
    } else if (c == '\r') {
      logged += "\\r";
    } else if (c == '\t') {
      logged += "\\t";
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      logged += escape;
    }
  }
  return logged;
}

namespace {

bool validHost(const std::string& host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    return std::all_of(host.begin() + 1, host.end() - 1,
                       [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
  }
  return std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
  });
}

// "." and ".." as a browser reads them, percent-encoded dots included.
bool isDot(const std::string& segment) { return segment == "." || asciiLowered(segment) == "%2e"; }

bool isDotDot(const std::string& segment) {
  const std::string s = asciiLowered(segment);
  return s == ".." || s == ".%2e" || s == "%2e." || s == "%2e%2e";
}

std::string normalisedPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') return "/";
  std::vector<std::string> segments;
  size_t start = 1;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const bool last = slash == std::string::npos;
    if (isDotDot(segment)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (isDot(segment)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(segment);
    }
    if (last) break;
    start = slash + 1;
  }
  std::string out;
  for (const auto& segment : segments) out += "/" + segment;
  return out.empty() ? "/" : out;
}

// A character a browser drops from an address, as a log line names it.
std::string named(unsigned char c) {
  switch (c) {
    case '\t':
      return "a tab";
    case '\n':
      return "a line feed";
    case '\r':
      return "a carriage return";
    case ' ':
      return "a space";
    default: {
      char name[32];
      std::snprintf(name, sizeof name, "a control character (0x%02x)", c);
      return name;
    }
  }
}

// A browser drops every tab, line feed and carriage return from an address,
// and every control character and space at either end, before reading it:
// an address holding one would be another address to the browser. The
// empty text when there is none, else which and where.
std::string droppedCharacter(const std::string& url) {
  const auto controlOrSpace = [](unsigned char c) { return c <= 0x20; };
  if (url.empty()) return std::string();
  if (controlOrSpace(url.front())) return "it begins with " + named(url.front());
  if (controlOrSpace(url.back())) return "it ends with " + named(url.back());
  const size_t inside = url.find_first_of("\t\n\r");
  return inside == std::string::npos ? std::string() : "it holds " + named(url[inside]);
}

// `WebAddress::parse`, with the reason for a refusal in `refusal`.
std::optional<WebAddress> read(const std::string& url, std::string& refusal) {
  refusal = droppedCharacter(url);
  if (!refusal.empty()) return std::nullopt;
  const size_t separator = url.find("://");
  WebAddress address;
  if (separator != std::string::npos) address.scheme = asciiLowered(url.substr(0, separator));
  if (address.scheme != "http" && address.scheme != "https") {
    refusal = "not an absolute http or https address";
    return std::nullopt;
  }
  const size_t start = separator + 3;
  const size_t end = url.find_first_of("/\\?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.find('@') != std::string::npos) {
    refusal = "it names a user before its host";
    return std::nullopt;
  }
  std::string port;
  const size_t colon = authority.rfind(':');
  const size_t bracket = authority.rfind(']');
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    port = authority.substr(colon + 1);
    authority.erase(colon);
  }
  address.host = asciiLowered(authority);
  if (!validHost(address.host)) {
    refusal = address.host.empty() ? "it has no host" : "its host holds characters no host name has";
    return std::nullopt;
  }
  if (port.empty()) {
    address.port = WebAddress::ownPort(address.scheme);
  } else {
    const bool number = port.size() <= 5 && std::all_of(port.begin(), port.end(), [](unsigned char c) {
      return std::isdigit(c);
    });
    address.port = number ? std::stoi(port) : 0;
    if (address.port < 1 || address.port > 65535) {
      refusal = "its port is not a number from 1 to 65535";
      return std::nullopt;
    }
  }
  std::string path;
  if (end != std::string::npos && (url[end] == '/' || url[end] == '\\')) {
    const size_t pathEnd = url.find_first_of("?#", end);
    path = url.substr(end, pathEnd == std::string::npos ? std::string::npos : pathEnd - end);
  }
  address.path = normalisedPath(path);
  return address;
}

}  // namespace

std::optional<WebAddress> WebAddress::parse(const std::string& url) {
  std::string refusal;
  return read(url, refusal);
}

std::string WebAddress::refusal(const std::string& url) {
  std::string refusal;
  read(url, refusal);
  return refusal;
}

int WebAddress::ownPort(const std::string& scheme) {
  if (scheme == "http") return 80;
  return scheme == "https" ? 443 : 0;
}

bool WebAddress::isWebAddress(const std::string& url) { return parse(url).has_value(); }

bool WebAddress::isWithin(const std::string& url, const std::string& site) {
  const auto target = parse(url);
  const auto base = parse(site);
  if (!target || !base) return false;
  if (target->scheme != base->scheme || target->host != base->host || target->port != base->port) return false;
  std::string prefix = base->path;
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  if (prefix.empty()) return true;
  const std::string& path = target->path;
  return path.compare(0, prefix.size(), prefix) == 0 && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

}  // namespace gx
