// Finalizers that scripts install: an error one raises is a script error,
// logged and counted, whichever collector step runs it, and never leaves
// the collector; the metatable of a proxy still reads and writes as the
// game's own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <lua.hpp>

#include "engine/core/CCNode.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/toluafix.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

// Each way a script installs a finalizer, as makers[kind](n): a value
// whose finalizer raises "finalizer <n> failed", with nothing keeping it.
constexpr const char* kMakers = R"(
  local ffi = require('ffi')
  ffi.cdef('typedef struct { int n; } gx_finalized;')
  ran, ranInLoop, inLoop = 0, 0, false
  local function fail(n)
    ran = ran + 1
    if inLoop then ranInLoop = ranInLoop + 1 end
    error('finalizer ' .. n .. ' failed')
  end
  local finalized = ffi.metatype('gx_finalized', {__gc = function(c) fail(c.n) end})
  local shared = newproxy(true)
  getmetatable(shared).__gc = function(p) if p ~= shared then fail(sharedNumbers[p]) end end
  sharedNumbers = setmetatable({}, {__mode = 'k'})
  makers = {
    newproxy = function(n) getmetatable(newproxy(true)).__gc = function() fail(n) end end,
    -- The class idiom, the finalizer replaced: the one that runs is protected too.
    classproxy = function(n)
      local mt = getmetatable(newproxy(true))
      mt.__index = mt
      mt.__gc = function() end
      mt.__gc = function() fail(n) end
    end,
    sharedproxy = function(n) sharedNumbers[newproxy(shared)] = n end,
    ffigc = function(n) ffi.gc(ffi.new('int[1]'), function() fail(n) end) end,
    metatype = function(n) finalized(n) end,
  }
  function drop(kind, count) for n = 1, count do makers[kind](n) end end
)";

constexpr int kDropped = 50;
// Far more node events than the collection of the dropped values takes.
constexpr int kEventsAtMost = 200000;

class ScriptFinalizersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(state.run(kMakers), ""); }

  int global(const char* name) {
    lua_getglobal(L, name);
    const int value = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return value;
  }

  ScriptTestState state;
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = state.L();
};

TEST_F(ScriptFinalizersTest, AFailingFinalizerIsLoggedAndCountedWhicheverStepRunsIt) {
  const char* kinds[] = {"newproxy", "classproxy", "sharedproxy", "ffigc", "metatype"};
  // Each step drops the values and collects them; it answers what went
  // wrong, "" when nothing did (the log is captured meanwhile).
  const struct {
    const char* step;
    std::function<std::string(const std::string& kind)> dropAndCollect;
  } steps[] = {
      {"the game's collectgarbage",
       [&](const std::string& kind) {
         const std::string error =
             state.run("drop('" + kind + "', " + std::to_string(kDropped) + ") collectgarbage() collectgarbage()");
         return error.empty() ? std::string() : "the script stopped: " + error;
       }},
      {"a coroutine",
       [&](const std::string& kind) {
         const std::string error = state.run("coroutine.wrap(function() drop('" + kind + "', " +
                                             std::to_string(kDropped) + ") collectgarbage() collectgarbage() end)()");
         return error.empty() ? std::string() : "the coroutine stopped: " + error;
       }},
      {"a compiled loop",
       [&](const std::string& kind) {
         // The tables escape, so that the compiled loop allocates them.
         const std::string error = state.run("drop('" + kind + "', " + std::to_string(kDropped) +
                                             ") inLoop = true local keep = {} "
                                             "for i = 1, 3e6 do keep[i % 64 + 1] = {i} if ran == " +
                                             std::to_string(kDropped) +
                                             " then break end end "
                                             "inLoop = false collectgarbage() collectgarbage()");
         if (!error.empty()) return "the script stopped: " + error;
         return global("ranInLoop") > 0 ? std::string() : std::string("no finalizer ran from the loop");
       }},
      {"the engine's push of a node event",
       [&](const std::string& kind) {
         // Collection stopped while the values are dropped, then a cycle at
         // every allocation: the node event's table is the only one made.
         const std::string error = state.run("collectgarbage('stop') drop('" + kind + "', " +
                                             std::to_string(kDropped) +
                                             ") collectgarbage('setpause', 0) collectgarbage('restart')");
         if (!error.empty()) return "the script stopped: " + error;
         luaL_dostring(L, "return function(event) end");
         const int handler = refScriptFunction(L, -1, 0);
         lua_pop(L, 1);
         CCNode* node = CCNode::create();
         node->registerScriptHandler(handler);
         for (int event = 0; event < kEventsAtMost && global("ran") < kDropped; ++event) {
           engine->fireNodeEvent(node, kCCNodeOnEnter);
         }
         node->unregisterScriptHandler();
         lua_gc(L, LUA_GCSETPAUSE, 200);
         return std::string();
       }},
  };
  for (const auto& step : steps) {
    for (const char* kind : kinds) {
      const std::string name = std::string(kind) + " in " + step.step;
      ASSERT_EQ(state.run("ran, ranInLoop = 0, 0"), "");
      const int errors = engine->loggedErrorCount();
      testing::internal::CaptureStdout();
      const std::string problem = step.dropAndCollect(kind);
      const std::string log = testing::internal::GetCapturedStdout();
      EXPECT_EQ(problem, "") << name;
      EXPECT_EQ(global("ran"), kDropped) << name;
      EXPECT_EQ(engine->loggedErrorCount(), errors + kDropped) << name;
      for (int n = 1; n <= kDropped; ++n) {
        const std::string message = "finalizer " + std::to_string(n) + " failed\nstack traceback:";
        EXPECT_NE(log.find(message), std::string::npos) << name << ": " << message << "\n" << log;
      }
      size_t count = 0;
      for (size_t at = log.find("GX: script error: "); at != std::string::npos;
           at = log.find("GX: script error: ", at + 1)) {
        ++count;
      }
      EXPECT_EQ(count, static_cast<size_t>(kDropped)) << name << "\n" << log;
      EXPECT_EQ(lua_gettop(L), 0) << name;
    }
  }
}

TEST_F(ScriptFinalizersTest, AProxyMetatableReadsAndWritesAsTheGamesOwn) {
  const char* checks[] = {
      // Entries reach the proxy.
      "local p = newproxy(true) local mt = getmetatable(p) "
      "mt.__index = {answer = 42} mt.__tostring = function() return 'mine' end "
      "assert(p.answer == 42 and tostring(p) == 'mine' and mt.__index.answer == 42)",
      // The finalizer reads back as the game's own, runs, and can be changed
      // or removed.
      "local f = function() end local p = newproxy(true) getmetatable(p).__gc = f "
      "assert(getmetatable(p).__gc == f)",
      "count = 0 local p = newproxy(true) local mt = getmetatable(p) "
      "mt.__gc = function() count = count + 100 end mt.__gc = function() count = count + 1 end "
      "p = nil collectgarbage() collectgarbage() assert(count == 1, count)",
      "removed = 0 local p = newproxy(true) getmetatable(p).__gc = function() removed = 1 end "
      "getmetatable(p).__gc = nil p = nil collectgarbage() collectgarbage() assert(removed == 0)",
      // Proxies sharing a metatable share what getmetatable gives.
      "local p = newproxy(true) local q = newproxy(p) assert(getmetatable(q) == getmetatable(p))",
      "assert(getmetatable(newproxy()) == nil and getmetatable(newproxy(false)) == nil)",
      // A game's own protection of the metatable, and its removal.
      "local p = newproxy(true) local mt = getmetatable(p) mt.__metatable = 'locked' "
      "assert(getmetatable(p) == 'locked')",
      "local p = newproxy(true) local mt = getmetatable(p) assert(mt.__metatable == nil) "
      "mt.__metatable = 'locked' mt.__metatable = nil assert(getmetatable(p) == mt)",
      // The class idiom: the metatable as its own __index reads back as
      // written, and extends through it.
      "local p = newproxy(true) local mt = getmetatable(p) mt.__index = mt "
      "function mt.hello(self) return self == p and 'hi' end "
      "assert(p:hello() == 'hi' and mt.__index == mt and p.__index == mt) "
      "assert(rawequal(getmetatable(p).__index, getmetatable(p))) "
      "getmetatable(p).__index.extra = function() return 'more' end assert(p:extra() == 'more') "
      "mt.__index = {answer = 42} assert(p.answer == 42 and p.hello == nil) "
      "mt.__index = mt assert(p:hello() == 'hi')",
      // One proxy's metatable as another's __index, and writes through the proxy.
      "local base, derived = newproxy(true), newproxy(true) local bmt, dmt = getmetatable(base), getmetatable(derived) "
      "bmt.__index = bmt dmt.__index = bmt bmt.kind = 'base' assert(derived.kind == 'base') "
      "bmt.kind = 'changed' assert(derived.kind == 'changed' and dmt.__index == bmt)",
      "local p = newproxy(true) local mt = getmetatable(p) mt.__index = mt mt.__newindex = mt "
      "p.value = 5 assert(p.value == 5 and mt.value == 5)",
      // A finalizer given to ffi stays the game's to call.
      "local ffi = require('ffi') ffi.cdef('typedef struct { int n; } gx_kept;') "
      "local mt = {__gc = function(c) kept = c.n end} ffi.metatype('gx_kept', mt) "
      "mt.__gc(ffi.new('gx_kept', 7)) assert(kept == 7) "
      "local c = ffi.gc(ffi.new('int[1]'), function() end) assert(ffi.gc(c, nil) == c)",
      // ffi.gc still checks its arguments.
      "local ffi = require('ffi') finalized = false local c = ffi.gc(ffi.new('int[1]'), function() finalized = true end) "
      "local ok, e = pcall(function() local answer = ffi.gc(c) return answer end) "
      "assert(not ok and e:find(\"bad argument #2 to 'gc'\"), e) "
      "ok, e = pcall(function() local answer = ffi.gc() return answer end) assert(not ok and e:find(\"bad argument #1 to 'gc'\"), e) "
      "c = nil collectgarbage() collectgarbage() assert(finalized)",
  };
  for (const char* check : checks) EXPECT_EQ(state.run(check), "") << check;
}

}  // namespace
}  // namespace gx::test
