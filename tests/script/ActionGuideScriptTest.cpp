// The README's "Actions and sequences", run as written in a real engine
// state (its blocks as one chunk, after a running scene of the test's): the
// pooled burst recycled by its kept handle, the slow motion of enemies that
// share one kept pace, and the patrol that runs itself again on two guards.
// The games of kept actions hold the pool and the slow motion word for word.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCApplication.h"
#include "support/GLTestContext.h"
#include "support/GuideBlocks.h"
#include "support/ManualClock.h"
#include "support/TemporaryFolder.h"
#include "support/TestGLView.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

class GuideApplication : public CCApplication {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationWillEnterForeground() override {}
  void applicationDidEnterBackground() override {}
};

size_t timesIn(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ActionGuideScriptTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    CCDirector::sharedDirector()->setOpenGLView(&view);
    std::string chunk = "local scene = CCScene:create()\nCCDirector:sharedDirector():runWithScene(scene)\n";
    for (const std::string& block : guideBlocks(GX_README_PATH, "### Actions and sequences")) chunk += block;
    // What the blocks made, for the checks below; the guards are the
    // scene's last two children.
    chunk += "guide = {scene = scene, pool = pool, live = live, explode = explode, paces = paces,\n"
             "  slowMotion = slowMotion}\n"
             "local children = scene:getChildren()\n"
             "guide.guards = {tolua.cast(children:objectAtIndex(children:count() - 2), 'CCNode'),\n"
             "  tolua.cast(children:objectAtIndex(children:count() - 1), 'CCNode')}\n";
    ASSERT_EQ(state.run(chunk), "");
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock.advanceSeconds(1.0 / 60);
      CCDirector::sharedDirector()->mainLoop();
    }
  }

  GuideApplication application;
  TestGLView view{256, 192};
  ManualClock clock;
  ScriptTestState state;
};

// Three pooled sprites, an explosion every 5 frames (40 of them): with the
// pool empty the oldest is recycled by the kept handle. Every sprite comes
// back hidden, and no run is refused.
TEST_F(ActionGuideScriptTest, ThePooledBurstRecycledByItsHandlePutsEverySpriteBack) {
  ASSERT_EQ(state.run("for i = 1, 3 do\n"
                      "  local s = CCSprite:create()\n"
                      "  s:setVisible(false)\n"
                      "  guide.scene:addChild(s)\n"
                      "  table.insert(guide.pool, s)\n"
                      "end"),
            "");
  testing::internal::CaptureStdout();
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(state.run("guide.explode(" + std::to_string(100 + 10 * i) + ", 600)"), "");
    frames(5);
  }
  frames(60);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(timesIn(log, "refused"), 0u) << log;
  EXPECT_EQ(state.run("local shown = 0\n"
                      "for _, s in ipairs(guide.pool) do if s:isVisible() then shown = shown + 1 end end\n"
                      "if #guide.pool ~= 3 or #guide.live ~= 0 or shown ~= 0 then\n"
                      "  error(string.format('pool %d, live %d, shown %d', #guide.pool, #guide.live, shown))\n"
                      "end"),
            "");
}

// Slowed after half a second through what runAction answered, the three
// enemies keep one pace, slower than the full pace.
TEST_F(ActionGuideScriptTest, SlowMotionThroughTheAnswersSlowsEveryEnemy) {
  frames(30);
  ASSERT_EQ(state.run("guide.slowMotion(true)"), "");
  frames(30);
  // Full pace is 150 points a second: 30 frames of 1/60 s at a quarter of
  // it move an enemy 18.75 points (float sums of frame times and positions
  // near 200 stay well within 1e-3 of it).
  ASSERT_EQ(state.run("guide.x = {}\n"
                      "for i, p in ipairs(guide.paces) do guide.x[i] = p:getTarget():getPositionX() end\n"
                      "for i = 2, 3 do\n"
                      "  if guide.x[i] ~= guide.x[1] then error(table.concat(guide.x, ' ')) end\n"
                      "end\n"
                      "guide.before = guide.x[1]"),
            "");
  frames(30);
  EXPECT_EQ(state.run("local moved = guide.paces[1]:getTarget():getPositionX() - guide.before\n"
                      "if math.abs(moved - 18.75) > 1e-3 then error('moved ' .. moved) end"),
            "");
}

// The games' copy of the pool and the slow motion, between its two marking
// lines and one level in, is the README's two blocks.
TEST_F(ActionGuideScriptTest, TheGamesCopyOfThePoolAndTheSlowMotionIsTheReadmes) {
  std::string readme;
  for (const std::string& block : guideBlocks(GX_README_PATH, "### Actions and sequences")) {
    if (block.find("local pool, live") == 0 || block.find("local pace") == 0) {
      readme += (readme.empty() ? "" : "\n") + block;
    }
  }
  std::istringstream games(TemporaryFolder::read(GX_KEPT_GAMES_PATH));
  std::string copy;
  bool inCopy = false;
  for (std::string line; std::getline(games, line);) {
    if (line == "  -- The README's blocks: to here") break;
    if (inCopy) copy += (line.empty() ? line : line.substr(2)) + "\n";
    inCopy = inCopy || line == "  -- The README's blocks: from here";
  }
  EXPECT_NE(readme.find("explode"), std::string::npos);
  EXPECT_NE(readme.find("slowMotion"), std::string::npos);
  EXPECT_EQ(copy, readme);
}

// Twelve explosions, each setting off two more from its burst's call-back
// (the games' chained pool on the README's blocks): no run is refused, and
// every sprite plays all its bursts and comes back.
TEST_F(ActionGuideScriptTest, ExplosionsChainedFromTheBurstsCallBackAreNeverRefused) {
  ASSERT_EQ(state.run("kept = dofile('" GX_KEPT_GAMES_PATH "')\n"
                      "kept.guide = function() return guide end\n"
                      "chained = kept.guidePool()\n"
                      "chained.start(guide.scene)"),
            "");
  testing::internal::CaptureStdout();
  for (int f = 1; f <= 240; ++f) {
    frames(1);
    ASSERT_EQ(state.run("chained.frame(" + std::to_string(f) + ")"), "");
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(timesIn(log, "refused"), 0u) << log;
  EXPECT_EQ(state.run("local report = chained.report()\n"
                      "if report ~= 'fired 12, chained 24, in the pool 8, frozen 0' then error(report) end"),
            "");
}

// Both guards hop lap after lap: each stops and runs its own patrol.
TEST_F(ActionGuideScriptTest, ThePatrolThatRunsItselfAgainHopsOnEveryGuard) {
  frames(120);
  ASSERT_EQ(state.run("guide.low, guide.high = {}, {}"), "");
  for (int f = 0; f < 60; ++f) {
    frames(1);
    ASSERT_EQ(state.run("for i, g in ipairs(guide.guards) do\n"
                        "  local y = g:getPositionY()\n"
                        "  guide.low[i] = math.min(guide.low[i] or y, y)\n"
                        "  guide.high[i] = math.max(guide.high[i] or y, y)\n"
                        "end"),
              "");
  }
  EXPECT_EQ(state.run("for i = 1, 2 do\n"
                      "  if guide.high[i] - guide.low[i] < 10 then error('guard ' .. i .. ' stands still') end\n"
                      "end"),
            "");
}

}  // namespace
}  // namespace gx::test
