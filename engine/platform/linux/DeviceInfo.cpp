/*
 * Answers questions about the machine from uname, the list of network interfaces, the environment
 * and a keychain. Carrier, tablet and screen scale look first at one shared set of values filled
 * by the setters, then at the environment. The two identifiers are random texts, made when the
 * keychain holds none and read back from it afterwards. A failed uname or interface listing is
 * logged and shows as empty texts or an empty list.
 */
#include "engine/platform/linux/DeviceInfo.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/KeychainStore.h"

namespace gx {

namespace {

struct Settings {
  // The optional fields tell "not set" from a set value such as false; for the scale, 0 or less
  // means not set.
  std::optional<DeviceInfo::Carrier> carrier;
  std::optional<bool> tablet;
  float screenScale = 0;
};

Settings& settings() {
  static Settings values;
  return values;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

struct utsname systemNames() {
  // Zeroed first, so a failed uname yields empty texts and not stray memory.
  struct utsname names {};
  if (uname(&names) != 0) CCLog("uname failed");
  return names;
}

// A random text made once and kept under `identifier` in the keychain.
std::string keptRandomText(KeychainStore& keychain, const char* identifier, std::string (*make)()) {
  std::string text = keychain.data(identifier);
  if (!text.empty()) return text;
  text = make();
  // The text is read back before it is trusted. If it was not kept, the caller gets an empty text
  // and not an identifier that would differ at the next request.
  if (!keychain.setData(identifier, text) || keychain.data(identifier) != text) {
    CCLog("Error: the keychain cannot keep %s", identifier);
    return std::string();
  }
  return text;
}

std::string randomHex(size_t bytes) {
  std::random_device source;
  std::string text;
  char digits[3];
  for (size_t i = 0; i < bytes; ++i) {
    // Two digits with a leading zero, so 10 becomes "0A" and the result has exactly two characters
    // for each byte. The third place in digits holds the terminating zero.
    std::snprintf(digits, sizeof(digits), "%02X", static_cast<unsigned>(source() & 0xFF));
    text += digits;
  }
  return text;
}

std::string randomAddress() { return randomHex(6); }

// Version 4 (random) UUID: 8-4-4-4-12 digits.
std::string randomUuid() {
  std::string hex = randomHex(16);
  hex[12] = '4';
  // The digit after the third hyphen must be 8, 9, A or B, so only its low two bits are kept: E is
  // 14, 14 & 3 is 2, and the result is A.
  hex[16] = "89AB"[std::stoi(hex.substr(16, 1), nullptr, 16) & 3];
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

}  // namespace

std::string DeviceInfo::systemName() { return systemNames().sysname; }
std::string DeviceInfo::systemVersion() { return systemNames().release; }
std::string DeviceInfo::machine() { return systemNames().machine; }

DeviceInfo::Carrier DeviceInfo::carrier() {
  // A carrier that was set replaces all three variables, even where its own fields are empty.
  if (settings().carrier) return *settings().carrier;
  return {environment("GX_CARRIER_MCC"), environment("GX_CARRIER_MNC"), environment("GX_CARRIER_NAME")};
}

void DeviceInfo::setCarrier(const Carrier& carrier) { settings().carrier = carrier; }

std::vector<DeviceInfo::NetworkInterface> DeviceInfo::networkInterfaces() {
  std::vector<NetworkInterface> interfaces;
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    CCLog("cannot list the network interfaces");
    return interfaces;
  }
  // getifaddrs gives an entry for each address, so one interface may appear several times in the
  // result.
  for (const struct ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    NetworkInterface one;
    one.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
    one.up = (entry->ifa_flags & IFF_UP) != 0;
    one.running = (entry->ifa_flags & IFF_RUNNING) != 0;
    one.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    // An entry may have no address at all, so the pointer is tested before its family is read.
    const int family = entry->ifa_addr != nullptr ? entry->ifa_addr->sa_family : AF_UNSPEC;
    one.hasAddress = family == AF_INET || family == AF_INET6;
    interfaces.push_back(one);
  }
  freeifaddrs(list);
  return interfaces;
}

const char* DeviceInfo::networkType(const std::vector<NetworkInterface>& interfaces) {
  for (const NetworkInterface& one : interfaces) {
    // All four conditions must hold for the same entry. The answer does not depend on the kind of
    // interface: a wired one gives "WIFI" too.
    if (one.up && one.running && !one.loopback && one.hasAddress) return "WIFI";
  }
  return "NO_NETWORK";
}

std::string DeviceInfo::deviceAddress(KeychainStore& keychain) {
  return keptRandomText(keychain, "gx.device.address", randomAddress);
}

std::string DeviceInfo::advertisingIdentifier(KeychainStore& keychain) {
  return keptRandomText(keychain, "gx.device.advertising-identifier", randomUuid);
}

std::string DeviceInfo::preferredLanguage() {
  std::string locale = environment("LANGUAGE");
  // LANGUAGE may list several choices separated by colons, and the first one counts: "pt_BR:pt"
  // gives "pt_BR". If nothing is left, the variables below are tried in order.
  locale = locale.substr(0, locale.find(':'));
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!locale.empty()) break;
    locale = environment(name);
  }
  // The character set and modifier are cut before the test for "C", so "C.UTF-8" also ends as
  // "en". "en_US.UTF-8" becomes "en_US" here and "en-US" below.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
  for (char& c : locale) {
    if (c == '_') c = '-';
  }
  return locale;
}

bool DeviceInfo::isTablet() {
  if (settings().tablet) return *settings().tablet;
  return environment("GX_DEVICE_IDIOM") == "tablet";
}

float DeviceInfo::screenScale() {
  if (settings().screenScale > 0) return settings().screenScale;
  // strtof returns 0 for an empty text or one that does not start with a number, so these end at
  // the default of 1.
  const float scale = std::strtof(environment("GX_SCREEN_SCALE").c_str(), nullptr);
  return scale > 0 ? scale : 1.0f;
}

void DeviceInfo::setTablet(bool tablet) { settings().tablet = tablet; }
void DeviceInfo::setScreenScale(float scale) { settings().screenScale = scale; }
void DeviceInfo::resetSettings() { settings() = Settings{}; }

}  // namespace gx
