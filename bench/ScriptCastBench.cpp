// `tolua.cast` of an engine object, 1000 casts per iteration, three ways:
// range 0, the engine's cast (the object's dynamic type asked through
// dynamic_cast, then the push by reference id); range 1, the runtime's own
// unchecked cast (the floor); range 2, the same check made the other way,
// by the object's dynamic type looked up in a registry of class names and
// then in the runtime's inheritance table.
#include <benchmark/benchmark.h>

#include <cstring>
#include <typeindex>
#include <unordered_map>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"
#include "engine/nodes/CCLayer.h"
#include "engine/rendering/CCSprite.h"
#include "engine/script/CCLuaEngine.h"

namespace gx {
namespace {

// The registry a name check would keep: each class's dynamic type to its
// script name, filled as the module registers its classes.
const std::unordered_map<std::type_index, const char*>& classNames() {
  static const std::unordered_map<std::type_index, const char*> names = {
      {typeid(CCNode), "CCNode"}, {typeid(CCSprite), "CCSprite"}, {typeid(CCLayer), "CCLayer"}};
  return names;
}

int nameCheckedCast(lua_State* L) {
  const char* type = lua_tostring(L, 2);
  auto* object = static_cast<CCObject*>(*static_cast<void**>(lua_touserdata(L, 1)));
  const auto found = classNames().find(typeid(*object));
  bool is = false;
  if (found != classNames().end()) {
    luaL_getmetatable(L, found->second);
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    lua_pushstring(L, type);
    lua_rawget(L, -2);
    is = lua_toboolean(L, -1) || std::strcmp(found->second, type) == 0;
    lua_pop(L, 4);
  }
  if (!is) return 0;
  tolua_pushusertype(L, object, type);
  return 1;
}

lua_CFunction runtimeCast() {
  static lua_CFunction cast = [] {
    lua_State* L = luaL_newstate();
    tolua_open(L);
    lua_getglobal(L, "tolua");
    lua_getfield(L, -1, "cast");
    lua_CFunction function = lua_tocfunction(L, -1);
    lua_close(L);
    return function;
  }();
  return cast;
}

void runCasts(benchmark::State& state, const char* loop) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = engine->getLuaState();
  lua_register(L, "runtimeCast", runtimeCast());
  lua_register(L, "nameCheckedCast", nameCheckedCast);
  static const char* const kCasts[] = {"tolua.cast", "runtimeCast", "nameCheckedCast"};
  lua_pushstring(L, kCasts[state.range(0)]);
  lua_setglobal(L, "castName");
  engine->runScriptString("cast = loadstring('return ' .. castName)() "
                          "sprite = CCSprite:create() sprite:retain() "
                          "layer = CCLayer:create() layer:retain()");
  engine->runScriptString(loop);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->callScriptGlobal("casts"));
    CCPoolManager::sharedPoolManager()->pop();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  engine->runScriptString("sprite:release() layer:release()");
  delete engine;
}

// The value already has the class asked for.
void BM_CastToItsOwnClass(benchmark::State& state) {
  runCasts(state, "function casts() local v for i = 1, 1000 do v = cast(sprite, 'CCSprite') end return 0 end");
}
BENCHMARK(BM_CastToItsOwnClass)->DenseRange(0, 2);

// A base of the value's class: the whole check and push.
void BM_CastToABase(benchmark::State& state) {
  runCasts(state, "function casts() local v for i = 1, 1000 do v = cast(sprite, 'CCNode') end return 0 end");
}
BENCHMARK(BM_CastToABase)->DenseRange(0, 2);

}  // namespace
}  // namespace gx
