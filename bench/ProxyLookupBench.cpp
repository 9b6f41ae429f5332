// What a lookup through an object's class costs: a method call
// (`object:get()`) and a field read (`object.value`) in a compiled loop over
// 64 objects of one class (one object alone would let the compiler take
// the lookup out of the loop), through a plain class table (argument 0),
// proxies made with the runtime's own newproxy whose `__index` is a plain
// class table (1), and proxies made with the engine's newproxy, through the
// class idiom `mt.__index = mt` on what `getmetatable` gives (2). Run with
// --benchmark_enable_random_interleaving so that the three alternate.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "engine/script/CCLuaEngine.h"

namespace gx {
namespace {

constexpr int kLookupsPerIteration = 10000;

// The chunk gets the way and answers the 64 objects.
constexpr const char* kMakeObjects = R"(
  local way = ...
  local function fill(class) class.value = 1 function class.get() return 1 end return class end
  local make
  if way == 0 then
    local class = fill({})
    class.__index = class
    make = function() return setmetatable({}, class) end
  elseif way == 1 then
    local runtimeNewproxy = select(2, debug.getupvalue(newproxy, 2))
    local first = runtimeNewproxy(true)
    getmetatable(first).__index = fill({})
    make = function() return runtimeNewproxy(first) end
  else
    local first = newproxy(true)
    local mt = getmetatable(first)
    mt.__index = mt
    fill(mt)
    make = function() return newproxy(first) end
  end
  local objects = {}
  for i = 1, 64 do objects[i] = make() end
  return objects
)";

void lookups(benchmark::State& state, const char* loopChunk) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = engine->getLuaState();
  luaL_loadstring(L, kMakeObjects);
  lua_pushinteger(L, state.range(0));
  lua_call(L, 1, 1);
  luaL_loadstring(L, loopChunk);
  lua_insert(L, -2);
  lua_call(L, 1, 1);  // loop(n)
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_pushinteger(L, kLookupsPerIteration);
    lua_call(L, 1, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * kLookupsPerIteration);
  lua_pop(L, 1);
  delete engine;
}

void BM_MethodCall(benchmark::State& state) {
  lookups(state,
          "local objects = ... return function(n) local sum = 0 "
          "for i = 1, n do sum = sum + objects[i % 64 + 1]:get() end return sum end");
}
BENCHMARK(BM_MethodCall)->Arg(0)->Arg(1)->Arg(2);

void BM_FieldRead(benchmark::State& state) {
  lookups(state,
          "local objects = ... return function(n) local sum = 0 "
          "for i = 1, n do sum = sum + objects[i % 64 + 1].value end return sum end");
}
BENCHMARK(BM_FieldRead)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace gx
