// The flips in a window and headless, with the depth test on (the client's
// default): a scene turned out of the screen's plane shows whole, as its
// own drawing order paints it (the same frame with the depth test off),
// on the offscreen surface and in a window on a virtual X server alike.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ClientProcess.h"
#include "ClientScreenshot.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualXServer.h"

namespace gx::test {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Two screens of overlapping tiles over a backdrop, each with a list
// clipped by a scroll view; the second comes in through the transition,
// which starts in the second frame and lasts 60 frames.
std::string game(const char* transition, bool depthTest) {
  return std::string("local director = CCDirector:sharedDirector()\n") +
         "director:setDepthTest(" + (depthTest ? "true" : "false") + ")\n" +
         "local function screen(r, g, b)\n"
         "  local scene = CCScene:create()\n"
         "  local layer = CCLayerColor:create(ccc4(r, g, b, 255))\n"
         "  scene:addChild(layer)\n"
         "  for y = 24, 744, 48 do\n"
         "    for x = 24, 1000, 48 do\n"
         "      local tile = CCLayerColor:create(ccc4((x * 7 + r) % 256, (y * 3) % 256, 200, 255), 64, 64)\n"
         "      tile:setPosition(CCPoint(x - 32, y - 32))\n"
         "      layer:addChild(tile)\n"
         "    end\n"
         "  end\n"
         "  local rows = CCLayer:create()\n"
         "  for i = 0, 9 do\n"
         "    local row = CCLayerColor:create(ccc4(240, i * 25, 40, 255), 300, 36)\n"
         "    row:setPosition(CCPoint(0, i * 40))\n"
         "    rows:addChild(row)\n"
         "  end\n"
         "  local list = CCScrollView:create(CCSize(300, 300), rows)\n"
         "  list:setPosition(CCPoint(362, 234))\n"
         "  layer:addChild(list)\n"
         "  return scene\n"
         "end\n"
         "director:runWithScene(screen(20, 30, 90))\n"
         "local turn\n"
         "turn = director:getScheduler():scheduleScriptFunc(function()\n"
         "  director:getScheduler():unscheduleScriptEntry(turn)\n"
         "  director:replaceScene(" +
         transition + ":create(1, screen(90, 30, 20)))\n"
         "end, 0, false)\n";
}

// The picture's RGB pixels, or none when it is not a window-sized picture.
std::vector<png_byte> pixelsOf(const std::string& path) { return screenshotPixels(path, kWidth, kHeight); }

// Pixels whose colour differs by more than `levels` in a channel.
int pixelsUnlike(const std::vector<png_byte>& a, const std::vector<png_byte>& b, int levels) {
  int unlike = 0;
  for (size_t at = 0; at + 2 < a.size() && at + 2 < b.size(); at += 3) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(a[at + c] - b[at + c]) > levels) {
        ++unlike;
        break;
      }
    }
  }
  return unlike;
}

struct FlipCase {
  const char* transition;
  int frames;  // the screenshot's frame: 18 turns the outgoing screen, 42 the incoming one
};

const FlipCase kFlips[] = {
    {"CCTransitionFlipX", 18},
    {"CCTransitionFlipY", 42},
    {"CCTransitionFlipAngular", 18},
    {"CCTransitionZoomFlipX", 42},
};

class ClientFlipTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(ClientFlipTest, TheTurnedScreenShowsWholeInAWindowAsHeadless) {
  VirtualXServer server(1280, 1024);
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  struct Run {
    const char* name;
    bool window;
    bool depthTest;
  };
  const Run runs[] = {{"window", true, true}, {"headless", false, true}, {"headless, drawing order", false, false}};
  std::vector<std::unique_ptr<ClientProcess>> clients;
  for (const Run& run : runs) {
    const std::string folder = scratch.makeFolder(run.name);
    scratch.write(std::string(run.name) + "/game/script/main.lua", game(GetParam().transition, run.depthTest));
    ClientProcess::Options options;
    options.arguments = {GX_CLIENT_PATH, folder + "/game", "--frames", std::to_string(GetParam().frames),
                         "--screenshot", folder + "/last.png", "--documents", folder + "/documents"};
    if (!run.window) options.arguments.push_back("--headless");
    options.logPath = folder + "/client.log";
    options.environment = server.environment();
    options.environment.emplace_back("GX_CACHES_DIR", folder + "/caches");
    clients.push_back(std::make_unique<ClientProcess>(options));
  }
  std::vector<std::vector<png_byte>> frames;
  for (size_t i = 0; i < clients.size(); ++i) {
    // Under the sanitizers on a loaded machine a run may take a minute.
    ASSERT_EQ(clients[i]->wait(180), 0) << clients[i]->log();
    EXPECT_EQ(clients[i]->log().find("GX: the window's depth buffer"), std::string::npos) << clients[i]->log();
    frames.push_back(pixelsOf(scratch / (std::string(runs[i].name) + "/last.png")));
    ASSERT_FALSE(frames.back().empty()) << runs[i].name << ": no window-sized screenshot";
  }
  // Headless, the depth test changes nothing in a flat screen however turned.
  EXPECT_EQ(pixelsUnlike(frames[1], frames[2], 0), 0);
  // The window's rasteriser works upside down (its framebuffer's rows run
  // the other way): a colour interpolated across a turned quad may round a
  // level apart, and a pixel whose centre falls on a turned edge within the
  // rasteriser's sub-pixel step may go to the other side. Such pixels are a
  // handful a frame (0 to 1 measured); a torn screen differs in thousands.
  EXPECT_LE(pixelsUnlike(frames[0], frames[2], 1), 100);
}

INSTANTIATE_TEST_SUITE_P(Flips, ClientFlipTest, ::testing::ValuesIn(kFlips),
                         [](const ::testing::TestParamInfo<FlipCase>& info) {
                           return std::string(info.param.transition + 2);
                         });

}  // namespace
}  // namespace gx::test
