/*
 * Keeps the pointer to the current application object, starts the main loop after a successful
 * launch, and answers questions about the device. The constructor registers the object, so it must
 * exist before sharedApplication is used. Frame timing is handed to the shared director caller,
 * and the language is looked up afresh on each call.
 */
#include "engine/platform/CCApplication.h"

#include "engine/core/CCString.h"
#include "engine/platform/CCDirectorCaller.h"
#include "engine/platform/linux/DeviceInfo.h"
#include "engine/platform/linux/UrlOpener.h"

namespace gx {

namespace {
CCApplication* s_sharedApplication = nullptr;
}

CCApplication::CCApplication() { s_sharedApplication = this; }

CCApplication::~CCApplication() {
  // A newer object may have taken the place already; destroying the older one must not clear it.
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

ccLanguageType CCApplication::languageForIdentifier(const std::string& identifier) {
  // Without a hyphen, find gives npos and the whole identifier is the code. The match is exact, so
  // "zh_CN" finds no entry and falls back to English.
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

ccLanguageType CCApplication::getCurrentLanguage() { return languageForIdentifier(DeviceInfo::preferredLanguage()); }

CCString* CCApplication::getCurrentLocale() { return CCString::create(DeviceInfo::preferredLanguage()); }

TargetPlatform CCApplication::getTargetPlatform() { return DeviceInfo::isTablet() ? kTargetIpad : kTargetIphone; }

// At a screen scale of 2 this gives 264 on a tablet and 326 on a phone.
float CCApplication::getPPI() { return DeviceInfo::screenScale() * (DeviceInfo::isTablet() ? 132 : 163); }

void CCApplication::openURL(const char* url) {
  if (url) UrlOpener::open(url);
}

}  // namespace gx
