// The actions and updates scripts give nodes: a scene built ahead and
// dropped is freed with all it was given, and an update's new priority
// holds wherever it was set.
#include <gtest/gtest.h>

#include "engine/core/CCDirector.h"
#include "engine/core/CCObject.h"
#include "support/ManualClock.h"
#include "tests/script/ScriptSceneTest.h"

namespace gx::test {
namespace {

// Each test sets up its scene with state.run(), which returns an empty string on success, and then
// steps frames with tick(). Lua globals such as `order` and `updates` outlive the chunk that set
// them, so later chunks can reset or check them.
class NodeWorkScriptTest : public ScriptSceneTest {
 protected:
  // The clock moves first, so the frame that follows sees a sixtieth of a second gone by.
  void tick() {
    clock.advanceSeconds(1.0 / 60);
    CCDirector::sharedDirector()->mainLoop();
  }

  ManualClock clock;
};

// buildAhead() holds its scene and nodes in locals, so no script variable names them once it
// returns. The priorities i % 3 - 1 run 0, 1, -1, which covers each sign, and `loose` has an
// action but no parent to be freed with.
TEST_F(NodeWorkScriptTest, ASceneBuiltAheadAndDroppedGoesWithItsActionsAndUpdates) {
  ASSERT_EQ(state.run("updates = 0 "
                      "function buildAhead() "
                      "  local scene = CCScene:create() "
                      "  for i = 1, 20 do "
                      "    local node = CCNode:create() "
                      "    node:runAction(CCRepeatForever:create(CCRotateBy:create(1, 90))) "
                      "    node:scheduleUpdateWithPriorityLua(function() updates = updates + 1 end, i % 3 - 1) "
                      "    scene:addChild(node) "
                      "  end "
                      "  local loose = CCNode:create() "
                      "  loose:runAction(CCRepeatForever:create(CCRotateBy:create(1, 90))) "
                      "end "
                      "CCDirector:sharedDirector():runWithScene(CCScene:create())"),
            "");
  // The ten frames after each build let the main loop free what was dropped before anything is
  // counted.
  auto dropScenes = [&](int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(state.run("buildAhead()"), "");
      for (int frame = 0; frame < 10; ++frame) tick();
    }
  };
  // The first three rounds create whatever is made once and then kept, so `before` is a steady
  // level. After 30 more rounds, one object kept per scene would show as 30 extra.
  dropScenes(3);
  const unsigned int before = CCObject::liveObjectCount();
  dropScenes(30);
  EXPECT_EQ(CCObject::liveObjectCount(), before);
  EXPECT_EQ(state.run("assert(updates == 0, updates)"), "") << "a scene never run updates nothing";
}

// With b at 0 and a at 5 a frame appends 'ba'; once a moves to -5 with a new function, it appends
// 'Ab'.
TEST_F(NodeWorkScriptTest, APriorityChangedFromAScheduledFunctionHoldsFromTheNextFrame) {
  ASSERT_EQ(state.run("order = '' "
                      "local scene = CCScene:create() "
                      "a = CCNode:create() "
                      "local b = CCNode:create() "
                      "scene:addChild(a) "
                      "scene:addChild(b) "
                      "b:scheduleUpdateWithPriorityLua(function() order = order .. 'b' end, 0) "
                      "a:scheduleUpdateWithPriorityLua(function() order = order .. 'a' end, 5) "
                      "CCDirector:sharedDirector():runWithScene(scene)"),
            "");
  tick();
  tick();
  // `id` is declared before it is assigned so that the function can capture it. Unscheduling
  // itself first makes the function run once, so the priority is set a single time.
  ASSERT_EQ(state.run("order = '' "
                      "local scheduler = CCDirector:sharedDirector():getScheduler() "
                      "local id "
                      "id = scheduler:scheduleScriptFunc(function() "
                      "  scheduler:unscheduleScriptEntry(id) "
                      "  a:scheduleUpdateWithPriorityLua(function() order = order .. 'A' end, -5) "
                      "end, 0, false)"),
            "");
  tick();  // the function's first step starts its clock
  tick();  // it fires after the updates
  EXPECT_EQ(state.run("assert(order == 'baba', order)"), "");
  ASSERT_EQ(state.run("order = ''"), "");
  // Two frames show that the new order lasts. The missing lower-case 'a' shows that the new
  // function replaced the old one.
  tick();
  tick();
  EXPECT_EQ(state.run("assert(order == 'AbAb', order)"), "") << "A runs first from the next frame";
}

// An update that moves itself between two priorities each time it runs (a
// unit that changes its place in the turn order) runs once a frame.
TEST_F(NodeWorkScriptTest, AnUpdateMovingItselfRunsOnceAFrame) {
  // step() flips the priority between 0 and 5 around the other update at 3. Moving from 0 to 5
  // puts the unit in a part of the frame still to come, where a second run would give 'uou'
  // instead of 'uo'.
  ASSERT_EQ(state.run("calls, order = 0, '' "
                      "local scene = CCScene:create() "
                      "local unit = CCNode:create() "
                      "local other = CCNode:create() "
                      "scene:addChild(unit) "
                      "scene:addChild(other) "
                      "other:scheduleUpdateWithPriorityLua(function() order = order .. 'o' end, 3) "
                      "local priority = 0 "
                      "local function step() "
                      "  calls = calls + 1 "
                      "  order = order .. 'u' "
                      "  priority = 5 - priority "
                      "  unit:scheduleUpdateWithPriorityLua(step, priority) "
                      "end "
                      "unit:scheduleUpdateWithPriorityLua(step, priority) "
                      "CCDirector:sharedDirector():runWithScene(scene)"),
            "");
  // This frame's order is not checked. Which priority the unit holds afterwards decides which of
  // the two patterns below appears.
  tick();
  ASSERT_EQ(state.run("calls, order = 0, ''"), "");
  for (int i = 0; i < 4; ++i) tick();
  // Once a frame, before and after the other at 3 in turn.
  EXPECT_EQ(state.run("assert(order == 'uoouuoou' or order == 'ouuoouuo', order)"), "");
  // With the 4 frames above this makes 60 since the reset, so one call a frame gives exactly 60.
  for (int i = 0; i < 56; ++i) tick();
  EXPECT_EQ(state.run("assert(calls == 60, calls)"), "");
}

}  // namespace
}  // namespace gx::test
