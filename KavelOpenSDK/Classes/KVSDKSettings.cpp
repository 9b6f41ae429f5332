/*
 * Holds the one settings object of the SDK and fills it from a JSON services file. The first
 * access creates it and loads the file named in the environment; later accesses return the same
 * object, which callers may change. Loading overwrites just the members that are present with the
 * expected type, and passes listed schemes on to the URL router.
 */
#include "KavelOpenSDK/Classes/KVSDKSettings.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/UrlRouter.h"

namespace gx {

KVSDKSettings& KVSDKSettings::shared() {
  static KVSDKSettings* settings = [] {
    auto* made = new KVSDKSettings();
    // loadFile runs inside this static's initialiser, so it must not call shared(): entering the
    // initialisation again is undefined behaviour.
    const char* file = std::getenv("GX_SERVICES_FILE");
    if (file && *file) made->loadFile(file);
    return made;
  }();
  return *settings;
}

UrlRouter* KVSDKSettings::urlRouter() {
  // Reading the settings hands the listed schemes to the router.
  shared();
  return UrlRouter::sharedRouter();
}

bool KVSDKSettings::loadFile(const std::string& path) {
  std::ifstream in(path);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!in || !Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
    CCLog("cannot read the services file %s", path.c_str());
    return false;
  }
  auto text = [&root](const char* name, std::string& field) {
    if (root[name].isString()) field = root[name].asString();
  };
  text("oauthBase", oauthBase);
  text("messengerSite", messengerSite);
  text("storeSite", storeSite);
  text("gameApiBase", gameApiBase);
  text("feedbackURL", feedbackURL);
  text("messengerAppId", messengerAppId);
  text("boardName", boardName);
  text("caFile", caFile);
  text("feedbackId", feedbackId);
  text("feedbackProductId", feedbackProductId);
  if (root["reportFileLimit"].isUInt64()) {
    reportFileLimit = static_cast<size_t>(root["reportFileLimit"].asUInt64());
  }
  if (root["installedSchemes"].isArray()) {
    // A list in the file replaces the earlier schemes instead of adding to them; without one, the
    // router is not told anything here.
    installedSchemes.clear();
    for (const auto& scheme : root["installedSchemes"]) {
      if (scheme.isString()) installedSchemes.insert(scheme.asString());
    }
    UrlRouter::sharedRouter()->setListedSchemes(installedSchemes);
  }
  if (root["bodyCap"].isUInt64()) bodyCap = static_cast<size_t>(root["bodyCap"].asUInt64());
  if (root["timeoutSeconds"].isNumeric()) {
    const double seconds = root["timeoutSeconds"].asDouble();
    // Tested before the clamp, which would otherwise turn 0 or a negative value into the shortest
    // timeout instead of refusing it.
    if (HttpClient::timeoutMilliseconds(seconds) == 0) {
      CCLog("services file %s: timeoutSeconds %g refused (not a positive number); %g kept", path.c_str(), seconds,
            timeoutSeconds);
    } else {
      // With the upper bound of a day, 100000 seconds becomes 86400 and the change is logged.
      timeoutSeconds = std::clamp(seconds, kMinTimeoutSeconds, kMaxTimeoutSeconds);
      if (timeoutSeconds != seconds) {
        CCLog("services file %s: timeoutSeconds %g taken as %g", path.c_str(), seconds, timeoutSeconds);
      }
    }
  }
  return true;
}

HttpOptions KVSDKSettings::httpOptions() const {
  HttpOptions options;
  options.caFile = caFile;
  options.bodyCap = bodyCap;
  options.timeoutSeconds = timeoutSeconds;
  return options;
}

}  // namespace gx
