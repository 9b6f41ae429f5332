// Costs of the script host on the frame path: a schedule event reaching a
// Lua handler, and a script loop calling a generated binding.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "engine/script/CCLuaEngine.h"
#include "engine/script/toluafix.h"

namespace gx {
namespace {

void BM_FireScheduleEvent(benchmark::State& state) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = engine->getLuaState();
  luaL_dostring(L, "elapsed = 0 return function(dt) elapsed = elapsed + dt end");
  const int handler = refScriptFunction(L, lua_gettop(L), 0);
  lua_settop(L, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->fireScheduleEvent(handler, 0.016f, nullptr));
  }
  delete engine;
}
BENCHMARK(BM_FireScheduleEvent);

// Each iteration: 1000 field writes, 1000 field reads and 1000 calls of a
// module function that returns a collected record.
void BM_BoundCallsFromScript(benchmark::State& state) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  engine->runScriptString(
      "function calls() local c = ccColor4B() for i = 1, 1000 do c.r = i local v = vertex2(i, c.r) end end");
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->callScriptGlobal("calls"));
  }
  state.SetItemsProcessed(state.iterations() * 3000);
  delete engine;
}
BENCHMARK(BM_BoundCallsFromScript);

}  // namespace
}  // namespace gx
