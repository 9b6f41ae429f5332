// The price of running script finalizers protected: values with a finalizer
// made and collected through the runtime's own newproxy and ffi.gc (argument
// 0, reached as the engine's replacements keep them) and through the
// engine's (argument 1). Run with --benchmark_enable_random_interleaving so
// that the two alternate.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "engine/script/CCLuaEngine.h"

namespace gx {
namespace {

constexpr int kValuesPerIteration = 1000;

// `make(finalizer)` makes one value with that finalizer; the chunk gets the
// maker of newproxy or ffi.gc as its first argument.
void finalizedValues(benchmark::State& state, const char* makerChunk) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = engine->getLuaState();
  luaL_dostring(L,
                "local ffi = require('ffi') "
                "local function original(f) return select(2, debug.getupvalue(f, 2)) end "
                "return {newproxy = {[0] = original(newproxy), [1] = newproxy}, "
                "gc = {[0] = original(ffi.gc), [1] = ffi.gc}}");
  luaL_loadstring(L, makerChunk);
  lua_insert(L, -2);
  lua_pushinteger(L, state.range(0));
  lua_call(L, 2, 1);  // make
  lua_setglobal(L, "make");
  engine->runScriptString(
      "local function noop() end "
      "function makeValues(n) for i = 1, n do make(noop) end end");
  lua_gc(L, LUA_GCCOLLECT, 0);
  for (auto _ : state) {
    lua_getglobal(L, "makeValues");
    lua_pushinteger(L, kValuesPerIteration);
    lua_call(L, 1, 0);
  }
  state.SetItemsProcessed(state.iterations() * kValuesPerIteration);
  delete engine;
}

void BM_ProxyWithFinalizer(benchmark::State& state) {
  finalizedValues(state,
                  "local makers, way = ... local newproxy = makers.newproxy[way] "
                  "return function(f) getmetatable(newproxy(true)).__gc = f end");
}
BENCHMARK(BM_ProxyWithFinalizer)->Arg(0)->Arg(1);

void BM_CdataWithFinalizer(benchmark::State& state) {
  finalizedValues(state,
                  "local makers, way = ... local gc, new = makers.gc[way], require('ffi').new "
                  "return function(f) gc(new('int[1]'), f) end");
}
BENCHMARK(BM_CdataWithFinalizer)->Arg(0)->Arg(1);

}  // namespace
}  // namespace gx
