// The cost of `tolua.takeownership` beside the game's heap: 2,000 calls on
// new retained nodes, beside a small heap and beside 200,000 kept tables,
// with the engine's function and with the runtime's own (which runs a full
// collection on every call). Run with --benchmark_enable_random_interleaving
// to compare the ways in one run.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/core/CCPoolManager.h"
#include "engine/script/CCLuaEngine.h"

namespace gx {
namespace {

constexpr int kCalls = 2000;

// The runtime's `tolua.takeownership`, taken from a state of its own.
lua_CFunction runtimeTakeOwnership() {
  lua_State* L = luaL_newstate();
  tolua_open(L);
  lua_getglobal(L, "tolua");
  lua_getfield(L, -1, "takeownership");
  const lua_CFunction function = lua_tocfunction(L, -1);
  lua_close(L);
  return function;
}

// Drops the collection marks of the values in the global `nodes` (as the
// runtime's `releaseownership` does, without its full collection per call).
void dropMarks(lua_State* L) {
  lua_getglobal(L, "nodes");
  lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
  for (int i = 1; i <= kCalls; ++i) {
    lua_rawgeti(L, -2, i);
    lua_pushlightuserdata(L, *static_cast<void**>(lua_touserdata(L, -1)));
    lua_pushnil(L);
    lua_rawset(L, -4);
    lua_pop(L, 1);
  }
  lua_pop(L, 2);
}

// state.range(0): 0 the engine's function, 1 the runtime's; state.range(1):
// the number of tables the game keeps.
void BM_TakeOwnership(benchmark::State& state) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = engine->getLuaState();
  if (state.range(0) == 1) {
    lua_getglobal(L, "tolua");
    lua_pushcfunction(L, runtimeTakeOwnership());
    lua_setfield(L, -2, "takeownership");
    lua_pop(L, 1);
  }
  lua_pushinteger(L, static_cast<lua_Integer>(state.range(1)));
  lua_setglobal(L, "keptTables");
  engine->runScriptString(
      "kept = {} for i = 1, keptTables do kept[i] = {i} end "
      "function make() nodes = {} for i = 1, 2000 do local n = CCNode:create() n:retain() nodes[i] = n end end "
      "function take() for i = 1, 2000 do tolua.takeownership(nodes[i]) end end "
      "function undo() for i = 1, 2000 do nodes[i]:release() end nodes = nil end");
  for (auto _ : state) {
    state.PauseTiming();
    engine->callScriptGlobal("make");
    state.ResumeTiming();
    engine->callScriptGlobal("take");
    state.PauseTiming();
    dropMarks(L);
    engine->callScriptGlobal("undo");
    CCPoolManager::sharedPoolManager()->pop();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
  delete engine;
}
// The runtime's way takes seconds an iteration beside the large heap.
BENCHMARK(BM_TakeOwnership)
    ->ArgNames({"runtime", "tables"})
    ->Args({0, 0})
    ->Args({0, 200000})
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeOwnership)
    ->ArgNames({"runtime", "tables"})
    ->Args({1, 0})
    ->Args({1, 200000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
