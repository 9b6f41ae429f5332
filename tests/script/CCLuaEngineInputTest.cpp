// Touches and accelerometer samples handed to script handlers: what the
// handler receives, and its answer.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "engine/core/CCDirector.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCAccelerometerDelegate.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/toluafix.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

// A director over a 1024 x 768 window with the 2D projection, so that a
// touch at (x, y) in the window is at (x, 768 - y) in GL coordinates.
class CCLuaEngineInputTest : public GLTest {
 protected:
  // The matrix stacks are freed first, so that the projection set below starts from fresh ones and
  // not from what an earlier test left.
  void SetUp() override {
    GLTest::SetUp();
    kmGLFreeAll();
    CCDirector::sharedDirector()->setOpenGLView(view);
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
  }
  void TearDown() override {
    CCDirector::sharedDirector()->setOpenGLView(nullptr);  // deletes the view
    kmGLFreeAll();
    GLTest::TearDown();
  }

  // Compiles a function expression and answers the id under which the engine can call it. The
  // registry reference keeps the function alive after the stack slot is popped.
  int handler(const std::string& code) {
    EXPECT_EQ(luaL_dostring(L, ("return " + code).c_str()), 0);
    const int id = refScriptFunction(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return id;
  }
  std::string global(const char* name) {
    lua_getglobal(L, name);
    // lua_tostring gives null for nil, tables and booleans, which all read as "nil" here. The text
    // is copied before the pop, after which Lua may free it.
    const std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
    lua_pop(L, 1);
    return value;
  }

  TestGLView* view = new TestGLView(1024, 768);
  ScriptTestState state;
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  // Members are initialised in the order they are declared, so this must stay below the script
  // state it reads.
  lua_State* L = state.L();
};

TEST_F(CCLuaEngineInputTest, ATouchHandlerGetsTheEventAndTheGLLocation) {
  const int id = handler("function(event, x, y) seen = event .. ' ' .. x .. ' ' .. y return event == 0 end");
  auto* touch = new CCTouch();
  // Window y 68 becomes 768 - 68 = 700 in GL coordinates.
  touch->setTouchInfo(0, 100, 68);
  EXPECT_EQ(engine->callTouchHandler(id, 0, touch), 1) << "true claims the touch";
  EXPECT_EQ(global("seen"), "0 100 700");
  // The window's bottom edge, y 768, maps to GL 0. The handler answers true for event 0 only, so
  // event 1 comes back as 0.
  touch->setTouchInfo(0, 10.5f, 768);
  EXPECT_EQ(engine->callTouchHandler(id, 1, touch), 0);
  EXPECT_EQ(global("seen"), "1 10.5 0");
  EXPECT_EQ(engine->callTouchHandler(0, 2, touch), 0);
  EXPECT_EQ(global("seen"), "1 10.5 0") << "no handler, no call";
  EXPECT_EQ(lua_gettop(L), 0);
  touch->release();
}

TEST_F(CCLuaEngineInputTest, AMultiTouchHandlerGetsATableOfLocations) {
  const int id = handler(
      "function(event, points) seen = event .. ':' .. table.concat(points, ',') return #points end");
  CCSet* touches = new CCSet();
  EXPECT_EQ(engine->callTouchesHandler(id, 3, touches), 0);
  EXPECT_EQ(global("seen"), "3:") << "an empty set gives an empty table";
  auto* first = new CCTouch();
  auto* second = new CCTouch();
  first->setTouchInfo(0, 1, 2);
  second->setTouchInfo(1, 30, 40);
  touches->addObject(first);
  touches->addObject(second);
  // Each touch adds an x and a y to one flat table, so two touches make #points 4, which is the
  // answer passed back.
  EXPECT_EQ(engine->callTouchesHandler(id, 2, touches), 4);
  // The set runs in address order: the expected text follows it.
  std::string expected = "2:";
  for (CCObject* member : *touches) {
    const CCPoint p = static_cast<CCTouch*>(member)->getLocationInView();
    expected += (expected.size() > 2 ? "," : "") + std::to_string(static_cast<int>(p.x)) + "," +
                std::to_string(static_cast<int>(768 - p.y));
  }
  EXPECT_EQ(global("seen"), expected);
  EXPECT_EQ(lua_gettop(L), 0);
  // Creation left one reference to each touch with the test, apart from any the set took, so both
  // are released as well as the set.
  first->release();
  second->release();
  touches->release();
}

TEST_F(CCLuaEngineInputTest, AnAccelerometerHandlerGetsTheSample) {
  const int id = handler("function(x, y, z, t) seen = x .. ' ' .. y .. ' ' .. z .. ' ' .. t return 2 end");
  // These values are exact in binary, so the text Lua makes of them can be compared literally. The
  // handler's 2 also shows that a numeric answer is not reduced to 0 or 1.
  const CCAcceleration sample{-0.25, 0.5, -1, 1234.5};
  EXPECT_EQ(engine->callAccelerometerHandler(id, &sample), 2);
  EXPECT_EQ(global("seen"), "-0.25 0.5 -1 1234.5");
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
}  // namespace gx::test
