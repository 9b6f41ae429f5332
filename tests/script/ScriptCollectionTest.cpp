// The engine's collection of released scenes' script garbage: protected
// steps, a stopped collector left stopped, and a collection at once that
// ends at the same call in every Lua state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/script/CCLuaEngine.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

// Far more calls than the three cycles of this small state need.
constexpr int kCallsAtMost = 100000;

class ScriptCollectionTest : public ::testing::Test {
 protected:
  // collectGarbage calls until the pending release is collected; 0 when it
  // never is.
  int callsUntilCollected(float seconds, bool atOnce) {
    for (int call = 1; call <= kCallsAtMost; ++call) {
      if (engine->collectGarbage(seconds, atOnce)) return call;
    }
    return 0;
  }
  bool collectorRunning() { return lua_gc(state.L(), LUA_GCISRUNNING, 0) != 0; }

  ScriptTestState state;
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
};

// A value whose finalizer raises, with no variable keeping it.
constexpr const char* kFailingFinalizer =
    "local p = newproxy(true) "
    "getmetatable(p).__gc = function() error('finalizer failed') end";

TEST_F(ScriptCollectionTest, AFailingFinalizerIsAScriptErrorAndCollectionGoesOn) {
  const struct {
    const char* name;
    std::function<bool()> collect;
  } cases[] = {
      {"a scene's collection",
       [&] {
         engine->sceneReleased();
         return callsUntilCollected(1.0f, false) > 0;
       }},
      {"a scene's collection at once",
       [&] {
         engine->sceneReleased();
         return callsUntilCollected(0.0f, true) > 0;
       }},
      {"the collection after a script string", [&] { return engine->runScriptString("local x = 1") == 0; }},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(state.run(kFailingFinalizer), "") << c.name;
    const int errors = engine->loggedErrorCount();
    testing::internal::CaptureStdout();
    const bool collected = c.collect();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(collected) << c.name;
    EXPECT_EQ(engine->loggedErrorCount(), errors + 1) << c.name << "\n" << log;
    EXPECT_EQ(log.rfind("GX: script error: ", 0), 0u) << c.name << "\n" << log;
    EXPECT_NE(log.find("finalizer failed\nstack traceback:"), std::string::npos) << c.name << "\n" << log;
    EXPECT_EQ(lua_gettop(state.L()), 0) << c.name;
  }
  // Later collections run as before.
  engine->sceneReleased();
  EXPECT_GT(callsUntilCollected(1.0f, false), 0);
}

TEST_F(ScriptCollectionTest, ACollectorTheGameStoppedStaysStopped) {
  ASSERT_EQ(state.run("collectgarbage('stop')"), "");
  engine->sceneReleased();
  EXPECT_TRUE(engine->collectGarbage(1.0f, false)) << "a stopped collector's release is over at once";
  EXPECT_FALSE(engine->collectGarbage(1.0f, false)) << "nothing pending";
  EXPECT_EQ(engine->runScriptString("local x = 1"), 0);
  EXPECT_FALSE(collectorRunning()) << "restarted";

  // Restarted by the game, it collects again.
  ASSERT_EQ(state.run("collectgarbage('restart')"), "");
  ASSERT_EQ(state.run("watched = setmetatable({{}}, {__mode = 'v'})"), "");
  engine->sceneReleased();
  EXPECT_GT(callsUntilCollected(1.0f, false), 0);
  EXPECT_EQ(state.run("assert(watched[1] == nil)"), "");
  EXPECT_TRUE(collectorRunning());
}

TEST_F(ScriptCollectionTest, ATimeBudgetBoundsTheWorkOfACall) {
  // A wall-clock budget far longer than the collection finishes in one call;
  // one already up takes a call per step. How many steps a budget allows is
  // CollectionBudgetTest's.
  const char* garbage = "collectgarbage() garbage = {} for i = 1, 20000 do garbage[i] = {i} end garbage = nil";
  ASSERT_EQ(state.run(garbage), "");
  engine->sceneReleased();
  EXPECT_EQ(callsUntilCollected(60.0f, false), 1);

  ASSERT_EQ(state.run(garbage), "");
  engine->sceneReleased();
  EXPECT_GT(callsUntilCollected(0.0f, false), 3) << "three cycles of this heap take more than three steps";
}

// A game that keeps many small tables with string keys and releases a scene
// whose finalizer notes the call of the collection that ran it, in fresh
// Lua states: each seeds its string hashes anew and has its objects at other
// addresses, so its collector meets the objects in another order.
constexpr int kFreshStates = 4;
constexpr const char* kGameWithAFinalizer =
    "kept = {} for i = 1, 200000 do kept[i] = {x = i, y = -i} end "
    "call = 1 "
    "local scene = newproxy(true) "
    "getmetatable(scene).__gc = function() finalizedAt = call end";

TEST(ScriptCollectionRepeatTest, ACollectionAtOnceRunsTheFinalizerAtTheSameCallInEveryState) {
  std::vector<int> finalizedAt;
  for (int fresh = 0; fresh < kFreshStates; ++fresh) {
    ScriptTestState state;
    CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
    ASSERT_EQ(state.run(kGameWithAFinalizer), "");
    engine->sceneReleased();
    for (int call = 1; call <= kCallsAtMost && !engine->collectGarbage(0.0f, true); ++call) {
      lua_pushinteger(state.L(), call + 1);
      lua_setglobal(state.L(), "call");
    }
    lua_getglobal(state.L(), "finalizedAt");
    finalizedAt.push_back(static_cast<int>(lua_tointeger(state.L(), -1)));
    lua_pop(state.L(), 1);
  }
  EXPECT_EQ(finalizedAt, std::vector<int>(kFreshStates, 1)) << "the call that ran the finalizer, in each state";
}

TEST(ScriptCollectionDeathTest, AnUnprotectedErrorEndsTheProcessWithItsStatus) {
  ScriptTestState state;
  // The state's panic function, as LuaJIT calls it for an error that no
  // protected call takes.
  const lua_CFunction panic = lua_atpanic(state.L(), nullptr);
  lua_atpanic(state.L(), panic);
  lua_pushstring(state.L(), "nowhere to go");
  EXPECT_EXIT(panic(state.L()), testing::ExitedWithCode(4), "");
}

}  // namespace
}  // namespace gx::test
