#pragma once

#include <string>

namespace gx {

/// The user name and password that an address names before its host,
/// taken out of it, as a browser finds them: before the last '@' of the
/// part that follows the scheme and its slashes, up to the first '/', '?'
/// or '#' (or '\' in an http or https address: see userInfoSpan); the
/// name up to the first ':', the password after it, both percent-decoded,
/// without the tabs and line breaks a browser drops. A
/// page window loads the address without them and answers the server's
/// request for a login with them, so that they reach none of the browser
/// engine's files.
struct AddressLogin {
  /// The address without its user name and password (`url` itself when it
  /// names none).
  std::string address;
  /// Whether `url` names a user name or password (either may be empty).
  bool named = false;
  std::string user;
  std::string password;

  static AddressLogin split(const std::string& url);

  /// Whether a server asking for a login at `scheme`, `host` and `port`, as
  /// the browser engine tells them (port 0 for the scheme's own; an IPv6
  /// host with or without its brackets), is the server of `address`: the
  /// login names one, `address` is a plain http or https address, and
  /// scheme, host and port all match, the scheme's own port filled in.
  bool isFor(const std::string& scheme, const std::string& host, int port) const;
};

}  // namespace gx
