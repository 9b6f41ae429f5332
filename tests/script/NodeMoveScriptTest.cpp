// Nodes that scripts move between parents or set aside for a while, with no
// retain(): a node taken off lives to the end of its frame, and one taken
// off without cleanup is kept, paused, by its actions and updates.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/CCDirector.h"
#include "engine/core/CCObject.h"
#include "support/ManualClock.h"
#include "tests/script/ScriptSceneTest.h"

namespace gx::test {
namespace {

class NodeMoveScriptTest : public ScriptSceneTest {
 protected:
  void tick() {
    clock.advanceSeconds(1.0 / 60);
    CCDirector::sharedDirector()->mainLoop();
  }
  void tap() {
    const intptr_t ids[] = {1};
    const float xs[] = {10};
    const float ys[] = {10};
    view->onTouchesBegan(1, ids, xs, ys);
    view->onTouchesEnded(1, ids, xs, ys);
  }

  ManualClock clock;
};

// A unit moved every frame between two layers as games move units:
// removeFromParentAndCleanup(false), then addChild, from a scheduled
// function, a touch handler or the unit's own callback, bobbing or updating
// or doing nothing.
TEST_F(NodeMoveScriptTest, AUnitMovedBetweenLayersWithoutRetainKeepsItsWork) {
  const char* const senders[] = {"timer", "touch", "own callback"};
  const char* const works[] = {"none", "action", "update"};
  for (const char* sender : senders) {
    for (const char* work : works) {
      SCOPED_TRACE(std::string(sender) + ", " + work);
      ASSERT_EQ(state.run(std::string("sender, work = '") + sender + "', '" + work + "' " +
                          "local scene = CCScene:create() "
                          "layer1 = CCLayer:create() "
                          "layer2 = CCLayer:create() "
                          "scene:addChild(layer1) "
                          "scene:addChild(layer2) "
                          "unit = CCSprite:create() "
                          "layer1:addChild(unit) "
                          "moves, updates = 0, 0 "
                          "function move() "
                          "  local to = unit:getParent() == layer1 and layer2 or layer1 "
                          "  unit:removeFromParentAndCleanup(false) "
                          "  to:addChild(unit) "
                          "  moves = moves + 1 "
                          "end "
                          "local function bob(node) "
                          "  node:runAction(CCRepeatForever:create(CCSequence:createWithTwoActions("
                          "    CCMoveBy:create(0.5, ccp(0, 30)), CCMoveBy:create(0.5, ccp(0, -30))))) "
                          "end "
                          "still = CCSprite:create() "
                          "layer1:addChild(still) "
                          "if work == 'action' then "
                          "  bob(unit) "
                          "  bob(still) "
                          "elseif work == 'update' then "
                          "  unit:scheduleUpdateWithPriorityLua(function() updates = updates + 1 end, 0) "
                          "end "
                          "if sender == 'timer' then "
                          "  entry = CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(move, 0, false) "
                          "elseif sender == 'touch' then "
                          "  local input = CCLayer:create() "
                          "  input:registerScriptTouchHandler(function(phase) "
                          "    if phase == CCTOUCHBEGAN then move() end "
                          "    return true "
                          "  end, false, 0, true) "
                          "  input:setTouchEnabled(true) "
                          "  scene:addChild(input) "
                          "else "
                          "  unit:runAction(CCRepeatForever:create(CCSequence:createWithTwoActions("
                          "    CCDelayTime:create(0.05), CCCallFunc:create(move)))) "
                          "end "
                          "local director = CCDirector:sharedDirector() "
                          "if director:getRunningScene() then director:replaceScene(scene) "
                          "else director:runWithScene(scene) end"),
                "");
      tick();
      ASSERT_EQ(state.run("startMoves, startUpdates = moves, updates"), "");
      const int frames = 120;
      for (int i = 0; i < frames; ++i) {
        if (std::string(sender) == "touch") tap();
        tick();
      }
      EXPECT_EQ(state.run("assert(not tolua.isnull(unit), 'the unit was freed') "
                          // Every frame, or every 0.05 s of the 2 s for the callback.
                          "assert(moves - startMoves >= (sender == 'own callback' and 39 or 120), moves - startMoves) "
                          "assert(unit:getParent() == layer1 or unit:getParent() == layer2) "
                          "if work == 'update' then assert(updates - startUpdates == 120, updates - startUpdates) end "
                          "if work == 'action' then "
                          "  assert(unit:numberOfRunningActions() == (sender == 'own callback' and 2 or 1)) "
                          // In step with a unit that bobs where it is.
                          "  assert(unit:getPositionY() == still:getPositionY(), unit:getPositionY() - still:getPositionY()) "
                          "end"),
                "");
      ASSERT_EQ(state.run("if entry then "
                          "  CCDirector:sharedDirector():getScheduler():unscheduleScriptEntry(entry) entry = nil "
                          "end"),
                "");
    }
  }
}

// A tab page with an update and an action, set aside at frame 30 and added
// back at frame 60, no retain(): its update ticks on and its action resumes
// where it paused. Cleaned up by the game instead, it goes.
TEST_F(NodeMoveScriptTest, APageSetAsideAndAddedBackTicksOn) {
  ASSERT_EQ(state.run("local scene = CCScene:create() "
                      "frame, ticks = 0, 0 "
                      "page = CCLayer:create() "
                      "scene:addChild(page) "
                      "page:scheduleUpdateWithPriorityLua(function() ticks = ticks + 1 end, 0) "
                      "page:runAction(CCMoveBy:create(2, ccp(120, 0))) "
                      "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function() "
                      "  frame = frame + 1 "
                      "  if frame == 30 then "
                      "    asideX, asideTicks = page:getPositionX(), ticks "
                      "    page:removeFromParentAndCleanup(false) "
                      "  elseif frame == 60 then "
                      "    assert(not tolua.isnull(page), 'the page was freed') "
                      "    assert(page:getPositionX() == asideX and ticks == asideTicks, 'it ran while aside') "
                      "    scene:addChild(page) "
                      "  end "
                      "end, 0, false) "
                      "CCDirector:sharedDirector():runWithScene(scene)"),
            "");
  for (int i = 0; i < 91; ++i) tick();
  // The scheduled function runs after the updates and actions of its frame:
  // the page ran 30 frames before it was set aside and 30 since it came back.
  EXPECT_EQ(state.run("assert(frame == 90, frame) "
                      "assert(ticks == asideTicks + 30, ticks - asideTicks) "
                      "assert(math.abs(page:getPositionX() - asideX - 30) < 0.01, page:getPositionX() - asideX) "
                      "assert(page:numberOfRunningActions() == 1)"),
            "");

  ASSERT_EQ(state.run("page:removeFromParentAndCleanup(false)"), "");
  tick();
  const unsigned int aside = CCObject::liveObjectCount();
  ASSERT_EQ(state.run("page:cleanup()"), "");
  tick();
  EXPECT_LT(CCObject::liveObjectCount(), aside);
  EXPECT_EQ(state.run("assert(tolua.isnull(page))"), "") << "cleaned up, nothing keeps it";
}

}  // namespace
}  // namespace gx::test
