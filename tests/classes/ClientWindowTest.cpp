// The client in a window on X servers of each kind it meets: with direct
// GLX, without GLX, and with GLX only indirect (as remote and
// Windows-hosted X servers often are). On each it opens its window, draws
// the game's frames there, and ends with status 0 and no leak.
#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ClientProcess.h"
#include "support/BusLauncherWatch.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualXServer.h"

namespace gx::test {
namespace {

// The client's window, 1:1 with the game's design size.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A scene that is one colour; each channel a multiple of 1/255, so the
// colour survives the conversions exactly.
const std::array<int, 3> kColour = {51, 102, 204};
const char* const kGame =
    "local scene = CCScene:create()\n"
    "scene:addChild(CCLayerColor:create(ccc4(51, 102, 204, 255)))\n"
    "CCDirector:sharedDirector():runWithScene(scene)\n";

struct XServerCase {
  const char* name;
  std::vector<std::string> serverOptions;
  std::vector<std::pair<std::string, std::string>> environment;
  const char* context;  // the window's context as the log names it
};

const XServerCase kServers[] = {
    {"DirectGlx", {}, {}, "GLX"},
    {"NoGlxExtension", {"-extension", "GLX"}, {}, "EGL"},
    {"IndirectGlx", {}, {{"LIBGL_ALWAYS_INDIRECT", "1"}}, "EGL"},
};

// The screenshot's centre pixel, or {-1, -1, -1} when it is not a
// window-sized picture.
std::array<int, 3> centreOf(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::array<int, 3> centre = {-1, -1, -1};
  if (!png_image_begin_read_from_file(&image, path.c_str())) return centre;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (image.width == kWidth && image.height == kHeight &&
      png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    const size_t at = (static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 3;
    centre = {pixels[at], pixels[at + 1], pixels[at + 2]};
  }
  png_image_free(&image);
  return centre;
}

// Whether the client's log says its window's presents wait for the
// vertical blank (a virtual X server offers no such wait).
bool waitsForVerticalBlank(const std::string& log) {
  return log.find("GX: the display offers no vertical-blank wait; frames follow the timer alone\n") ==
         std::string::npos;
}

class ClientWindowTest : public ::testing::TestWithParam<XServerCase> {};

TEST_P(ClientWindowTest, OpensItsWindowDrawsAndEndsWithStatusZero) {
  VirtualXServer server(1280, 1024, GetParam().serverOptions);
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", kGame);
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--frames", "10", "--screenshot", scratch / "last.png",
                       "--documents", scratch / "documents"};
  options.logPath = scratch / "client.log";
  options.environment = server.environment();
  options.environment.emplace_back("GX_CACHES_DIR", scratch / "caches");
  for (const auto& variable : GetParam().environment) options.environment.push_back(variable);
  // A few frames take seconds under the sanitizers; a loaded machine may
  // take many times that.
  const FinishedRun run = runToEnd(options, 120);
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find(std::string("GX: GL surface: window 1024x768, fixed-step clock (1/60 s a frame); frames ") +
                         (waitsForVerticalBlank(run.log) ? "wait for the display's vertical blank\n"
                                                         : "run back to back\n")),
            std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find(std::string("GX: window GL context: ") + GetParam().context + ","), std::string::npos)
      << run.log;
  // The last frame, read back from the window's framebuffer.
  EXPECT_EQ(centreOf(scratch / "last.png"), kColour) << run.log;
}

INSTANTIATE_TEST_SUITE_P(XServers, ClientWindowTest, ::testing::ValuesIn(kServers),
                         [](const ::testing::TestParamInfo<XServerCase>& info) { return info.param.name; });

// Without --frames a window's frames follow the display: its vertical blank
// where presenting waits for it, else a timer at its refresh rate. The
// surface line says which, as the line before it found.
TEST(ClientWindowClockTest, TheSurfaceLineSaysWhatPacesTheWindowsFrames) {
  VirtualXServer server(1280, 1024, {});
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", kGame);
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--event", "3:quit", "--documents", scratch / "documents"};
  options.logPath = scratch / "client.log";
  options.environment = server.environment();
  options.environment.emplace_back("GX_CACHES_DIR", scratch / "caches");
  const FinishedRun run = runToEnd(options, 120);
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find(std::string("GX: GL surface: window 1024x768, frames paced by ") +
                         (waitsForVerticalBlank(run.log) ? "the display's vertical blank ("
                                                         : "a timer at the display's refresh rate (")),
            std::string::npos)
      << run.log;
}

// A game that draws text and then shows an alert box or an in-game page:
// the toolkit behind the box or page shares the font library with the
// engine's text. However the run ends, by its frames or by SIGTERM, it ends
// with status 0, no assertion and no crash report. The toolkit finds the
// display's session bus: nothing the client starts looks for a bus
// launcher.
struct WindowEndCase {
  const char* name;
  const char* show;  // the script line that shows the box or the page
  bool bySignal;     // ended by SIGTERM, else by its frames
};

const WindowEndCase kEnds[] = {
    {"AlertBoxByFrames", "CCMessageBox('hello', 'title')", false},
    {"AlertBoxBySignal", "CCMessageBox('hello', 'title')", true},
    {"PageByFrames", "openInnerUrl('http://127.0.0.1:9/', 'title')", false},
    {"PageBySignal", "openInnerUrl('http://127.0.0.1:9/', 'title')", true},
};

// The box or page shows at the first tick; "shown" is written 30 ticks on.
std::string endGame(const char* show) {
  return std::string(
             "local scene = CCScene:create()\n"
             "local label = CCLabelTTF:create('some text', 'Helvetica', 32)\n"
             "label:setPosition(CCPoint(512, 384))\n"
             "scene:addChild(label)\n"
             "CCDirector:sharedDirector():runWithScene(scene)\n"
             "local ticks = 0\n"
             "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
             "  ticks = ticks + 1\n"
             "  if ticks == 1 then ") +
         show +
         " end\n"
         "  if ticks == 30 then print('shown') io.stdout:flush() end\n"
         "end, 0, false)\n";
}

// The crash reports written under `folder`, at any depth.
std::vector<std::string> crashReports(const std::string& folder) {
  std::vector<std::string> reports;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().filename().string().rfind("crash-", 0) == 0) reports.push_back(it->path().string());
  }
  return reports;
}

class ClientWindowEndTest : public ::testing::TestWithParam<WindowEndCase> {};

TEST_P(ClientWindowEndTest, EndsWithStatusZeroAndNoCrashReport) {
  VirtualXServer server(1280, 1024, {});
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", endGame(GetParam().show));
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--documents", scratch / "documents"};
  if (!GetParam().bySignal) {
    options.arguments.push_back("--frames");
    options.arguments.push_back("60");
  }
  options.logPath = scratch / "client.log";
  // The toolkit's text state lives to the exit in fontconfig, which holds
  // its patterns' parts by offset: the leak checker sees them unreachable,
  // and its fast unwinder stops in that library, which has no frame
  // pointers, so no suppression can tell them from the engine's. (The slow
  // unwinder deadlocks against the software rasteriser's compiler here.)
  // The engine's own text is leak-checked by the headless runs.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const BusLauncherWatch launchers;
  const char* path = std::getenv("PATH");
  options.environment = server.environment();
  options.environment.insert(options.environment.end(),
                             {{"GX_CACHES_DIR", scratch / "caches"},
                              {"PATH", launchers.pathBefore(path ? path : "")},
                              {"ALSOFT_DRIVERS", "null"},
                              {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0"}});
  int status = -1;
  std::string log;
  if (GetParam().bySignal) {
    ClientProcess client(options);
    ASSERT_TRUE(client.waitForLog("\nshown\n", 120));
    client.signal(SIGTERM);
    status = client.wait(120);
    log = client.log();
  } else {
    const FinishedRun run = runToEnd(options, 120);
    status = run.status;
    log = run.log;
  }
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(log.find("Assertion"), std::string::npos) << log;
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
  EXPECT_TRUE(crashReports(scratch / "caches").empty()) << log;
  EXPECT_EQ(launchers.runs(), "") << "a bus launcher was looked for\n" << log;
}

INSTANTIATE_TEST_SUITE_P(Endings, ClientWindowEndTest, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<WindowEndCase>& info) { return info.param.name; });

}  // namespace
}  // namespace gx::test
