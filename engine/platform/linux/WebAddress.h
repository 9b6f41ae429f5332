#pragma once

#include <optional>
#include <string>
#include <utility>

namespace gx {

/// `text` with ASCII letters in lower case: schemes, hosts and addresses are
/// compared this way.
std::string asciiLowered(std::string text);

/// An outside address as a log line shows it: without its query and
/// fragment (which may carry codes and tokens), without whatever stands
/// before the last '@' between the scheme's slashes and the next '/' (its
/// '@' stays, to show that a user name or password was there), however a
/// browser would end the host (at a backslash, '?' or '#' as well), and
/// with every control character written as an escape ("\n", "\r", "\t",
/// "\x01"), so that the address stays on its one line.
std::string loggedAddress(const std::string& url);

/// Where `url` (an address without its query and fragment) names a user
/// name and password before its host, as a browser reads it: the range
/// [begin, end) with `end` at their '@' (begin == end when there are none),
/// whatever stands before the last '@' of the part that follows the scheme
/// (any scheme) and its slashes, up to the next slash, or the next
/// backslash for the schemes that read it as a slash (http, https, ws, wss,
/// ftp, file). Leading controls and spaces, and tabs and line breaks
/// anywhere, are skipped as a browser skips them; the scheme is read in any
/// case.
std::pair<size_t, size_t> userInfoSpan(const std::string& url);

/// An absolute http or https address taken apart the way a browser takes it
/// apart: scheme and host in lower case, the port as a number (the scheme's
/// own when none is written), the path with "." and ".." segments resolved
/// and backslashes read as slashes ("/" when there is none). Query and
/// fragment are left out.
struct WebAddress {
  std::string scheme;
  std::string host;
  int port = 0;
  std::string path;

  bool operator==(const WebAddress& o) const {
    return scheme == o.scheme && host == o.host && port == o.port && path == o.path;
  }
  bool operator!=(const WebAddress& o) const { return !(*this == o); }

  /// None unless `url` is an absolute http(s) address with a host: no
  /// leading space or option dash, no user name ("a@host"), a host of
  /// letters, digits, '-', '.' and '_' (or a bracketed IPv6 literal), a
  /// port of 1 to 65535. Also none when it holds a tab, line feed or
  /// carriage return, or begins or ends with a control character or a
  /// space: a browser drops those silently and would load another address
  /// than the one checked.
  static std::optional<WebAddress> parse(const std::string& url);

  /// Why `parse` refuses `url`, in words for a log line ("it ends with a
  /// line feed"); empty when `parse` accepts it.
  static std::string refusal(const std::string& url);

  /// Whether `url` is an address `parse` accepts: the one check for what
  /// may be handed to a browser.
  static bool isWebAddress(const std::string& url);

  /// The port of `scheme` (in lower case) when an address names none: 80
  /// for http, 443 for https, 0 for any other.
  static int ownPort(const std::string& scheme);

  /// Whether `url` lies on `site`: both parse, scheme, host and port are
  /// equal, and the path of `url` is the path of `site` or lies under it at
  /// a segment boundary ("/app" holds "/app" and "/app/x", not "/apple";
  /// a site path of "/" holds every path). Never a text comparison: a host
  /// that merely begins with the site's host is another site.
  static bool isWithin(const std::string& url, const std::string& site);
};

}  // namespace gx
