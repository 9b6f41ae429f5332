#pragma once

#include <string>
#include <vector>

namespace gx {

class KeychainStore;

/// What the device tells about itself, answered on Linux from the system,
/// the environment and settings:
///
/// | answer                 | from                                                        |
/// |------------------------|-------------------------------------------------------------|
/// | system name, version   | uname: sysname, release                                     |
/// | machine                | uname: machine                                              |
/// | carrier                | setCarrier, else GX_CARRIER_MCC, GX_CARRIER_MNC,            |
/// |                        | GX_CARRIER_NAME; empty when not configured                  |
/// | network type           | the network interfaces: "WIFI" or "NO_NETWORK", never       |
/// |                        | "WWAN" (no cellular modem is asked)                         |
/// | device address,        | random identifiers made once and kept in the keychain;      |
/// | advertising identifier | never a hardware address                                    |
/// | preferred language     | LANGUAGE (first entry), LC_ALL, LC_MESSAGES, LANG           |
/// | tablet, screen scale   | setTablet / setScreenScale, else GX_DEVICE_IDIOM ("tablet"  |
/// |                        | or "phone", default phone) and GX_SCREEN_SCALE (default 1)  |
class DeviceInfo {
 public:
  struct Carrier {
    std::string mobileCountryCode;
    std::string mobileNetworkCode;
    std::string name;
  };

  struct NetworkInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasAddress = false;  // an IPv4 or IPv6 address
  };

  static std::string systemName();
  static std::string systemVersion();
  static std::string machine();

  static Carrier carrier();
  /// Replaces the carrier of the environment; an empty carrier means none.
  static void setCarrier(const Carrier& carrier);

  /// The interfaces of the system (one entry per interface and address).
  static std::vector<NetworkInterface> networkInterfaces();
  /// "WIFI" when an interface other than loopback is up, running and has an
  /// address; otherwise "NO_NETWORK".
  static const char* networkType(const std::vector<NetworkInterface>& interfaces);

  /// Twelve upper-case hexadecimal digits, random, made at the first call
  /// and kept in the keychain from then on; the empty text (logged) when the
  /// keychain cannot keep it.
  static std::string deviceAddress(KeychainStore& keychain);
  /// A random identifier in the UUID text form (upper case), made and kept
  /// like deviceAddress.
  static std::string advertisingIdentifier(KeychainStore& keychain);

  /// A language identifier such as "en" or "zh-CN" ("en" for the C locale).
  static std::string preferredLanguage();

  static bool isTablet();
  static float screenScale();
  static void setTablet(bool tablet);
  /// A scale of 0 or less returns to the environment's choice.
  static void setScreenScale(float scale);
  /// Forgets setCarrier, setTablet and setScreenScale: every answer comes
  /// from the system and the environment again.
  static void resetSettings();
};

}  // namespace gx
