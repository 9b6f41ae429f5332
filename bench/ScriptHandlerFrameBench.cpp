// A script-heavy frame: 600 Lua handlers fired by one scheduler step, as
// schedule entries, node update handlers or action callbacks. Reports the
// engine's allocations per frame (AllocationCounter) and, apart from them,
// the allocations LuaJIT makes inside the Lua state, counted by wrapping the
// state's allocator.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <tolua++.h>

#include <string>

#include "AllocationCounter.h"
#include "LuaAllocationCounter.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/script/CCLuaEngine.h"

namespace gx {
namespace {

constexpr int kHandlers = 600;

// The setups, each registering `kHandlers` handlers that count their calls
// in `fired`. Nodes made here go into `nodes`.
const char* const kSetups[] = {
    // Schedule entries firing every frame.
    R"(local scheduler = CCDirector:sharedDirector():getScheduler()
       for i = 1, count do
         scheduler:scheduleScriptFunc(function(dt) fired = fired + 1 end, 0, false)
       end)",
    // Node update handlers.
    R"(for i = 1, count do
         local node = CCNode:create()
         node:retain()
         nodes[i] = node
         node:scheduleUpdateWithPriorityLua(function(dt) fired = fired + 1 end, 0)
       end)",
    // Action callbacks: a repeated sequence of no delay and a call.
    R"(local actions = CCDirector:sharedDirector():getActionManager()
       for i = 1, count do
         local node = CCNode:create()
         node:retain()
         nodes[i] = node
         local call = CCCallFunc:create(function() fired = fired + 1 end)
         actions:addAction(CCRepeatForever:create(CCSequence:createWithTwoActions(CCDelayTime:create(0), call)),
                           node, false)
       end)",
};

// One iteration is one frame: the scheduler's step and the autorelease
// pool's drain, as the director makes them.
void BM_ScriptHandlersPerFrame(benchmark::State& state) {
  CCDirector* director = CCDirector::sharedDirector();
  CCScheduler* scheduler = director->getScheduler();
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  lua_State* L = engine->getLuaState();
  engine->runScriptString(("fired = 0 nodes = {} count = " + std::to_string(kHandlers)).c_str());
  engine->runScriptString(kSetups[state.range(0)]);
  // No scene runs the nodes: their updates start paused.
  lua_getglobal(L, "nodes");
  for (int i = 1; i <= kHandlers; ++i) {
    lua_rawgeti(L, -1, i);
    if (lua_isuserdata(L, -1)) scheduler->resumeTarget(static_cast<CCNode*>(tolua_tousertype(L, -1, nullptr)));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  for (int frame = 0; frame < 3; ++frame) {
    scheduler->update(1 / 60.0f);
    CCPoolManager::sharedPoolManager()->pop();
  }
  lua_gc(L, LUA_GCCOLLECT, 0);
  lua_getglobal(L, "fired");
  const double firedBefore = lua_tonumber(L, -1);
  lua_pop(L, 1);

  bench::LuaAllocationCounter luaAllocations;
  luaAllocations.install(L);
  const uint64_t start = bench::allocationCount();
  for (auto _ : state) {
    scheduler->update(1 / 60.0f);
    CCPoolManager::sharedPoolManager()->pop();
  }
  bench::reportAllocationsPerFrame(state, start);
  luaAllocations.uninstall(L);

  const auto frames = static_cast<double>(state.iterations());
  lua_getglobal(L, "fired");
  state.counters["calls/frame"] = (lua_tonumber(L, -1) - firedBefore) / frames;
  lua_pop(L, 1);
  state.counters["lua allocs/frame"] = static_cast<double>(luaAllocations.count()) / frames;

  engine->runScriptString("for _, node in ipairs(nodes) do node:cleanup() node:release() end");
  director->release();
  CCScriptEngineManager::purgeSharedManager();
}
BENCHMARK(BM_ScriptHandlersPerFrame)->ArgName("schedule/update/action")->DenseRange(0, 2);

}  // namespace
}  // namespace gx
