// A bound method call from Lua: action:getTag() and action:setTag(i) on a
// sequence (three class levels below CCAction, where both are registered),
// 10^6 calls per iteration, through the engine module's generated bindings
// and through hand-written functions doing the same checks, fetch, null test
// and push on the bare tolua runtime, registered in the same class table (so
// the lookup is the same). Run with --benchmark_repetitions=10 for medians;
// the time per item is the time per call.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/actions/CCAction.h"
#include "engine/core/CCPoolManager.h"
#include "engine/script/CCLuaEngine.h"

namespace gx {
namespace {

constexpr int kCalls = 1000000;

int rawGetTag(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertype(L, 1, "CCAction", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
    tolua_error(L, "#ferror in function 'rawGetTag'.", &err);
    return 0;
  }
  auto* self = static_cast<CCAction*>(tolua_tousertype(L, 1, nullptr));
  if (!self) tolua_error(L, "invalid 'self' in function 'rawGetTag'", nullptr);
  tolua_pushnumber(L, self->getTag());
  return 1;
}

int rawSetTag(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertype(L, 1, "CCAction", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
      !tolua_isnoobj(L, 3, &err)) {
    tolua_error(L, "#ferror in function 'rawSetTag'.", &err);
    return 0;
  }
  auto* self = static_cast<CCAction*>(tolua_tousertype(L, 1, nullptr));
  const int tag = static_cast<int>(tolua_tonumber(L, 2, 0));
  if (!self) tolua_error(L, "invalid 'self' in function 'rawSetTag'", nullptr);
  self->setTag(tag);
  return 0;
}

// Range 0: the generated binding; range 1: the hand-written one.
void runLoop(benchmark::State& state, const char* bound, const char* raw) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = engine->getLuaState();
  lua_getglobal(L, "CCAction");
  lua_pushstring(L, "rawGetTag");
  lua_pushcfunction(L, rawGetTag);
  lua_rawset(L, -3);
  lua_pushstring(L, "rawSetTag");
  lua_pushcfunction(L, rawSetTag);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  engine->runScriptString(
      "action = CCSequence:createWithTwoActions(CCDelayTime:create(1), CCDelayTime:create(1)) action:retain()");
  engine->runScriptString(state.range(0) == 0 ? bound : raw);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->callScriptGlobal("calls"));
    CCPoolManager::sharedPoolManager()->pop();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
  engine->runScriptString("action:release()");
  delete engine;
}

void BM_ActionGetTag(benchmark::State& state) {
  runLoop(state, "function calls() for i = 1, 1000000 do local t = action:getTag() end end",
          "function calls() for i = 1, 1000000 do local t = action:rawGetTag() end end");
}
BENCHMARK(BM_ActionGetTag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ActionSetTag(benchmark::State& state) {
  runLoop(state, "function calls() for i = 1, 1000000 do action:setTag(i) end end",
          "function calls() for i = 1, 1000000 do action:rawSetTag(i) end end");
}
BENCHMARK(BM_ActionSetTag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
