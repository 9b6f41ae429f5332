// Saved settings as a phone treats a game: sent to the background and then
// killed without a word, or started with a Documents folder it cannot write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "ClientProcess.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// A few frames take seconds under the sanitizers; a loaded machine many times that.
constexpr double kRunSeconds = 120;

const char* const kStage =
    "local scene = CCScene:create()\n"
    "scene:addChild(CCLayer:create())\n"
    "CCDirector:sharedDirector():runWithScene(scene)\n";

ClientProcess::Options clientOptions(const TemporaryFolder& scratch, const std::string& documents,
                                     const std::vector<std::string>& arguments) {
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, scratch / "game", "--headless", "--documents", documents};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.logPath = scratch / "client.log";
  options.environment = {{"GX_CACHES_DIR", scratch / "caches"}};
  return options;
}

// Whether the file holds every text, waiting up to `seconds` for it to.
bool waitForFileHolding(const std::string& path, const std::vector<std::string>& texts, double seconds) {
  for (double waited = 0; waited < seconds; waited += 0.01) {
    const std::string content = TemporaryFolder::read(path);
    bool all = true;
    for (const std::string& text : texts) all = all && content.find(text) != std::string::npos;
    if (all) return true;
    usleep(10000);
  }
  return false;
}

TEST(ClientSavedDataTest, SettingsSetBeforeAndInTheBackgroundHandlerOutliveAKillInTheBackground) {
  TemporaryFolder scratch;
  scratch.write("game/script/main.lua",
                std::string(kStage) +
                    "local settings = CCUserDefault:sharedUserDefault()\n"
                    "settings:setStringForKey('name', 'Ann')\n"
                    "settings:setIntegerForKey('level', 12)\n"
                    "function applicationDidEnterBackground()\n"
                    "  CCUserDefault:sharedUserDefault():setIntegerForKey('coins', 99)\n"
                    "  print('game: in the background')\n"
                    "end\n");
  const std::string settingsFile = scratch / "documents/UserDefault.xml";
  const std::vector<std::string> values = {"<name>Ann</name>", "<level>12</level>", "<coins>99</coins>"};
  {
    // No frame limit: the run goes on until it is killed.
    ClientProcess client(clientOptions(scratch, scratch / "documents", {"--event", "3:background"}));
    ASSERT_TRUE(client.waitForLog("game: in the background", kRunSeconds));
    EXPECT_TRUE(waitForFileHolding(settingsFile, values, 30))
        << TemporaryFolder::read(settingsFile) << "\n" << client.log();
  }  // killed with SIGKILL
  const std::string content = TemporaryFolder::read(settingsFile);
  for (const std::string& value : values) EXPECT_NE(content.find(value), std::string::npos) << content;
}

TEST(ClientSavedDataTest, AGameWhoseDocumentsFolderCannotBeWrittenKeepsItsSettingsInMemory) {
  TemporaryFolder scratch;
  scratch.write("game/script/main.lua",
                std::string(kStage) +
                    "local settings = CCUserDefault:sharedUserDefault()\n"
                    "print('game: level ' .. settings:getIntegerForKey('level'))\n"
                    "settings:setIntegerForKey('level', 4)\n"
                    "settings:flush()\n"
                    "print('game: level ' .. CCUserDefault:sharedUserDefault():getIntegerForKey('level'))\n");
  // A file where the folder's parent should be: nothing can be made in it.
  const std::string documents = scratch.write("blocked", "") + "/Documents";
  const FinishedRun run = runToEnd(clientOptions(scratch, documents, {"--frames", "6"}), kRunSeconds);
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("game: level 0\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("game: level 4\n"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("GX: cannot create the settings file " + documents + "/UserDefault.xml"), std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("GX: cannot write the settings file " + documents + "/UserDefault.xml"), std::string::npos)
      << run.log;
  EXPECT_EQ(run.log.find("script error"), std::string::npos) << run.log;
}

}  // namespace
}  // namespace gx::test
