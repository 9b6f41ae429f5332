#pragma once

#include <string>

namespace gx {

/// Opens web addresses the way the device hands them to its browser: with a
/// display (DISPLAY or WAYLAND_DISPLAY set) through "xdg-open", found on the
/// PATH and given the address as its one argument (no shell reads it);
/// without one the address is only logged. Only absolute http and https
/// addresses (`WebAddress::isWebAddress`) are handed over: no files, other
/// schemes or texts the opener would read as options.
class UrlOpener {
 public:
  /// Logs "GX: open URL: <url without query>" and starts xdg-open when a
  /// display exists; returns at once. False with a log line for an address
  /// that is not a web address or when xdg-open cannot be started; true
  /// when only logged.
  static bool open(const std::string& url);
};

}  // namespace gx
