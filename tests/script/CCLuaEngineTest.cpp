// The Lua script engine seen from native code: running scripts, calling
// globals and handlers, values pushed to handlers, and the stack left as found.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <lua.hpp>

#include "engine/actions/CCCallFunc.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCNotificationCenter.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/LuaBindingSupport.h"
#include "engine/script/toluafix.h"
#include "support/TemporaryFolder.h"
#include "tests/script/ScriptProbe.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

// Fixture of the engine tests: handler() turns Lua source into a handler id, global() reads back
// what a script stored, and each test checks that the stack ends at the height the test expects.
class CCLuaEngineTest : public ::testing::Test {
 protected:
  // Stores the function that `code` evaluates to under a new handler id.
  int handler(const std::string& code) {
    EXPECT_EQ(luaL_dostring(L, ("return " + code).c_str()), 0);
    // The position is passed as an absolute index, here the top. The pop that follows removes the
    // stack's copy, and the id alone then keeps the function callable.
    const int id = refScriptFunction(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return id;
  }

  // A missing or non-numeric global reads as 0, because lua_tonumber gives 0 for what it cannot
  // convert. Expecting 0 from it therefore does not prove that the global was set.
  double global(const char* name) {
    lua_getglobal(L, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
  }

  // Members are initialised in the order they are declared, so the state has to stay first: the
  // engine and the Lua state pointer are fetched after it is built.
  ScriptTestState state;
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = state.L();
};

TEST_F(CCLuaEngineTest, RunsStringsAndLeavesTheStackAsFound) {
  // This string stays at index 1 as a marker. If a run popped too much or left results behind, the
  // height or the value checked at the end would differ.
  lua_pushstring(L, "mine");
  // The chunk returns three values, yet the call reports 0 for success and leaves none of them on
  // the stack.
  EXPECT_EQ(engine->runScriptString("x = 1 + 1 return 1, 2, 3"), 0);
  EXPECT_EQ(global("x"), 2);
  // A chunk that does not compile and one that fails while running both answer 1.
  EXPECT_EQ(engine->runScriptString("this is not lua"), 1);
  EXPECT_EQ(engine->runScriptString("error('at run time')"), 1);
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_STREQ(lua_tostring(L, 1), "mine");
  // Raising is refused when no script is running. The two failed runs above must therefore have
  // lowered the call depth as well, not just the successful one.
  EXPECT_FALSE(engine->raiseScriptAssert(false, "outside")) << "the call depth is back to 0";
}

TEST_F(CCLuaEngineTest, RunsBuffersUnderTheirChunkName) {
  // Level 1 is the chunk itself, so the script records the name it was loaded under.
  const char code[] = "chunk = debug.getinfo(1, 'S').source";
  // The size leaves out the literal's terminating NUL, which is not part of the source.
  EXPECT_EQ(engine->runScriptBuffer(code, sizeof(code) - 1, "named"), 0);
  lua_getglobal(L, "chunk");
  EXPECT_STREQ(lua_tostring(L, -1), "named");
  lua_pop(L, 1);
  EXPECT_EQ(engine->runScriptBuffer("x = ", 4, "broken"), 1);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CCLuaEngineTest, RunsSourceAndBytecodeFiles) {
  TemporaryFolder folder;
  const std::string source = folder.path() + "/source.lua";
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the engine opens it.
  std::ofstream(source) << "fromSource = 11 return 'left'";
  EXPECT_EQ(engine->runScriptFile(source.c_str()), 0);
  EXPECT_EQ(global("fromSource"), 11);

  const std::string bytecode = folder.path() + "/compiled.luac";
  // The path goes in as a global, so it needs no quoting inside the Lua source below.
  lua_pushstring(L, bytecode.c_str());
  lua_setglobal(L, "target");
  // string.dump gives the inner function's bytecode, so running that file sets fromBytecode, while
  // this statement only writes it. The file is opened in binary mode and closed before it is run.
  ASSERT_EQ(engine->runScriptString("local f = io.open(target, 'wb') "
                                    "f:write(string.dump(function() fromBytecode = 22 end)) f:close()"),
            0);
  EXPECT_EQ(engine->runScriptFile(bytecode.c_str()), 0);
  EXPECT_EQ(global("fromBytecode"), 22);

  EXPECT_EQ(engine->runScriptFile((folder.path() + "/missing.lua").c_str()), 1);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CCLuaEngineTest, CallsGlobalsForTheirNumber) {
  struct Case {
    const char* body;
    int result;
  };
  // Fractions are cut toward zero (3.7 gives 3, -2.5 gives -2), numeric text is converted, and
  // 1e12 is held at the largest 32-bit int. Booleans, nil and errors give 0, so a caller cannot
  // tell a failure from a real 0.
  const Case cases[] = {{"return 3.7", 3}, {"return -2.5", -2}, {"return '5'", 5},     {"return true", 0},
                        {"return nil", 0}, {"error('x')", 0},   {"return 1e12", 2147483647}};
  for (const Case& c : cases) {
    // Each pass replaces the global function, so one name serves all the cases.
    ASSERT_EQ(engine->runScriptString((std::string("function answer() ") + c.body + " end").c_str()), 0);
    EXPECT_EQ(engine->callScriptGlobal("answer"), c.result) << c.body;
  }
  EXPECT_EQ(engine->callScriptGlobal("missing"), 0);
  ASSERT_EQ(engine->runScriptString("notAFunction = 4"), 0);
  EXPECT_EQ(engine->callScriptGlobal("notAFunction"), 0);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CCLuaEngineTest, HandlerErrorsGoToTheTracebackOnce) {
  ASSERT_EQ(engine->runScriptString("calls = 0 function __G__TRACKBACK__(m) calls = calls + 1 last = m end"), 0);
  // The boolean is a marker below the argument: the call must take its one argument and leave this
  // value, hence the height of 1 afterwards.
  lua_pushboolean(L, 1);
  const int id = handler("function(a) error('failed with ' .. a) end");
  lua_pushstring(L, "argument");
  EXPECT_EQ(engine->callScriptHandler(id, 1), 0);
  EXPECT_EQ(global("calls"), 1);
  lua_getglobal(L, "last");
  // The text is searched for, not compared whole, because error() puts the chunk name and line in
  // front of the message.
  EXPECT_NE(std::string(lua_tostring(L, -1)).find("failed with argument"), std::string::npos);
  lua_pop(L, 1);
  EXPECT_EQ(lua_gettop(L), 1) << "the handler and its answer are popped";

  // With the game's function gone, the same failing handler must still answer 0 and clean the
  // stack. It also shows that an error does not use up the handler id.
  ASSERT_EQ(engine->runScriptString("__G__TRACKBACK__ = nil"), 0);
  lua_pushnumber(L, 1);
  EXPECT_EQ(engine->callScriptHandler(id, 1), 0);
  EXPECT_EQ(lua_gettop(L), 1);
}

TEST_F(CCLuaEngineTest, AnAssertionInsideAHandlerEndsThatHandler) {
  ASSERT_EQ(engine->runScriptString("function __G__TRACKBACK__(m) last = m end"), 0);
  // The handler would return 1 if it ran to its end, so the 0 expected below shows that the
  // assertion cut it short.
  const int id = handler("function() ScriptProbe:assertFailed('in a handler') reached = true return 1 end");
  EXPECT_EQ(engine->fireScheduleEvent(id, 0.0f, nullptr), 0);
  lua_getglobal(L, "last");
  // The whole message is compared: unlike error(), the assertion adds no chunk name or line in
  // front.
  EXPECT_STREQ(lua_tostring(L, -1), "ASSERT FAILED ON LUA EXECUTE: in a handler");
  lua_getglobal(L, "reached");
  EXPECT_TRUE(lua_isnil(L, -1)) << "the handler did not go on after the assertion";
  lua_pop(L, 2);
  EXPECT_FALSE(engine->raiseScriptAssert(false, "after")) << "no script call is running any more";
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CCLuaEngineTest, EveryErrorTheGameDoesNotHandleIsLoggedWithItsPlaceAndTraceback) {
  ASSERT_EQ(engine->runScriptString("function failing() error('in a global') end"), 0);
  const int raises = handler("function() local t = nil\n return t.x end");
  const int raisesATable = handler("function() error({}) end");
  ASSERT_EQ(engine->runScriptString("TableError = {__tostring = function(e) return 'TableError code ' .. e.code end}"), 0);
  const int raisesATableError = handler("function() error(setmetatable({code = 5}, TableError)) end");
  // Here the conversion to text raises an error of its own. The log must then fall back to naming
  // the value's type, as for a table without __tostring.
  const int raisesABadTableError = handler(
      "function() error(setmetatable({}, {__tostring = function() error('not now') end})) end");
  // The doubled backslash reaches Lua as an escape, so the message holds a real NUL byte. The log
  // is expected to show it as a visible backslash and 0, with the text after it kept.
  const int raisesANul = handler("function() error('before\\0after') end");
  const struct {
    const char* name;
    std::function<int()> call;
    int result;
    const char* logged;  // "" when nothing may be logged
  } cases[] = {
      {"syntax", [&] { return engine->runScriptString("x = = 1"); }, 1, "script error: [string \"x = = 1\"]:1: "},
      {"run", [&] { return engine->runScriptString("\nerror('at run time')"); }, 1,
       "script error: [string \"...\"]:2: at run time\nstack traceback:"},
      {"missing file", [&] { return engine->runScriptFile("/nonexistent/main.lua"); }, 1,
       "script error: cannot open /nonexistent/main.lua"},
      {"global", [&] { return engine->callScriptGlobal("failing"); }, 0, ":1: in a global\nstack traceback:"},
      {"handler", [&] { return engine->fireScheduleEvent(raises, 0, nullptr); }, 0,
       ":2: attempt to index local 't' (a nil value)\nstack traceback:"},
      {"non-text error", [&] { return engine->fireScheduleEvent(raisesATable, 0, nullptr); }, 0,
       ":1: (error object is a table value)\nstack traceback:"},
      {"error with __tostring", [&] { return engine->fireScheduleEvent(raisesATableError, 0, nullptr); }, 0,
       ":1: TableError code 5\nstack traceback:"},
      {"error whose __tostring fails", [&] { return engine->fireScheduleEvent(raisesABadTableError, 0, nullptr); },
       0, ":1: (error object is a table value)\nstack traceback:"},
      {"finalizer's error with __tostring",
       [&] {
         // The userdata is unreachable as soon as its finalizer is set. Output is captured only
         // around this call, so the collector must run the finalizer before the call returns. Its
         // error is logged, but the chunk itself still reports 0.
         return engine->runScriptString(
             "getmetatable(newproxy(true)).__gc = function() error(setmetatable({code = 7}, TableError)) end");
       },
       0, ":1: TableError code 7\nstack traceback:"},
      {"NUL in the message", [&] { return engine->fireScheduleEvent(raisesANul, 0, nullptr); }, 0,
       ":1: before\\0after\nstack traceback:"},
      {"game's handler", [&] {
         // The game's function is installed and removed within the case, so it takes this error
         // alone. What it stored in handled is checked after the loop.
         engine->runScriptString("function __G__TRACKBACK__(m) handled = m end");
         const int result = engine->fireScheduleEvent(raises, 0, nullptr);
         engine->runScriptString("__G__TRACKBACK__ = nil");
         return result;
       }, 0, ""},
  };
  for (const auto& c : cases) {
    // The counter runs on across cases, so each one is judged by the difference.
    const int countBefore = engine->loggedErrorCount();
    testing::internal::CaptureStdout();
    const int result = c.call();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result) << c.name;
    // Each logged block is counted; what the game's handler takes is not.
    EXPECT_EQ(engine->loggedErrorCount() - countBefore, *c.logged ? 1 : 0) << c.name;
    if (*c.logged) {
      // rfind with position 0 matches only at the start, so nothing may be printed ahead of the
      // error block.
      EXPECT_EQ(log.rfind("GX: script error: ", 0), 0u) << c.name << ": one block from the start\n" << log;
      EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << "\n" << log;
    } else {
      EXPECT_EQ(log, "") << c.name;
    }
    EXPECT_EQ(lua_gettop(L), 0) << c.name;
  }
  lua_getglobal(L, "handled");
  // luaL_optstring supplies a text if the global is nil, since building a std::string from a null
  // pointer is undefined.
  EXPECT_NE(std::string(luaL_optstring(L, -1, "")).find("attempt to index local 't'"), std::string::npos);
  lua_pop(L, 1);
}

TEST_F(CCLuaEngineTest, HandlerIdsAreCalledUntilReleased) {
  const int id = handler("function(dt) seen = dt return 4 end");
  EXPECT_EQ(engine->fireScheduleEvent(id, 0.25f, nullptr), 4);
  // 0.25 has an exact binary form, so the float passed in equals the double read back.
  EXPECT_EQ(global("seen"), 0.25);
  engine->releaseScriptHandler(id);
  // Besides the 0 answer, seen keeps 0.25 instead of becoming 1, which proves that the released
  // function did not run.
  EXPECT_EQ(engine->fireScheduleEvent(id, 1.0f, nullptr), 0);
  EXPECT_EQ(global("seen"), 0.25);
  EXPECT_EQ(engine->fireScheduleEvent(0, 1.0f, nullptr), 0);
  EXPECT_FALSE(engine->pushScriptHandler(id));
  lua_pushnumber(L, 1);
  lua_pushnumber(L, 2);
  EXPECT_EQ(engine->callScriptHandler(id, 2), 0) << "arguments of a missing handler are popped";
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CCLuaEngineTest, CallBackActionsCallTheirFunctionWithTheirNodeAlsoInCopies) {
  // The result tells what the handler received: 1 for a CCNode, 2 for nil, 0 for anything else.
  // The calls counter shows whether the actions below reached it.
  const int id = handler(
      "function(node) calls = (calls or 0) + 1 "
      "return tolua.type(node) == 'CCNode' and 1 or (node == nil and 2 or 0) end");
  CCNode* node = CCNode::create();
  CCCallFuncN* action = CCCallFuncN::create(id);
  EXPECT_EQ(engine->fireCallFuncEvent(action, node), 1);
  EXPECT_EQ(engine->fireCallFuncEvent(action, nullptr), 2);
  // Two direct calls came before, so this step brings the count to 3.
  action->startWithTarget(node);
  action->step(0);
  EXPECT_EQ(global("calls"), 3);

  auto* copy = static_cast<CCCallFuncN*>(action->copy());
  // A copy needs its own id: releasing it must not take away the function that the original goes
  // on calling.
  EXPECT_NE(copy->getScriptHandler(), id);
  copy->startWithTarget(node);
  copy->step(0);
  EXPECT_EQ(global("calls"), 4);
  copy->release();  // gives back the copy's id only
  action->step(0);
  EXPECT_EQ(global("calls"), 5);
  EXPECT_EQ(engine->fireCallFuncEvent(CCCallFunc::create(nullptr, nullptr), node), 0)
      << "an action without function calls nothing";
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CCLuaEngineTest, TheNotificationCentresScriptObserverHearsEveryName) {
  CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
  EXPECT_EQ(engine->fireNotificationEvent(center, "none yet"), 0);
  center->registerScriptObserver(handler("function(name) heard = (heard or '') .. name .. ';' return 2 end"));
  // The observer is registered without a name, so it hears this post as well as the event fired
  // directly below.
  center->postNotification("first");
  EXPECT_EQ(engine->fireNotificationEvent(center, "second"), 2);
  lua_getglobal(L, "heard");
  EXPECT_STREQ(lua_tostring(L, -1), "first;second;");
  lua_pop(L, 1);
  // The id is read before the purge, because the centre must not be used afterwards.
  const int id = center->getScriptHandler();
  CCNotificationCenter::purgeNotificationCenter();
  EXPECT_FALSE(engine->pushScriptHandler(id)) << "the purged centre released its handler";
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CCLuaEngineTest, PushesScriptValues) {
  // Count of references: new gives 1, the array's value makes 2, and the release below leaves 1.
  // Building value from the array makes 2 and copying it makes 3.
  auto* probe = new ScriptProbe();
  CCScriptValueDict inner;
  inner.emplace("b", CCScriptValue(2));
  inner.emplace("a", CCScriptValue("text"));
  CCScriptValueArray array;
  array.push_back(CCScriptValue(1.5f));
  array.push_back(CCScriptValue(true));
  array.push_back(CCScriptValue(inner));
  array.push_back(CCScriptValue(probe, "CCObject"));
  probe->release();  // the values hold the references now
  const CCScriptValue value(array);
  const CCScriptValue copy = value;

  // The count of 3 is read inside the script, so pushing the probe to Lua adds no reference of its
  // own.
  const int id = handler(
      "function(t) return #t == 4 and t[1] == 1.5 and t[2] == true and t[3].a == 'text' and t[3].b == 2 "
      "and tolua.type(t[4]) == 'CCObject' and t[4]:retainCount() == 3 end");
  engine->pushScriptValue(copy);
  EXPECT_EQ(engine->callScriptHandler(id, 1), 1);
  EXPECT_EQ(probe->retainCount(), 3u) << "the array and both values hold a reference";
}

TEST_F(CCLuaEngineTest, AddsScriptSearchPaths) {
  // A known starting path makes the result exact: the folder is appended after a semicolon with
  // "/?.lua" added.
  ASSERT_EQ(engine->runScriptString("package.path = './?.lua'"), 0);
  engine->addScriptSearchPath("/a/b");
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "path");
  EXPECT_STREQ(lua_tostring(L, -1), "./?.lua;/a/b/?.lua");
  lua_pop(L, 2);
  EXPECT_EQ(engine->getScriptLanguage(), 1);
}

TEST(CCLuaEngineLifetime, OneSharedEngineUntilDeleted) {
  CCLuaEngine* first = CCLuaEngine::sharedLuaEngine();
  EXPECT_EQ(CCLuaEngine::sharedLuaEngine(), first);
  EXPECT_NE(first->getLuaState(), nullptr);
  delete first;
  // The two pointers are not compared, since the new engine may be given the old one's address. A
  // live Lua state is what shows that it was built anew.
  CCLuaEngine* second = CCLuaEngine::sharedLuaEngine();
  EXPECT_NE(second->getLuaState(), nullptr);
  EXPECT_EQ(second->runScriptString("return kCCTextAlignmentRight == 2"), 0);
  delete second;
}

}  // namespace
}  // namespace gx::test

namespace gx::test {
namespace {

TEST(CCLuaEngineLifetime, ClosingTheStateReleasesWhatScriptsOwn) {
  // Live probes are counted relative to this value, so any left from earlier do not matter.
  const int before = ScriptProbe::liveCount();
  {
    ScriptTestState state;
    // The first probe has its pool reference drained, leaving the one handed to the collector. The
    // second keeps two, the pool's and the script's retain, which the collector does not own.
    ASSERT_EQ(state.run("owned = ScriptProbe:create() owned:retain() tolua.takeownership(owned) "
                        "ScriptProbe:drainPool() held = ScriptProbe:create() held:retain()"),
              "");
    EXPECT_EQ(ScriptProbe::liveCount(), before + 2);
    lua_getglobal(state.L(), "held");
    // The native pointer is fetched while the Lua state is open, because the purge below closes
    // it.
    auto* held = static_cast<ScriptProbe*>(tolua_tousertype(state.L(), -1, nullptr));
    CCScriptEngineManager::purgeSharedManager();
    EXPECT_EQ(ScriptProbe::liveCount(), before + 1) << "the owned probe was released by its collector";
    EXPECT_EQ(held->retainCount(), 2u) << "the pool's and the one the script never gave up";
    // This gives back the script's retain. The pool's reference goes by the end of the block, so
    // the final count returns to the starting value.
    held->release();
  }
  EXPECT_EQ(ScriptProbe::liveCount(), before);
}

TEST(CCLuaEngineLifetime, AnObjectOutlivingItsStateIsForgottenByTheNext) {
  // The test holds this reference itself, so the probe survives the closing of the first state and
  // reaches the second at the same address.
  auto* probe = new ScriptProbe();
  {
    ScriptTestState first;
    pushObject(first.L(), probe, "ScriptProbe");
    lua_setglobal(first.L(), "held");
  }
  ScriptTestState second;
  lua_State* L = second.L();
  pushObject(L, probe, "ScriptProbe");
  lua_setglobal(L, "held");
  // This drops the last reference. The second state must have registered the probe afresh for its
  // value to turn null here.
  probe->release();
  ASSERT_EQ(second.run("assert(tolua.isnull(held))"), "") << "the script value still points at the dead probe";
  EXPECT_EQ(second.run("held:passInt(1)"), "invalid 'self' in function 'passInt'");
}

}  // namespace
}  // namespace gx::test
