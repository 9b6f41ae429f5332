#include "engine/platform/linux/DeviceServiceSettings.h"

#include <json/json.h>

#include <cstdlib>
#include <fstream>

#include "engine/platform/CCCommon.h"

namespace gx {

DeviceServiceSettings& DeviceServiceSettings::shared() {
  static DeviceServiceSettings* settings = [] {
    auto* made = new DeviceServiceSettings();
    const char* file = std::getenv("GX_SERVICES_FILE");
    if (file && *file) made->loadFile(file);
    return made;
  }();
  return *settings;
}

bool DeviceServiceSettings::loadFile(const std::string& path) {
  std::ifstream in(path);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!in || !Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
    CCLog("cannot read the device settings of %s", path.c_str());
    return false;
  }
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
