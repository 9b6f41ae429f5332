#include <gtest/gtest.h>

#include "engine/core/CCString.h"
#include "engine/platform/CCApplication.h"
#include "engine/platform/linux/DeviceInfo.h"
#include "support/EngineTest.h"
#include "support/ScopedEnvironment.h"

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

TEST(CCApplicationTest, LanguageOfThePreferredLanguage) {
  const struct {
    const char* identifier;
    ccLanguageType language;
  } cases[] = {
      {"zh-Hans", kLanguageChinese}, {"zh-CN", kLanguageChinese}, {"pt-BR", kLanguageEnglish},
      {"en", kLanguageEnglish},      {"fr", kLanguageFrench},     {"it-IT", kLanguageItalian},
      {"de", kLanguageGerman},       {"es", kLanguageSpanish},    {"ru", kLanguageRussian},
      {"ko", kLanguageKorean},       {"ja", kLanguageJapanese},   {"hu", kLanguageHungarian},
      {"zhx", kLanguageEnglish},     {"", kLanguageEnglish},
  };
  for (const auto& c : cases) EXPECT_EQ(CCApplication::languageForIdentifier(c.identifier), c.language) << c.identifier;
}

using CCApplicationLocaleTest = EngineTest;

TEST_F(CCApplicationLocaleTest, TheLocaleIsThePreferredLanguage) {
  ProbeApplication application;
  const std::string identifier = DeviceInfo::preferredLanguage();
  EXPECT_EQ(application.getCurrentLocale()->getCString(), identifier);
  EXPECT_EQ(application.getCurrentLanguage(), CCApplication::languageForIdentifier(identifier));
}

TEST(CCApplicationTest, PlatformAndDensityFollowTheIdiomAndTheScale) {
  const struct {
    const char* idiom;
    const char* scale;
    TargetPlatform platform;
    float ppi;
  } cases[] = {
      {"tablet", "2", kTargetIpad, 264},
      {"phone", "2", kTargetIphone, 326},
      {"phone", "1", kTargetIphone, 163},
      {"tablet", "1", kTargetIpad, 132},
  };
  ProbeApplication application;
  for (const auto& c : cases) {
    ScopedEnvironment idiom("GX_DEVICE_IDIOM", c.idiom);
    ScopedEnvironment scale("GX_SCREEN_SCALE", c.scale);
    EXPECT_EQ(application.getTargetPlatform(), c.platform) << c.idiom;
    EXPECT_FLOAT_EQ(application.getPPI(), c.ppi) << c.idiom << " " << c.scale;
  }
}

}  // namespace
}  // namespace gx::test
