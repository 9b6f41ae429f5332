// The bound calls a screen makes most, called from a Lua loop: through the
// engine module's bindings, and through raw checked calls written by hand
// against the tolua runtime (the floor a binding can reach).
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/core/CCPoolManager.h"
#include "engine/core/CCNode.h"
#include "engine/script/CCLuaEngine.h"

namespace gx {
namespace {

CCNode* checkedNode(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertype(L, 1, "CCNode", 0, &err)) return nullptr;
  return static_cast<CCNode*>(tolua_tousertype(L, 1, nullptr));
}

int rawSetPosition(lua_State* L) {
  tolua_Error err;
  CCNode* node = checkedNode(L);
  if (!node || !tolua_isnumber(L, 2, 0, &err) || !tolua_isnumber(L, 3, 0, &err)) return 0;
  node->setPosition(static_cast<float>(tolua_tonumber(L, 2, 0)), static_cast<float>(tolua_tonumber(L, 3, 0)));
  return 0;
}

int rawGetPosition(lua_State* L) {
  CCNode* node = checkedNode(L);
  if (!node) return 0;
  float x = 0;
  float y = 0;
  node->getPosition(&x, &y);
  tolua_pushnumber(L, x);
  tolua_pushnumber(L, y);
  return 2;
}

int rawSetRotation(lua_State* L) {
  tolua_Error err;
  CCNode* node = checkedNode(L);
  if (!node || !tolua_isnumber(L, 2, 0, &err)) return 0;
  node->setRotation(static_cast<float>(tolua_tonumber(L, 2, 0)));
  return 0;
}

// Range 0: the binding; range 1: the raw checked call. 1000 calls per iteration.
void runLoop(benchmark::State& state, const char* bound, const char* raw) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = engine->getLuaState();
  lua_register(L, "rawSetPosition", rawSetPosition);
  lua_register(L, "rawGetPosition", rawGetPosition);
  lua_register(L, "rawSetRotation", rawSetRotation);
  engine->runScriptString("node = CCNode:create() node:retain() sprite = CCSprite:create() sprite:retain()");
  engine->runScriptString(state.range(0) == 0 ? bound : raw);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->callScriptGlobal("calls"));
    CCPoolManager::sharedPoolManager()->pop();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  engine->runScriptString("node:release() sprite:release()");
  delete engine;
}

void BM_SetPosition(benchmark::State& state) {
  runLoop(state, "function calls() for i = 1, 1000 do node:setPosition(i, i) end end",
          "function calls() for i = 1, 1000 do rawSetPosition(node, i, i) end end");
}
BENCHMARK(BM_SetPosition)->Arg(0)->Arg(1);

void BM_GetPosition(benchmark::State& state) {
  runLoop(state, "function calls() for i = 1, 1000 do local x, y = node:getPosition() end end",
          "function calls() for i = 1, 1000 do local x, y = rawGetPosition(node) end end");
}
BENCHMARK(BM_GetPosition)->Arg(0)->Arg(1);

void BM_SetRotation(benchmark::State& state) {
  runLoop(state, "function calls() for i = 1, 1000 do node:setRotation(i) end end",
          "function calls() for i = 1, 1000 do rawSetRotation(node, i) end end");
}
BENCHMARK(BM_SetRotation)->Arg(0)->Arg(1);

// A sprite's setPosition is found on CCNode, one class up its chain: the
// method lookup walks the chain where nothing remembers what it found.
void BM_SpriteSetPosition(benchmark::State& state) {
  runLoop(state, "function calls() for i = 1, 1000 do sprite:setPosition(i, i) end end",
          "function calls() for i = 1, 1000 do rawSetPosition(sprite, i, i) end end");
}
BENCHMARK(BM_SpriteSetPosition)->Arg(0)->Arg(1);

// A field a script stored on the object itself (its peer table) wins over
// the class chain.
void BM_PeerField(benchmark::State& state) {
  runLoop(state,
          "sprite.speed = 2 function calls() local s = 0 for i = 1, 1000 do s = s + sprite.speed end return s end",
          "");
}
BENCHMARK(BM_PeerField)->Arg(0);

// Pushing an object that already has a script value: the node's parent, by
// reference id, 1000 times.
void BM_PushKnownObject(benchmark::State& state) {
  runLoop(state,
          "node:addChild(sprite) "
          "function calls() local p for i = 1, 1000 do p = sprite:getParent() end return p ~= nil and 1 or 0 end",
          "");
}
BENCHMARK(BM_PushKnownObject)->Arg(0);

// Without a raw counterpart: the native work (creating a sprite, starting an
// action) outweighs the binding.
void BM_CreateSpriteAndRunAction(benchmark::State& state) {
  runLoop(state,
          "function calls() for i = 1, 1000 do local s = CCSprite:create() "
          "s:runAction(CCRotateBy:create(1, 90)) s:stopAllActions() end end",
          "");
}
BENCHMARK(BM_CreateSpriteAndRunAction)->Arg(0);

}  // namespace
}  // namespace gx
