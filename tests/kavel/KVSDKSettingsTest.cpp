#include "KavelTest.h"
#include "engine/platform/linux/UrlRouter.h"

namespace gx::test {
namespace {

class KVSDKSettingsTest : public KavelTest {
 protected:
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
  EXPECT_TRUE(UrlRouter::sharedRouter()->canOpenURL("kavelopenapi://product=kavel"));
  EXPECT_FALSE(UrlRouter::sharedRouter()->canOpenURL("kaveloauth://product=kavel"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(settings.loadFile(folder / "missing.json"));
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace gx::test
