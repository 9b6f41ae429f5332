#pragma once

#include <functional>
#include <string>

namespace gx {

/// Registration for remote notifications on Linux, where no push service
/// exists: the device token is the hexadecimal text of the device settings
/// (`deviceToken`). The answer comes on the next frame (through the
/// main-thread queue): the token's bytes, or an error when the setting is
/// empty or not hexadecimal.
class RemoteNotifications {
 public:
  using TokenHandler = std::function<void(const std::string& tokenBytes)>;
  using ErrorHandler = std::function<void(const std::string& error)>;

  /// `types` is the mask of badge (1), sound (2) and alert (4).
  static void registerForRemoteNotifications(unsigned types, TokenHandler onToken, ErrorHandler onError);
  /// The bytes of a hexadecimal text; false when it is empty, of odd length
  /// or holds another character.
  static bool decodeHex(const std::string& hex, std::string& bytes);
  /// Lowercase hexadecimal text of the bytes.
  static std::string hexText(const std::string& bytes);
};

}  // namespace gx
