// A bound method call from a Lua loop of 10^6 calls, through the engine
// module's generated bindings and through hand-written functions that do the
// same argument checks, fetch, null test and push on the bare tolua runtime,
// registered in the same class table so that both are found the same way.
// Range 0: the binding; range 1: the hand-written call. The counter
// per_call is the time of one call; compare the medians.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCTouch.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/LuaBindingSupport.h"

namespace gx {
namespace {

constexpr double kCalls = 1e6;

/// A view that only gives the director its frame size (touch locations go
/// through the director's projection).
class BenchView : public CCEGLViewProtocol {
 public:
  BenchView() { setFrameSize(1024, 768); }
  void end() override {}
  void swapBuffers() override {}
  bool isReady() override { return true; }
  void setKeyboardVisible(bool) override {}
};

bool setUpDirector() {
  static GLContext* const context = GLContext::createOffscreen(64, 64);
  if (!context || !context->makeCurrent()) return false;
  static const bool viewSet = [] {
    CCDirector::sharedDirector()->setOpenGLView(new BenchView());
    return true;
  }();
  return viewSet;
}

int rawSetSpeed(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertype(L, 1, "CCParticleSystem", 0, &err) || !tolua_isnumber(L, 2, 0, &err) ||
      !tolua_isnoobj(L, 3, &err)) {
    tolua_error(L, "#ferror in function 'setSpeed'.", &err);
    return 0;
  }
  auto* self = static_cast<CCParticleSystem*>(tolua_tousertype(L, 1, nullptr));
  const float speed = static_cast<float>(tolua_tonumber(L, 2, 0));
  if (!self) tolua_error(L, "invalid 'self' in function 'setSpeed'", nullptr);
  self->setSpeed(speed);
  return 0;
}

int rawGetID(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertype(L, 1, "CCTouch", 0, &err) || !tolua_isnoobj(L, 2, &err)) {
    tolua_error(L, "#ferror in function 'getID'.", &err);
    return 0;
  }
  auto* self = static_cast<CCTouch*>(tolua_tousertype(L, 1, nullptr));
  if (!self) tolua_error(L, "invalid 'self' in function 'getID'", nullptr);
  tolua_pushnumber(L, static_cast<lua_Number>(self->getID()));
  return 1;
}

void runLoop(benchmark::State& state, const char* bound, const char* raw) {
  if (!setUpDirector()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = engine->getLuaState();
  lua_pushcfunction(L, rawSetSpeed);
  lua_setglobal(L, "rawSetSpeed");
  lua_pushcfunction(L, rawGetID);
  lua_setglobal(L, "rawGetID");
  auto* touch = new CCTouch();
  touch->setTouchInfo(3, 10, 20);
  pushObject(L, touch, "CCTouch");
  lua_setglobal(L, "touch");
  engine->runScriptString(
      "rawset(CCParticleSystem, 'rawSetSpeed', rawSetSpeed) rawset(CCTouch, 'rawGetID', rawGetID) "
      "system = CCParticleSystemQuad:create() system:retain()");
  engine->runScriptString(state.range(0) == 0 ? bound : raw);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->callScriptGlobal("calls"));
    CCPoolManager::sharedPoolManager()->pop();
  }
  state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine->runScriptString("system:release() system = nil touch = nil collectgarbage()");
  delete engine;
  touch->release();
}

void BM_ParticleSetSpeed(benchmark::State& state) {
  runLoop(state, "function calls() for i = 1, 1000000 do system:setSpeed(i) end end",
          "function calls() for i = 1, 1000000 do system:rawSetSpeed(i) end end");
}
BENCHMARK(BM_ParticleSetSpeed)->Arg(0)->Arg(1)->Repetitions(10)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_TouchGetID(benchmark::State& state) {
  runLoop(state, "function calls() local n = 0 for i = 1, 1000000 do n = n + touch:getID() end end",
          "function calls() local n = 0 for i = 1, 1000000 do n = n + touch:rawGetID() end end");
}
BENCHMARK(BM_TouchGetID)->Arg(0)->Arg(1)->Repetitions(10)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// A record copy per call, through the director's projection: reported
// without a hand-written counterpart.
void BM_TouchGetLocation(benchmark::State& state) {
  runLoop(state, "function calls() for i = 1, 1000000 do local p = touch:getLocation() end end", "");
}
BENCHMARK(BM_TouchGetLocation)->Arg(0)->Repetitions(10)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
