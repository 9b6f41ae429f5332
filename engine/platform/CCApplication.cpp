#include "engine/platform/CCApplication.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/CCString.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCDirectorCaller.h"

extern char** environ;

namespace gx {

namespace {

CCApplication* s_sharedApplication = nullptr;

bool s_idiomSet = false;
CCApplication::DeviceIdiom s_idiom = CCApplication::DeviceIdiom::Phone;
float s_screenScale = 0;  // 0: from the environment
std::string s_preferredLanguage;

const char* environmentText(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::string CCApplication::localeIdentifier(const char* locale) {
  std::string text(locale);
  text = text.substr(0, text.find(':'));
  text = text.substr(0, text.find_first_of(".@"));
  for (char& c : text) {
    if (c == '_') c = '-';
  }
  if (text == "C" || text == "POSIX") text.clear();
  return text;
}

CCApplication::CCApplication() { s_sharedApplication = this; }

CCApplication::~CCApplication() {
  if (s_sharedApplication == this) s_sharedApplication = nullptr;
}

CCApplication* CCApplication::sharedApplication() { return s_sharedApplication; }

int CCApplication::run() {
  if (applicationDidFinishLaunching()) {
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
  }
  return 0;
}

void CCApplication::setAnimationInterval(double interval) {
  CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

std::string CCApplication::preferredLanguage() {
  if (!s_preferredLanguage.empty()) return s_preferredLanguage;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = environmentText(name);
    if (!value) continue;
    std::string identifier = localeIdentifier(value);
    if (!identifier.empty()) return identifier;
  }
  return "en";
}

void CCApplication::setPreferredLanguage(const std::string& identifier) { s_preferredLanguage = identifier; }

ccLanguageType CCApplication::getCurrentLanguage() {
  const std::string identifier = preferredLanguage();
  const std::string code = identifier.substr(0, identifier.find('-'));
  static const struct {
    const char* code;
    ccLanguageType language;
  } kLanguages[] = {
      {"zh", kLanguageChinese}, {"en", kLanguageEnglish}, {"fr", kLanguageFrench},
      {"it", kLanguageItalian}, {"de", kLanguageGerman},  {"es", kLanguageSpanish},
      {"ru", kLanguageRussian}, {"ko", kLanguageKorean},  {"ja", kLanguageJapanese},
      {"hu", kLanguageHungarian},
  };
  for (const auto& entry : kLanguages) {
    if (code == entry.code) return entry.language;
  }
  return kLanguageEnglish;
}

CCString* CCApplication::getCurrentLocale() { return CCString::create(preferredLanguage()); }

void CCApplication::setDeviceIdiom(DeviceIdiom idiom) {
  s_idiom = idiom;
  s_idiomSet = true;
}

CCApplication::DeviceIdiom CCApplication::deviceIdiom() {
  if (s_idiomSet) return s_idiom;
  const char* device = environmentText("GX_DEVICE");
  return device && std::strcmp(device, "pad") == 0 ? DeviceIdiom::Pad : DeviceIdiom::Phone;
}

void CCApplication::setScreenScale(float scale) { s_screenScale = scale; }

float CCApplication::screenScale() {
  if (s_screenScale > 0) return s_screenScale;
  if (const char* text = environmentText("GX_SCREEN_SCALE")) {
    const float scale = std::strtof(text, nullptr);
    if (scale > 0) return scale;
    CCLog("GX_SCREEN_SCALE \"%s\" is not a positive number; using 1", text);
  }
  return 1.0f;
}

TargetPlatform CCApplication::getTargetPlatform() {
  return deviceIdiom() == DeviceIdiom::Pad ? kTargetIpad : kTargetIphone;
}

float CCApplication::getPPI() {
  const float scale = screenScale();
  switch (deviceIdiom()) {
    case DeviceIdiom::Pad:
      return scale * 132;
    case DeviceIdiom::Other:
      return scale * 160;
    case DeviceIdiom::Phone:
      break;
  }
  return scale * 163;
}

void CCApplication::openURL(const char* url) {
  if (!url) return;
  CCLog("open URL: %s", url);
  const bool web = std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0;
  if (!web || !environmentText("DISPLAY")) return;
  // The address is one argument of xdg-open, never shell text.
  char program[] = "xdg-open";
  std::string address(url);
  char* argv[] = {program, address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    CCLog("cannot run xdg-open for %s", url);
  }
}

}  // namespace gx
