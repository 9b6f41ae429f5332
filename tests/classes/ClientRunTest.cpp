// The game client as a game developer runs it: what a broken script, a
// wrong game folder or a wrong command line prints, where a headless run's
// screenshot goes, and the exit status headless automation sees.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ClientProcess.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// A client run's bound: a few frames take seconds under the sanitizers; a
// loaded machine may take many times that.
constexpr double kRunSeconds = 120;

// The client on a game folder, headless, its Documents and Caches folders in
// `scratch` and its screenshot there, for `frames` fixed-step frames (none:
// until stopped).
ClientProcess::Options clientOptions(const TemporaryFolder& scratch, const std::string& game,
                                     const std::vector<std::string>& arguments, long frames = 6) {
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--headless", "--documents", scratch / "documents"};
  if (frames >= 0) options.arguments.insert(options.arguments.end(), {"--frames", std::to_string(frames)});
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.logPath = scratch / "client.log";
  options.environment = {{"GX_CACHES_DIR", scratch / "caches"}};
  return options;
}

FinishedRun runClient(const TemporaryFolder& scratch, const std::string& game,
                      const std::vector<std::string>& arguments, long frames = 6) {
  std::vector<std::string> withScreenshot = {"--screenshot", scratch / "last.png"};
  withScreenshot.insert(withScreenshot.end(), arguments.begin(), arguments.end());
  return runToEnd(clientOptions(scratch, game, withScreenshot, frames), kRunSeconds);
}

// What the client writes on one of its streams, the other thrown away.
FinishedRun clientStream(const TemporaryFolder& scratch, const std::vector<std::string>& arguments,
                         bool standardOutput) {
  ClientProcess::Options options;
  options.arguments = {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + (standardOutput ? "2" : "") + ">/dev/null",
                       GX_CLIENT_PATH};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.logPath = scratch / (standardOutput ? "client.out" : "client.err");
  return runToEnd(options, kRunSeconds);
}

// How many times `text` occurs in `log`.
size_t occurrences(const std::string& log, const std::string& text) {
  size_t count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

// The line of `log` that starts with `start`, or the empty text.
std::string lineStarting(const std::string& log, const std::string& start) {
  const size_t at = log.find(start);
  if (at == std::string::npos || (at > 0 && log[at - 1] != '\n')) return std::string();
  return log.substr(at, log.find('\n', at) - at);
}

// A run of --frames that logged script errors ends with a line giving their
// count: as many as the log holds.
void expectErrorCountLine(const FinishedRun& run, long frames) {
  const size_t logged = occurrences(run.log, "GX: script error: ");
  ASSERT_GT(logged, 0u) << run.log;
  const std::string count = std::to_string(logged) + (logged == 1 ? " script error" : " script errors");
  EXPECT_NE(run.log.find("GX: " + count + " logged in this run of " + std::to_string(frames) +
                         " frames: exit status 3"),
            std::string::npos)
      << run.log;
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
  std::vector<std::string> arguments;
  const char* message;  // the error text after "main.lua:<line>: "
  int line;
  bool handlerError;  // raised in a handler, where the game's handler takes it
};

class ClientScriptErrorTest : public ::testing::TestWithParam<std::tuple<BrokenScript, bool>> {};

TEST_P(ClientScriptErrorTest, TheLogNamesTheErrorItsFileAndLine) {
  const auto& [script, gameHandler] = GetParam();
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/preload.lua", gameHandler ? kGameHandler : "");
  scratch.write("game/script/main.lua", script.main);

  const FinishedRun run = runClient(scratch, game, script.arguments);
  const std::string place = game + "/script/main.lua:" + std::to_string(script.line) + ": " + script.message;
  if (gameHandler && script.handlerError) {
    // The game handles its own errors: they do not fail its run.
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("game handler: " + place), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("GX: script error"), std::string::npos) << "the game's handler alone takes it\n" << run.log;
    EXPECT_EQ(run.log.find("exit status 3"), std::string::npos) << run.log;
  } else {
    EXPECT_EQ(run.status, 3) << run.log;
    expectErrorCountLine(run, 6);
    EXPECT_NE(run.log.find("GX: script error: " + place), std::string::npos) << run.log;
    if (std::string(script.name) != "SyntaxError") {
      EXPECT_NE(run.log.find("stack traceback:"), std::string::npos) << run.log;
    }
  }
  EXPECT_EQ(run.log.find("release.lua"), std::string::npos) << "a missing optional script is silent\n" << run.log;
  EXPECT_EQ(run.log.find("Sanitizer"), std::string::npos) << run.log;
}

const BrokenScript kBrokenScripts[] = {
    {"SyntaxError", std::string(kStage) + "local x = = 1\n", {}, "unexpected symbol near '='", 5, false},
    {"TopLevelError", std::string(kStage) + "local missing = nil\nmissing.field = 1\n", {},
     "attempt to index local 'missing'", 6, false},
    {"BoundCallError", std::string(kStage) + "layer:addChild(nil)\n", {}, "error in function 'addChild'", 5, false},
    {"ScheduledFunction",
     std::string(kStage) +
         "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
         "  error('tick failed')\n"
         "end, 0, false)\n",
     {}, "tick failed", 6, true},
    {"TouchHandler",
     std::string(kStage) +
         "layer:registerScriptTouchHandler(function(phase, x, y)\n"
         "  error('touch failed in phase ' .. phase)\n"
         "end)\n"
         "layer:setTouchEnabled(true)\n",
     {"--event", "2:tap:100,100"}, "touch failed in phase 0", 6, true},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ClientScriptErrorTest,
                         ::testing::Combine(::testing::ValuesIn(kBrokenScripts), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "WithGameHandler" : "");
                         });

TEST(ClientGameFolderTest, AGameThatCannotStartGetsOneLineOnStandardErrorAndStatusTwo) {
  TemporaryFolder scratch;
  scratch.write("a-file", "not a game");
  scratch.write("misplaced/main.lua", "print('main outside script/')\n");
  const struct {
    const char* folder;
    const char* says;
  } cases[] = {
      {"nowhere", "gxclient: cannot start: no game folder at "},
      {"a-file", "gxclient: cannot start: "},
      {"misplaced", "gxclient: cannot start: "},
  };
  for (const auto& c : cases) {
    const std::string folder = scratch / c.folder;
    const std::vector<std::string> arguments = {folder, "--headless", "--frames", "6", "--documents",
                                                scratch / "documents"};
    const FinishedRun error = clientStream(scratch, arguments, false);
    const FinishedRun output = clientStream(scratch, arguments, true);
    EXPECT_EQ(error.status, 2) << c.folder << "\n" << error.log;
    EXPECT_EQ(output.status, 2) << c.folder << "\n" << output.log;
    EXPECT_EQ(output.log, "") << c.folder;
    EXPECT_EQ(error.log.rfind(c.says, 0), 0u) << error.log;
    EXPECT_EQ(occurrences(error.log, "\n"), 1u) << "one line only\n" << error.log;
    EXPECT_NE(error.log.find(folder), std::string::npos) << error.log;
    EXPECT_NE(error.log.find("script/main.lua"), std::string::npos) << "the layout expected\n" << error.log;
  }
}

TEST(ClientGameFolderTest, AGameWhoseScriptsRunEndsWithStatusZero) {
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", std::string(kStage) + "print('game: started')\n");
  // Events at the first and last frames and corners that are allowed.
  const FinishedRun run = runClient(scratch, game,
                                    {"--event", "0:tap:0,0", "--event", "4:tap:1023,767", "--event", "5:quit"});
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("game: started"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("GX: script error"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("exit status"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("no scene is running"), std::string::npos) << run.log;
}

TEST(ClientGameFolderTest, AMainScriptThatRunsNoSceneIsToldWhatToCall) {
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", "print('game: started')\n");
  const FinishedRun run = runClient(scratch, game, {});
  EXPECT_EQ(run.status, 0) << run.log;
  const std::string line = lineStarting(run.log, "GX: no scene is running after the entry scripts");
  EXPECT_NE(line.find("CCDirector:sharedDirector():runWithScene(scene)"), std::string::npos) << run.log;
  EXPECT_EQ(occurrences(run.log, "no scene is running"), 1u) << run.log;
}

TEST(ClientScriptErrorCountTest, AFixedRunWithHandlerErrorsEndsWithTheirCountAndStatusThree) {
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  // Two handlers fail at every frame; the entry scripts run cleanly.
  scratch.write("game/script/main.lua",
                std::string(kStage) +
                    "local scheduler = CCDirector:sharedDirector():getScheduler()\n"
                    "for i = 1, 2 do\n"
                    "  scheduler:scheduleScriptFunc(function() error('tick ' .. i) end, 0, false)\n"
                    "end\n");
  const FinishedRun run = runClient(scratch, game, {}, 30);
  EXPECT_EQ(run.status, 3) << run.log;
  expectErrorCountLine(run, 30);
  EXPECT_GE(occurrences(run.log, "GX: script error: "), 2u * 29) << "both handlers at (nearly) every frame\n"
                                                                   << run.log;
}

TEST(ClientScriptErrorCountTest, AFinalizerThatFailsAsTheStateClosesCountsAsTheRunsError) {
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  // The game keeps its proxy to the end: its finalizer runs only as the Lua
  // state closes, after the last frame.
  scratch.write("game/script/main.lua", std::string(kStage) +
                                            "kept = newproxy(true)\n"
                                            "getmetatable(kept).__gc = function() error('closing') end\n");
  const FinishedRun run = runClient(scratch, game, {}, 5);
  EXPECT_EQ(run.status, 3) << run.log;
  expectErrorCountLine(run, 5);
  EXPECT_NE(run.log.find("closing"), std::string::npos) << run.log;
}

struct BadEvent {
  const char* name;
  std::vector<std::string> arguments;
  const char* says;  // the line after "gxclient: --event \"<event>\": "
};

void PrintTo(const BadEvent& event, std::ostream* out) { *out << event.name; }

class ClientEventOptionTest : public ::testing::TestWithParam<BadEvent> {};

// A wrong --event is found when the command line is read: one line naming
// it and what is wrong, the usage after it, status 2, and nothing runs.
TEST_P(ClientEventOptionTest, IsRefusedBeforeAnythingRuns) {
  const BadEvent& bad = GetParam();
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", std::string(kStage) + "print('game: started')\n");
  const FinishedRun run = runClient(scratch, game, bad.arguments, 5);
  EXPECT_EQ(run.status, 2) << run.log;
  const std::string event = bad.arguments[std::find(bad.arguments.begin(), bad.arguments.end(), "--event") -
                                          bad.arguments.begin() + 1];
  const std::string line = "gxclient: --event \"" + event + "\": " + bad.says;
  EXPECT_EQ(run.log.rfind(line + "\nusage: gxclient ", 0), 0u) << run.log;
  EXPECT_EQ(occurrences(run.log, "\n"), 2u) << "the line and the usage only\n" << run.log;
}

INSTANTIATE_TEST_SUITE_P(
    Events, ClientEventOptionTest,
    ::testing::Values(
        BadEvent{"UnknownKind",
                 {"--event", "3:tapp:1,2"},
                 "unknown event \"tapp\" (tap:X,Y, text:TEXT, resign, active, background, foreground or quit)"},
        BadEvent{"TapWithOneNumber", {"--event", "3:tap:1"}, "tap needs X,Y in whole window pixels (tap:100,200)"},
        BadEvent{"TapWithAFraction", {"--event", "3:tap:1.5,2"}, "tap needs X,Y in whole window pixels (tap:100,200)"},
        BadEvent{"TapOutsideTheSurface",
                 {"--event", "3:tap:-5,99999"},
                 "tap at -5,99999 is outside the 1024x768 surface (X from 0 to 1023, Y from 0 to 767)"},
        BadEvent{"TapOnTheRightEdge",
                 {"--event", "3:tap:1024,10"},
                 "tap at 1024,10 is outside the 1024x768 surface (X from 0 to 1023, Y from 0 to 767)"},
        BadEvent{"TapOutsideASizedSurface",
                 {"--event", "3:tap:400,100", "--size", "320x240"},
                 "tap at 400,100 is outside the 320x240 surface (X from 0 to 319, Y from 0 to 239)"},
        BadEvent{"EventAfterTheLastFrame",
                 {"--event", "500:tap:1,2"},
                 "frame 500 is too late for --frames 5 (at most 3 for a tap, whose release comes one refresh after "
                 "its press)"},
        BadEvent{"TapWithoutARefreshForItsRelease",
                 {"--event", "4:tap:1,2"},
                 "frame 4 is too late for --frames 5 (at most 3 for a tap, whose release comes one refresh after "
                 "its press)"},
        BadEvent{"EventAtTheLastFrame",
                 {"--event", "5:background"},
                 "frame 5 is too late for --frames 5 (at most 4: the event is seen at the refresh after its frame)"},
        BadEvent{"ArgumentToAPlainEvent", {"--event", "3:quit:now"}, "quit takes no argument"},
        BadEvent{"EmptyText", {"--event", "3:text:"}, "text needs the text to type (text:hello)"},
        BadEvent{"TextTooLong",
                 {"--event", "3:text:abcdefghijklmnopqrstuvwxyz0123456"},
                 "text holds at most 31 bytes, not 33"}),
    [](const ::testing::TestParamInfo<BadEvent>& info) { return std::string(info.param.name); });

TEST(ClientEventOptionTest, AnEventWithoutAFrameIsRefused) {
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", std::string(kStage));
  const FinishedRun run = runClient(scratch, game, {"--event", "tap:1,2"});
  EXPECT_EQ(run.status, 2) << run.log;
  EXPECT_EQ(run.log.rfind("gxclient: --event needs FRAME:NAME, not \"tap:1,2\"\nusage: ", 0), 0u) << run.log;
}

TEST(ClientUsageTest, HelpPrintsTheUsageOnStandardOutputAWrongCommandLineItsErrorAndTheUsageOnStandardError) {
  TemporaryFolder scratch;
  const FinishedRun helpOut = clientStream(scratch, {"--help"}, true);
  const FinishedRun helpErr = clientStream(scratch, {"--help"}, false);
  EXPECT_EQ(helpOut.status, 0) << helpOut.log;
  EXPECT_EQ(helpOut.log.rfind("usage: gxclient [GAME_DIR] ", 0), 0u) << helpOut.log;
  EXPECT_EQ(occurrences(helpOut.log, "\n"), 1u) << "the usage alone: nothing runs\n" << helpOut.log;
  EXPECT_EQ(helpErr.log, "");

  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } wrong[] = {
      {{"--bogus"}, "unknown or incomplete argument \"--bogus\""},
      {{"--frames", "abc"}, "--frames needs a count, not \"abc\""},
      {{"--size", "10x"}, "--size needs WIDTHxHEIGHT, not \"10x\""},
      {{"--event", "3:jump"},
       "--event \"3:jump\": unknown event \"jump\" (tap:X,Y, text:TEXT, resign, active, background, foreground or "
       "quit)"},
  };
  for (const auto& c : wrong) {
    const FinishedRun out = clientStream(scratch, c.arguments, true);
    const FinishedRun err = clientStream(scratch, c.arguments, false);
    EXPECT_EQ(out.status, 2) << c.arguments[0] << "\n" << out.log;
    EXPECT_EQ(out.log, "") << c.arguments[0];
    EXPECT_EQ(err.log, std::string("gxclient: ") + c.error + "\n" + helpOut.log) << c.arguments[0];
  }
}

// The game's windows are X windows: without an X display the client runs
// offscreen, and where a Wayland display is set (no X one) a line says why.
TEST(ClientDisplayTest, AWaylandDisplayWithoutAnXOneRunsHeadlessAndSaysWhy) {
  const char* const kWhy =
      "GX: a Wayland display but no X display (DISPLAY is not set): running headless; the game's windows are X "
      "windows, which a Wayland desktop shows through Xwayland (its X display in DISPLAY)\n";
  const struct {
    const char* name;
    const char* wayland;
    bool headless;  // --headless asked for
    bool says;
  } cases[] = {
      {"WaylandOnly", "wayland-gx-test", false, true},
      {"WaylandOnlyAskedHeadless", "wayland-gx-test", true, false},
      {"NoDisplay", "", false, false},
  };
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", kStage);
  for (const auto& c : cases) {
    ClientProcess::Options options = clientOptions(scratch, game, {}, 3);
    if (!c.headless) options.arguments.erase(std::find(options.arguments.begin(), options.arguments.end(), "--headless"));
    options.environment.insert(options.environment.end(), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", c.wayland}});
    const FinishedRun run = runToEnd(options, kRunSeconds);
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.log;
    EXPECT_EQ(occurrences(run.log, kWhy), c.says ? 1u : 0u) << c.name << "\n" << run.log;
    EXPECT_NE(run.log.find("GX: GL surface: offscreen 1024x768, fixed-step clock (1/60 s a frame); frames run back to "
                           "back\n"),
              std::string::npos)
        << c.name << "\n" << run.log;
  }
}

TEST(ClientScreenshotTest, AHeadlessRunWithoutANamedFileWritesUnderTheCachesFolder) {
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", std::string(kStage));
  // Screenshots every 6 refreshes and at the end; the run starts in a
  // folder of its own, which stays empty.
  ClientProcess::Options options = clientOptions(scratch, game, {"--screenshot-every", "0.1"}, 20);
  options.workingFolder = scratch.makeFolder("work");
  const FinishedRun run = runToEnd(options, kRunSeconds);
  EXPECT_EQ(run.status, 0) << run.log;
  const std::string shot = scratch / "caches/gxclient-screenshot.png";
  EXPECT_EQ(TemporaryFolder::read(shot).substr(1, 3), "PNG") << run.log;
  EXPECT_EQ(occurrences(run.log, "GX: screenshot: " + shot + "\n"), 1u) << "the path logged once\n" << run.log;
  EXPECT_TRUE(TemporaryFolder::read(scratch / "work/gxclient-screenshot.png").empty()) << run.log;
}

// A last screenshot that cannot be written is the run's exit status, 5,
// said in the run's last line; the file already there stays as it was. A
// counted run with script errors keeps its status 3.
TEST(ClientScreenshotTest, ALastScreenshotNotWrittenEndsWithStatusFiveAndLeavesTheOldFile) {
  const struct {
    const char* name;
    const char* shot;
    const char* script;
    int status;
  } cases[] = {
      {"into a folder that does not exist", "missing/last.png", "", 5},
      {"over an old file whose new copy cannot be made", "kept/last.png", "", 5},
      {"with script errors", "missing/last.png",
       "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function() error('tick') end, 0, false)\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder scratch;
    const std::string game = scratch.makeFolder("game");
    scratch.write("game/script/main.lua", std::string(kStage) + c.script);
    const std::string old = scratch.write("kept/last.png", "the old screenshot");
    // The new copy is made beside the file, under the name the writer
    // gives it; a folder there stops it, whoever runs the test.
    scratch.makeFolder("kept/last.png.tmp");
    const FinishedRun run = runToEnd(clientOptions(scratch, game, {"--screenshot", scratch / c.shot}), kRunSeconds);
    EXPECT_EQ(run.status, c.status) << run.log;
    EXPECT_NE(run.log.find("GX: screenshot " + scratch / c.shot + ": cannot write the file"), std::string::npos)
        << run.log;
    EXPECT_EQ(run.log.find("GX: screenshot: "), std::string::npos) << run.log;
    EXPECT_EQ(TemporaryFolder::read(old), "the old screenshot");
    const std::string last = "GX: the last screenshot was not written: exit status 5\n";
    const bool endsWithIt = run.log.size() >= last.size() && run.log.compare(run.log.size() - last.size(), last.size(), last) == 0;
    EXPECT_EQ(endsWithIt, c.status == 5) << run.log;
  }
}

TEST(ClientStopTest, AStopSignalEndsAHeadlessRunWithItsLastScreenshot) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    TemporaryFolder scratch;
    const std::string game = scratch.makeFolder("game");
    scratch.write("game/script/main.lua", std::string(kStage) + "print('game: started')\n");
    // No frame limit: only the signal ends the run. The signal goes once the
    // game's script has run (a fixed delay raced a slow start on a loaded machine).
    ClientProcess client(clientOptions(scratch, game, {"--screenshot", scratch / "last.png"}, -1));
    ASSERT_TRUE(client.waitForLog("game: started", kRunSeconds));
    client.signal(signal);
    const int status = client.wait(kRunSeconds);
    const std::string log = client.log();
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("GX: stopped by signal " + std::to_string(signal)), std::string::npos) << log;
    EXPECT_NE(log.find("GX: screenshot: " + scratch / "last.png"), std::string::npos) << log;
    EXPECT_EQ(TemporaryFolder::read(scratch / "last.png").substr(1, 3), "PNG");
  }
}

// The reading end of a named pipe, opened before any writer so that a
// writer's open does not wait; reads never wait either.
class PipeReader {
 public:
  explicit PipeReader(const std::string& path) {
    if (mkfifo(path.c_str(), 0600) == 0) m_fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~PipeReader() {
    if (m_fd >= 0) close(m_fd);
  }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  bool isOpen() const { return m_fd >= 0; }
  /// Everything written so far and not yet read.
  std::string readWaiting() {
    std::string text;
    char buffer[4096];
    ssize_t length = 0;
    while ((length = read(m_fd, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<size_t>(length));
    return text;
  }

 private:
  int m_fd = -1;
};

TEST(ClientOutputTest, AScriptPrintReachesAPipeWhileTheGameRunsInOrderWithTheLogLines) {
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  // After its print, the game tells the standard error, which holds nothing
  // back: by then the print must be in the pipe. Nothing else is logged
  // while the game runs on, so no later line can carry the print along.
  scratch.write("game/script/main.lua", std::string(kStage) +
                                            "print('game: started')\n"
                                            "local frames = 0\n"
                                            "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
                                            "  frames = frames + 1\n"
                                            "  if frames == 30 then\n"
                                            "    print('game: frame 30')\n"
                                            "    io.stderr:write('game: printed\\n')\n"
                                            "  end\n"
                                            "end, 0, false)\n");
  const std::string pipePath = scratch / "stdout.pipe";
  PipeReader output(pipePath);
  ASSERT_TRUE(output.isOpen()) << pipePath;
  ClientProcess::Options options = clientOptions(scratch, game, {}, -1);
  options.arguments.insert(options.arguments.begin(), {"/bin/sh", "-c", "exec \"$@\" >\"$0\"", pipePath});
  ClientProcess client(options);
  ASSERT_TRUE(client.waitForLog("game: printed", kRunSeconds));
  std::string text = output.readWaiting();
  EXPECT_NE(text.find("\ngame: frame 30\n"), std::string::npos) << "read while the game runs:\n" << text;

  client.signal(SIGTERM);
  EXPECT_EQ(client.wait(kRunSeconds), 0) << client.log();
  text += output.readWaiting();
  // The engine's lines before the entry script, the prints, then the stop.
  const size_t started = text.find("\ngame: started\n");
  const size_t frame = text.find("\ngame: frame 30\n");
  const size_t stopped = text.find("\nGX: stopped by signal 15");
  ASSERT_NE(started, std::string::npos) << text;
  ASSERT_NE(frame, std::string::npos) << text;
  ASSERT_NE(stopped, std::string::npos) << text;
  EXPECT_EQ(text.rfind("GX: ", 0), 0u) << text;
  EXPECT_LT(started, frame) << text;
  EXPECT_LT(frame, stopped) << text;
}

}  // namespace
}  // namespace gx::test
