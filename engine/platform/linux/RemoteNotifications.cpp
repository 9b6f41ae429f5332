/*
 * Answers a push registration from the device token setting. The hexadecimal text is copied at the
 * call, then decoded in a task on the main-thread queue, which calls one of the two handlers if it
 * is set.
 */
#include "engine/platform/linux/RemoteNotifications.h"

#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/MainThreadQueue.h"

namespace gx {

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool RemoteNotifications::decodeHex(const std::string& hex, std::string& bytes) {
  if (hex.empty() || hex.size() % 2 != 0) return false;
  // Collected apart, so the caller's bytes stay untouched when a later digit is bad.
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexDigit(hex[i]);
    const int low = hexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    // "a7" gives 10 * 16 + 7 = 167.
    out.push_back(static_cast<char>(high * 16 + low));
  }
  bytes = out;
  return true;
}

std::string RemoteNotifications::hexText(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  // Unsigned, because a byte such as 0xa7 could be negative as a plain char and index outside the
  // digits.
  for (unsigned char c : bytes) {
    text.push_back(kDigits[c >> 4]);
    text.push_back(kDigits[c & 15]);
  }
  return text;
}

void RemoteNotifications::registerForRemoteNotifications(unsigned /*types*/, TokenHandler onToken,
                                                         ErrorHandler onError) {
  const std::string hex = DeviceServiceSettings::shared().deviceToken;
  MainThreadQueue::sharedQueue()->post([hex, onToken, onError] {
    std::string bytes;
    if (decodeHex(hex, bytes)) {
      if (onToken) onToken(bytes);
    } else if (onError) {
      onError(hex.empty() ? "no push service on this device" : "the device token setting is not hexadecimal");
    }
  });
}

}  // namespace gx
