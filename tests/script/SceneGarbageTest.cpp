// What a scene held on the Lua side goes back with the scene: after a scene
// change the Lua engine collects the garbage the released scene left over
// the following frames, and only then does the heap give back what was
// freed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/CCDirector.h"
#include "engine/platform/linux/FreedMemory.h"
#include "support/KeptFreedMemory.h"
#include "support/ManualClock.h"
#include "tests/script/ScriptSceneTest.h"

namespace gx::test {
namespace {

// As in the director's own test of the giving back: what the freeing
// thread's cache (256 pages under the sanitizers) and the giving-back
// thread's cache (two blocks of at most 16 pages) may keep of the 48 MB.
constexpr size_t kPagesKeptAtMost = 256 + 2 * 16;

// Bounds the wait for a giving back, so a fault fails instead of hanging.
constexpr std::chrono::seconds kPatience{10};

// Frames (the test's clock is stepped, so the director collects a released
// scene at once, in the frame after its release): ten seconds of frames;
// only a collection that never ends runs out of them.
constexpr int kFramesAtMost = 600;

class SceneGarbageTest : public ScriptSceneTest {
 protected:
  void tick() {
    clock.advanceSeconds(1.0 / 60);
    CCDirector::sharedDirector()->mainLoop();
  }
  void waitUntilGivenBack() {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (FreedMemory::givingBack() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(FreedMemory::givingBack()) << "still giving back after " << kPatience.count() << " s";
  }
  bool tableAlive() { return state.run("assert(watched[1] == nil)") != ""; }

  ManualClock clock;
};

TEST_F(SceneGarbageTest, ASceneLuaTableIsCollectedBeforeTheHeapGivesBack) {
  // The table is a field of the scene's layer, which its own event handler
  // keeps, as a game keeps its data; `watched` sees it without keeping it.
  ASSERT_EQ(state.run("local layer = CCLayer:create() "
                      "local t = {} "
                      "for i = 1, 2000 do t[i] = string.rep('x', 1000 + i) end "
                      "layer.strings = t "
                      "layer:registerScriptHandler(function(event) return layer end) "
                      "watched = setmetatable({t}, {__mode = 'v'}) "
                      "local scene = CCScene:create() "
                      "scene:addChild(layer) "
                      "CCDirector:sharedDirector():runWithScene(scene)"),
            "");
  {
    // The first scene's start gives back too, once its collection ends.
    const KeptFreedMemory started;
    for (int frame = 0; frame < kFramesAtMost && started.residentPages() > kPagesKeptAtMost; ++frame) {
      tick();
      ASSERT_NO_FATAL_FAILURE(waitUntilGivenBack());
    }
    ASSERT_LE(started.residentPages(), kPagesKeptAtMost) << "the start gave nothing back";
  }
  ASSERT_TRUE(tableAlive()) << "the scene's table went while the scene played";
  // The change comes near the end of a collection cycle that has found the
  // scene's table alive, as a game's change may.
  ASSERT_EQ(state.run("repeat until collectgarbage('step', 0) "
                      "local steps = 0 "
                      "repeat steps = steps + 1 until collectgarbage('step', 0) "
                      "for _ = 1, steps - 2 do collectgarbage('step', 0) end"),
            "");
  const KeptFreedMemory freed;
  ASSERT_EQ(state.run("CCDirector:sharedDirector():replaceScene(CCScene:create())"), "");
  // The change's frame, then frames until the heap gives back.
  tick();
  ASSERT_NO_FATAL_FAILURE(waitUntilGivenBack());
  ASSERT_EQ(freed.residentPages(), freed.pages()) << "given back in the change's own frame";
  for (int frame = 1; frame <= kFramesAtMost && freed.residentPages() > kPagesKeptAtMost; ++frame) {
    tick();
    ASSERT_NO_FATAL_FAILURE(waitUntilGivenBack());
    if (freed.residentPages() <= kPagesKeptAtMost) {
      EXPECT_FALSE(tableAlive()) << "given back before the scene's table was collected, frame " << frame;
    }
  }
  EXPECT_LE(freed.residentPages(), kPagesKeptAtMost) << "of " << freed.pages() << " after " << kFramesAtMost
                                                     << " frames";
}

}  // namespace
}  // namespace gx::test
