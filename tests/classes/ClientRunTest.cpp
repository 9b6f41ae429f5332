// The game client as a game developer runs it: what a broken script or a
// wrong game folder prints, and the exit status headless automation sees.
#include <gtest/gtest.h>


#include <chrono>
#include <cstdio>
#include <string>

#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

struct ClientRun {
  std::string log;
  int status = -1;
};

// A short run takes seconds; a loaded machine with the sanitizers may take
// many times that.
constexpr std::chrono::seconds kClientLimit{240};

// Runs a shell command, with its standard error in its log.
ClientRun runCommand(const std::string& command) {
  const ShellRun shell = runShell(command, kClientLimit);
  EXPECT_FALSE(shell.timedOut) << "the client did not end within " << kClientLimit.count() << " s: killed\n"
                               << command;
  return ClientRun{shell.output, shell.status};
}

// The client on a game folder, headless, its writable folder and screenshot
// in `scratch`, for a few fixed-step frames unless `frames` is empty.
ClientRun runClient(const TemporaryFolder& scratch, const std::string& game, const std::string& arguments,
                    const std::string& prefix = "", const std::string& frames = "--frames 6") {
  return runCommand(prefix + "'" + GX_CLIENT_PATH + "' '" + game + "' --headless " + frames + " --documents '" +
                    scratch / "documents" + "' --screenshot '" + scratch / "last.png" + "' " + arguments + " 2>&1");
}

// A scene with a touch layer, so that every script below has a stage.
const char* const kStage =
    "local scene = CCScene:create()\n"
    "local layer = CCLayer:create()\n"
    "scene:addChild(layer)\n"
    "CCDirector:sharedDirector():runWithScene(scene)\n";

// The game's own error handler, in the first entry script.
const char* const kGameHandler = "function __G__TRACKBACK__(message) print('game handler: ' .. message) end\n";

struct BrokenScript {
  const char* name;
  std::string main;
  const char* arguments;
  const char* message;  // the error text after "main.lua:<line>: "
  int line;
  int status;
  bool handlerError;  // raised in a handler, where the game's handler takes it
};

class ClientScriptErrorTest : public ::testing::TestWithParam<std::tuple<BrokenScript, bool>> {};

TEST_P(ClientScriptErrorTest, TheLogNamesTheErrorItsFileAndLine) {
  const auto& [script, gameHandler] = GetParam();
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/preload.lua", gameHandler ? kGameHandler : "");
  scratch.write("game/script/main.lua", script.main);

  const ClientRun run = runClient(scratch, game, script.arguments);
  const std::string place = game + "/script/main.lua:" + std::to_string(script.line) + ": " + script.message;
  EXPECT_EQ(run.status, script.status) << run.log;
  if (gameHandler && script.handlerError) {
    EXPECT_NE(run.log.find("game handler: " + place), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("GX: script error"), std::string::npos) << "the game's handler alone takes it\n" << run.log;
  } else {
    EXPECT_NE(run.log.find("GX: script error: " + place), std::string::npos) << run.log;
    if (std::string(script.name) != "SyntaxError") {
      EXPECT_NE(run.log.find("stack traceback:"), std::string::npos) << run.log;
    }
  }
  EXPECT_EQ(run.log.find("release.lua"), std::string::npos) << "a missing optional script is silent\n" << run.log;
  EXPECT_EQ(run.log.find("Sanitizer"), std::string::npos) << run.log;
}

const BrokenScript kBrokenScripts[] = {
    {"SyntaxError", std::string(kStage) + "local x = = 1\n", "", "unexpected symbol near '='", 5, 3, false},
    {"TopLevelError", std::string(kStage) + "local missing = nil\nmissing.field = 1\n", "",
     "attempt to index local 'missing'", 6, 3, false},
    {"BoundCallError", std::string(kStage) + "layer:addChild(nil)\n", "", "error in function 'addChild'", 5, 3,
     false},
    {"ScheduledFunction",
     std::string(kStage) +
         "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
         "  error('tick failed')\n"
         "end, 0, false)\n",
     "", "tick failed", 6, 0, true},
    {"TouchHandler",
     std::string(kStage) +
         "layer:registerScriptTouchHandler(function(phase, x, y)\n"
         "  error('touch failed in phase ' .. phase)\n"
         "end)\n"
         "layer:setTouchEnabled(true)\n",
     "--event 2:tap:100,100", "touch failed in phase 0", 6, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ClientScriptErrorTest,
                         ::testing::Combine(::testing::ValuesIn(kBrokenScripts), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "WithGameHandler" : "");
                         });

TEST(ClientGameFolderTest, AGameThatCannotStartGetsOneLineAndStatusTwo) {
  TemporaryFolder scratch;
  scratch.write("a-file", "not a game");
  scratch.write("misplaced/main.lua", "print('main outside script/')\n");
  const struct {
    const char* folder;
    const char* says;
  } cases[] = {
      {"nowhere", "cannot start: no game folder at "},
      {"a-file", "cannot start: " },
      {"misplaced", "cannot start: "},
  };
  for (const auto& c : cases) {
    const std::string folder = scratch / c.folder;
    const ClientRun run = runClient(scratch, folder, "");
    EXPECT_EQ(run.status, 2) << c.folder << "\n" << run.log;
    const size_t at = run.log.find(std::string("GX: ") + c.says);
    ASSERT_NE(at, std::string::npos) << run.log;
    const std::string line = run.log.substr(at, run.log.find('\n', at) - at);
    EXPECT_NE(line.find(folder), std::string::npos) << line;
    EXPECT_NE(line.find("script/main.lua"), std::string::npos) << "the layout expected\n" << line;
    EXPECT_EQ(run.log.find("GX: ", at + 1), std::string::npos) << "one line only\n" << run.log;
  }
}

TEST(ClientGameFolderTest, AGameWhoseScriptsRunEndsWithStatusZero) {
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", std::string(kStage) + "print('game: started')\n");
  const ClientRun run = runClient(scratch, game, "");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("game: started"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("GX: script error"), std::string::npos) << run.log;
}

TEST(ClientStopTest, SigtermEndsAHeadlessRunWithItsLastScreenshot) {
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", std::string(kStage) + "print('game: started')\n");
  // No frame limit: only the signal ends the run. The signal goes once the
  // game's script has run (a fixed delay raced a slow start on a loaded machine).
  const std::string log = scratch / "client.log";
  const ClientRun run = runCommand(
      "'" + std::string(GX_CLIENT_PATH) + "' '" + game + "' --headless --documents '" + scratch / "documents" +
      "' --screenshot '" + scratch / "last.png" + "' > '" + log + "' 2>&1 & client=$!; " +
      "for i in $(seq 1200); do grep -q 'game: started' '" + log + "' && break; sleep 0.05; done; " +
      "kill -TERM $client; wait $client; status=$?; cat '" + log + "'; exit $status");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("GX: stopped by signal 15"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("GX: screenshot: " + scratch / "last.png"), std::string::npos) << run.log;
  EXPECT_EQ(TemporaryFolder::read(scratch / "last.png").substr(1, 3), "PNG");
}

}  // namespace
}  // namespace gx::test
