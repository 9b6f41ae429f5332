/*
 * Holds one process-wide set of device answers and fills it from a JSON file, keeping the present
 * value of a member the file lacks or gives with another type. The first call of shared() creates
 * the object and, when GX_SERVICES_FILE names a file, loads it before handing it out. loadFile
 * reads and parses the whole file before it changes a field, so a file that fails leaves the
 * fields as they were.
 */
#include "engine/platform/linux/DeviceServiceSettings.h"

#include <json/json.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// The settings are a few dozen short keys: a megabyte is far beyond any
// file of them.
constexpr size_t kMaxSettingsFileBytes = size_t{1} << 20;

}  // namespace

DeviceServiceSettings& DeviceServiceSettings::shared() {
  // Never deleted, so references to it stay valid until the process ends; a later change of
  // GX_SERVICES_FILE has no effect.
  static DeviceServiceSettings* settings = [] {
    auto* made = new DeviceServiceSettings();
    const char* file = std::getenv("GX_SERVICES_FILE");
    if (file && *file) made->loadFile(file);
    return made;
  }();
  return *settings;
}

bool DeviceServiceSettings::loadFile(const std::string& path) {
  std::string bytes;
  std::string reason;
  if (!readWholeFile(path, kMaxSettingsFileBytes, &bytes, &reason)) {
    CCLog("cannot read the device settings of %s: %s", path.c_str(), reason.c_str());
    return false;
  }
  Json::Value root;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors) || !root.isObject()) {
    CCLog("cannot read the device settings of %s", path.c_str());
    return false;
  }
  // These helpers assign only on a matching type: with "hasCamera": 1 the value is a number,
  // isBool fails and the field stays. A missing name gives a null value, which matches none of
  // them.
  auto text = [&root](const char* name, std::string& field) {
    if (root[name].isString()) field = root[name].asString();
  };
  auto flag = [&root](const char* name, bool& field) {
    if (root[name].isBool()) field = root[name].asBool();
  };
  auto number = [&root](const char* name, std::optional<double>& field) {
    if (root[name].isNumeric()) field = root[name].asDouble();
  };
  if (root["channelAppId"].isInt()) channelAppId = root["channelAppId"].asInt();
  text("channelAppKeyFile", channelAppKeyFile);
  flag("channelUpdateCheckFails", channelUpdateCheckFails);
  text("deviceToken", deviceToken);
  text("crashReporterApiKey", crashReporterApiKey);
  text("photoLibraryFile", photoLibraryFile);
  text("cameraFile", cameraFile);
  flag("hasCamera", hasCamera);
  number("latitude", latitude);
  number("longitude", longitude);
  text("chatAppId", chatAppId);
  text("chatAppDescription", chatAppDescription);
  text("microblogAppKey", microblogAppKey);
  text("messengerGameId", messengerGameId);
  flag("chatInstalled", chatInstalled);
  flag("chatApiSupported", chatApiSupported);
  flag("microblogInstalled", microblogInstalled);
  return true;
}

}  // namespace gx
