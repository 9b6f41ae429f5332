/*
 * Feeds small JSON files from a temporary folder to KVSDKSettings::loadFile and checks which
 * members change, which keep their defaults and what is printed. The settings under test are local
 * objects, but loading also lists URL schemes in the shared UrlRouter, so that state has to be
 * undone after each test.
 */
#include "KavelTest.h"
#include "engine/platform/linux/UrlRouter.h"

namespace gx::test {
namespace {

class KVSDKSettingsTest : public KavelTest {
 protected:
  // The base fixture does not reset the router; without this, schemes listed by one test would
  // still answer canOpenURL in the next.
  void TearDown() override {
    UrlRouter::sharedRouter()->setListedSchemes({});
    KavelTest::TearDown();
  }
};

TEST_F(KVSDKSettingsTest, AServicesFileSetsWhatItNamesAndKeepsTheRest) {
  TemporaryFolder folder;
  const std::string file = folder.write("services.json", R"({
    "gameApiBase": "https://games.test/api/", "oauthBase": 7, "timeoutSeconds": 2.5,
    "installedSchemes": ["kavel", "KavelOpenAPI"], "bodyCap": 1024
  })");
  KVSDKSettings settings;
  ASSERT_TRUE(settings.loadFile(file));
  EXPECT_EQ(settings.gameApiBase, "https://games.test/api/");
  EXPECT_EQ(settings.oauthBase, "") << "a member of the wrong type keeps the default";
  EXPECT_EQ(settings.timeoutSeconds, 2.5);
  EXPECT_EQ(settings.bodyCap, 1024u);
  EXPECT_EQ(settings.boardName, KVSDKSettings().boardName);
  // The file lists "KavelOpenAPI" and the URL is in lower case, so schemes match regardless of
  // case.
  EXPECT_TRUE(UrlRouter::sharedRouter()->canOpenURL("kavelopenapi://product=kavel"));
  EXPECT_FALSE(UrlRouter::sharedRouter()->canOpenURL("kaveloauth://product=kavel"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(settings.loadFile(folder / "missing.json"));
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
}

TEST_F(KVSDKSettingsTest, ATimeOutIsKeptBetweenAMillisecondAndADay) {
  // Positive values are clamped: 0.0004 rises to 0.001 and 1e16 drops to 86400. Zero and negative
  // values are not clamped to the minimum but leave the default.
  const struct {
    const char* text;
    double seconds;  // 30 is the default, kept
    bool logged;
  } cases[] = {
      {"2.5", 2.5, false}, {"0.0004", 0.001, true}, {"1e16", 86400, true}, {"0", 30, true}, {"-1", 30, true},
  };
  TemporaryFolder folder;
  for (const auto& c : cases) {
    const std::string file = folder.write("services.json", std::string(R"({"timeoutSeconds": )") + c.text + "}");
    KVSDKSettings settings;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(settings.loadFile(file));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings.timeoutSeconds, c.seconds) << c.text;
    EXPECT_EQ(log.find("timeoutSeconds") != std::string::npos, c.logged) << c.text << ": " << log;
  }
}

}  // namespace
}  // namespace gx::test
