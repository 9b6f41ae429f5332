/*
 * Checks what the Linux layer reports about the device: network, language, carrier, screen and
 * identifiers. Fixed tables and environment guards make most answers predictable; where the real
 * machine answers, the checks accept whatever it may validly say. The identifier tests run against
 * keychains in temporary folders, so that they show what is kept in a store and what happens when
 * nothing can be kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/linux/DeviceInfo.h"
#include "engine/platform/linux/KeychainStore.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using Interface = DeviceInfo::NetworkInterface;

// Whether text has the shape of `form`: "h" stands for an upper-case
// hexadecimal digit, any other character for itself.
bool hasForm(const std::string& text, const std::string& form) {
  // Equal lengths are checked first, so that the loop can index both texts with one counter.
  if (text.size() != form.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] >= 'A' && text[i] <= 'F');
    if (form[i] == 'h' ? !digit : text[i] != form[i]) return false;
  }
  return true;
}

Interface interface(const char* name, bool up, bool running, bool loopback, bool hasAddress) {
  Interface one;
  one.name = name;
  one.up = up;
  one.running = running;
  one.loopback = loopback;
  one.hasAddress = hasAddress;
  return one;
}

// "WIFI" needs one interface that is up, running, has an address and is not loopback. The rows
// before the last each lack at least one of these, and the last shows that a loopback beside a
// good interface does no harm.
TEST(DeviceInfoTest, NetworkTypeFromTheInterfaces) {
  struct Case {
    const char* what;
    std::vector<Interface> interfaces;
    const char* expected;
  };
  const Case cases[] = {
      {"no interfaces", {}, "NO_NETWORK"},
      {"loopback only", {interface("lo", true, true, true, true)}, "NO_NETWORK"},
      {"an interface down", {interface("eth0", false, false, false, true)}, "NO_NETWORK"},
      {"up but no carrier", {interface("eth0", true, false, false, true)}, "NO_NETWORK"},
      {"up without address", {interface("eth0", true, true, false, false)}, "NO_NETWORK"},
      {"a connected interface",
       {interface("lo", true, true, true, true), interface("wlan0", true, true, false, true)}, "WIFI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(DeviceInfo::networkType(c.interfaces), c.expected);
  }
  // The machine's own state is unknown here, so either answer passes.
  const std::string live = DeviceInfo::networkType(DeviceInfo::networkInterfaces());
  EXPECT_TRUE(live == "WIFI" || live == "NO_NETWORK") << live;
}

// The first variable that is neither unset nor empty decides, in the order LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG. From "ko_KR:en_US" the part before the colon is taken and "_" becomes "-",
// giving "ko-KR"; an encoding or "@euro" is cut off. "C", "POSIX" and no setting at all mean "en".
TEST(DeviceInfoTest, PreferredLanguageFromTheLocaleEnvironment) {
  struct Case {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh-CN"},
      {nullptr, nullptr, "fr_FR@euro", "zh_CN.UTF-8", "fr-FR"},
      {nullptr, "de_DE.UTF-8", "fr_FR", "zh_CN", "de-DE"},
      {"ko_KR:en_US", "de_DE", nullptr, nullptr, "ko-KR"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "POSIX", "en"},
      {nullptr, nullptr, nullptr, nullptr, "en"},
      {"", "", "", "ja", "ja"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    test::ScopedEnvironment language("LANGUAGE", c.language);
    test::ScopedEnvironment all("LC_ALL", c.all);
    test::ScopedEnvironment messages("LC_MESSAGES", c.messages);
    test::ScopedEnvironment lang("LANG", c.lang);
    EXPECT_EQ(DeviceInfo::preferredLanguage(), c.expected);
  }
}

TEST(DeviceInfoTest, CarrierIsEmptyUnlessConfigured) {
  {
    // The block ends these three guards before the same variables are set below. Joining the three
    // texts checks in one comparison that all are empty.
    test::ScopedEnvironment mcc("GX_CARRIER_MCC", nullptr);
    test::ScopedEnvironment mnc("GX_CARRIER_MNC", nullptr);
    test::ScopedEnvironment name("GX_CARRIER_NAME", nullptr);
    const DeviceInfo::Carrier none = DeviceInfo::carrier();
    EXPECT_EQ(none.mobileCountryCode + none.mobileNetworkCode + none.name, "");
  }
  test::ScopedEnvironment mcc("GX_CARRIER_MCC", "460");
  test::ScopedEnvironment mnc("GX_CARRIER_MNC", "01");
  test::ScopedEnvironment name("GX_CARRIER_NAME", "China Unicom");
  const DeviceInfo::Carrier configured = DeviceInfo::carrier();
  EXPECT_EQ(configured.mobileCountryCode, "460");
  EXPECT_EQ(configured.mobileNetworkCode, "01");
  EXPECT_EQ(configured.name, "China Unicom");
}

TEST(DeviceInfoTest, IdiomAndScaleFromSettingsOrEnvironment) {
  test::ScopedEnvironment idiom("GX_DEVICE_IDIOM", "tablet");
  test::ScopedEnvironment scale("GX_SCREEN_SCALE", "2");
  EXPECT_TRUE(DeviceInfo::isTablet());
  EXPECT_EQ(DeviceInfo::screenScale(), 2.0f);
  DeviceInfo::setTablet(false);
  DeviceInfo::setScreenScale(3.0f);
  EXPECT_FALSE(DeviceInfo::isTablet());
  EXPECT_EQ(DeviceInfo::screenScale(), 3.0f);
  // A scale of 0 withdraws the one set by code, so the environment's 2 counts again.
  DeviceInfo::setScreenScale(0);
  EXPECT_EQ(DeviceInfo::screenScale(), 2.0f);
}

// The hardware addresses of this machine as twelve upper-case digits.
std::vector<std::string> hardwareAddresses() {
  std::vector<std::string> addresses;
  // With the error code passed, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error)) {
    std::string text = test::TemporaryFolder::read(entry.path() / "address");
    // Brings the text into the form of deviceAddress, so that the two can be compared:
    // "00:1a:2b:3c:4d:5e" and its line end become "001A2B3C4D5E".
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ':' || c == '\n'; }), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    addresses.push_back(text);
  }
  return addresses;
}

TEST(DeviceInfoTest, IdentifiersAreRandomMadeOnceAndKept) {
  test::TemporaryFolder folder;
  KeychainStore first(folder / "keychain");
  const std::string address = DeviceInfo::deviceAddress(first);
  const std::string advertising = DeviceInfo::advertisingIdentifier(first);
  EXPECT_TRUE(hasForm(address, "hhhhhhhhhhhh")) << address;
  EXPECT_TRUE(hasForm(advertising, "hhhhhhhh-hhhh-4hhh-hhhh-hhhhhhhhhhhh")) << advertising;
  // Index 19 is the first digit of the fourth group (8+1+4+1+4+1). In a random, version 4 UUID it
  // holds the variant and is 8, 9, A or B, just as the third group starts with 4.
  EXPECT_NE(std::string("89AB").find(advertising[19]), std::string::npos) << advertising;
  const std::vector<std::string> hardware = hardwareAddresses();
  EXPECT_EQ(std::find(hardware.begin(), hardware.end(), address), hardware.end());

  // A second store on the same path must give the same identifiers, so they have to come from what
  // was kept. The store in another folder below must differ, which rules out one value shared by
  // the whole process.
  KeychainStore second(folder / "keychain");
  EXPECT_EQ(DeviceInfo::deviceAddress(second), address);
  EXPECT_EQ(DeviceInfo::advertisingIdentifier(second), advertising);

  test::TemporaryFolder other;
  KeychainStore elsewhere(other / "keychain");
  EXPECT_NE(DeviceInfo::deviceAddress(elsewhere), address);
}

TEST(DeviceInfoTest, IdentifierThatCannotBeKeptIsEmptyWithAnErrorLine) {
  test::TemporaryFolder folder;
  // The path leads through a plain file, so no keychain can be created there. The address is then
  // empty, as a new one that could not be kept would change from call to call.
  KeychainStore broken(folder.write("plain", "x") + "/keychain");
  testing::internal::CaptureStdout();
  EXPECT_EQ(DeviceInfo::deviceAddress(broken), "");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: Error: the keychain cannot keep gx.device.address\n"), std::string::npos) << log;
}

TEST(DeviceInfoTest, SystemAnswersAreNotEmpty) {
  EXPECT_EQ(DeviceInfo::systemName(), "Linux");
  EXPECT_FALSE(DeviceInfo::systemVersion().empty());
  EXPECT_FALSE(DeviceInfo::machine().empty());
}

}  // namespace
}  // namespace gx
