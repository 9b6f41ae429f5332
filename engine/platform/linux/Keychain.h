#pragma once

#include <optional>
#include <string>

namespace gx {

/// The device keychain: text values by key in one file readable only by its
/// owner ("keychain.json" under Documents, mode 0600), rewritten through a
/// temporary file and a rename on every change.
class Keychain {
 public:
  static std::optional<std::string> valueForKey(const std::string& key);
  /// False with a log line when the file cannot be written.
  static bool setValueForKey(const std::string& key, const std::string& value);
  static bool removeValueForKey(const std::string& key);
  static std::string path();
};

}  // namespace gx
