#include <gtest/gtest.h>


#include "engine/core/CCString.h"
#include "engine/platform/CCApplication.h"
#include "support/EngineTest.h"

namespace gx::test {
namespace {

class ProbeApplication : public CCApplication {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

TEST(CCApplicationTest, OneInstanceWhileItLives) {
  EXPECT_EQ(CCApplication::sharedApplication(), nullptr);
  {
    ProbeApplication application;
    EXPECT_EQ(CCApplication::sharedApplication(), &application);
  }
  EXPECT_EQ(CCApplication::sharedApplication(), nullptr);
}

using CCApplicationLocaleTest = EngineTest;

TEST_F(CCApplicationLocaleTest, LanguageFromThePreferredLanguage) {
  const struct {
    const char* identifier;
    ccLanguageType language;
  } cases[] = {
      {"zh-Hans", kLanguageChinese}, {"pt-BR", kLanguageEnglish}, {"en", kLanguageEnglish},
      {"fr", kLanguageFrench},       {"it-IT", kLanguageItalian}, {"de", kLanguageGerman},
      {"es", kLanguageSpanish},      {"ru", kLanguageRussian},    {"ko", kLanguageKorean},
      {"ja", kLanguageJapanese},     {"hu", kLanguageHungarian},  {"zhx", kLanguageEnglish},
  };
  ProbeApplication application;
  for (const auto& c : cases) {
    CCApplication::setPreferredLanguage(c.identifier);
    EXPECT_EQ(application.getCurrentLanguage(), c.language) << c.identifier;
    EXPECT_EQ(application.getCurrentLocale()->getCString(), std::string(c.identifier));
  }
  CCApplication::setPreferredLanguage("");
}

TEST(CCApplicationTest, LanguageIdentifierOfALocaleValue) {
  const struct {
    const char* locale;
    const char* identifier;
  } cases[] = {
      {"zh_CN.UTF-8", "zh-CN"}, {"ja:en", "ja"}, {"de_DE@euro", "de-DE"}, {"fr", "fr"}, {"C", ""},
      {"POSIX", ""},           {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CCApplication::localeIdentifier(c.locale), c.identifier) << c.locale;
}

TEST(CCApplicationTest, PlatformAndDensityFollowTheIdiomAndTheScale) {
  const struct {
    CCApplication::DeviceIdiom idiom;
    float scale;
    TargetPlatform platform;
    float ppi;
  } cases[] = {
      {CCApplication::DeviceIdiom::Pad, 2, kTargetIpad, 264},
      {CCApplication::DeviceIdiom::Phone, 2, kTargetIphone, 326},
      {CCApplication::DeviceIdiom::Phone, 1, kTargetIphone, 163},
      {CCApplication::DeviceIdiom::Other, 1, kTargetIphone, 160},
  };
  ProbeApplication application;
  for (const auto& c : cases) {
    CCApplication::setDeviceIdiom(c.idiom);
    CCApplication::setScreenScale(c.scale);
    EXPECT_EQ(application.getTargetPlatform(), c.platform);
    EXPECT_FLOAT_EQ(application.getPPI(), c.ppi);
  }
  CCApplication::setScreenScale(0);
}

}  // namespace
}  // namespace gx::test
