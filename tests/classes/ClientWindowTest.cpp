// The client in a window on X servers of each kind it meets: with direct
// GLX, without GLX, and with GLX only indirect (as remote and
// Windows-hosted X servers often are). On each it opens its window, draws
// the game's frames there, and ends with status 0.
#include <gtest/gtest.h>

#include <png.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ClientProcess.h"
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
  options.environment = {{"GX_CACHES_DIR", scratch / "caches"}, {"DISPLAY", server.display()}};
  for (const auto& variable : GetParam().environment) options.environment.push_back(variable);
  // The session-bus connection SDL makes for a window keeps a block to the
  // exit whose allocations come through libraries SDL unloads before the
  // leak check, which then cannot name them for a suppression. The client's
  // leaks are checked by its headless runs.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  options.environment.emplace_back("ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0");
  // A few frames take seconds under the sanitizers; a loaded machine may
  // take many times that.
  const FinishedRun run = runToEnd(options, 120);
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("GX: GL surface: window"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find(std::string("GX: window GL context: ") + GetParam().context + ","), std::string::npos)
      << run.log;
  // The last frame, read back from the window's framebuffer.
  EXPECT_EQ(centreOf(scratch / "last.png"), kColour) << run.log;
}

INSTANTIATE_TEST_SUITE_P(XServers, ClientWindowTest, ::testing::ValuesIn(kServers),
                         [](const ::testing::TestParamInfo<XServerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace gx::test
