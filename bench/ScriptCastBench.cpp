// `tolua.cast` of an engine object, 1000 casts per iteration, three ways:
// range 0, the engine's cast (the object's dynamic type asked through
// dynamic_cast, then the push by reference id); range 1, the runtime's own
// unchecked cast (the floor); range 2, the check made the other way (the
// object's dynamic type looked up in a registry of class names, then in the
// runtime's inheritance table), with the same push by reference id. Ranges
// 3 and 4 time the two checks alone. The engine's cast alone: a refusal asked
// again and again from one script line, and a cast to a native base beside
// the value's class.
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
#include "engine/script/LuaBindingSupport.h"
#include "engine/script/ObjectClass.h"

namespace gx {
namespace {

// The registry a name check would keep: each class's dynamic type to its
// script name, filled as the module registers its classes.
const std::unordered_map<std::type_index, const char*>& classNames() {
  static const std::unordered_map<std::type_index, const char*> names = {
      {typeid(CCNode), "CCNode"}, {typeid(CCSprite), "CCSprite"}, {typeid(CCLayer), "CCLayer"}};
  return names;
}

// Whether the object of the value at 1 is a `type` (at 2), asked by name:
// its dynamic type's script name, then the runtime's inheritance table.
bool isByName(lua_State* L) {
  const char* type = lua_tostring(L, 2);
  auto* object = static_cast<CCObject*>(*static_cast<void**>(lua_touserdata(L, 1)));
  const auto found = classNames().find(typeid(*object));
  if (found == classNames().end()) return false;
  if (std::strcmp(found->second, type) == 0) return true;
  luaL_getmetatable(L, found->second);
  lua_pushstring(L, "tolua_super");
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_pushvalue(L, -2);
  lua_rawget(L, -2);
  lua_pushstring(L, type);
  lua_rawget(L, -2);
  const bool is = lua_toboolean(L, -1) != 0;
  lua_pop(L, 4);
  return is;
}

// The same asked of the object through the class's registered dynamic_cast.
bool isByRtti(lua_State* L) {
  auto* object = static_cast<CCObject*>(*static_cast<void**>(lua_touserdata(L, 1)));
  luaL_getmetatable(L, lua_tostring(L, 2));
  const ObjectClass* objectClass = objectClassOfMetatable(L);
  lua_pop(L, 1);
  return objectClass && objectClass->cast(object);
}

int nameCheckedCast(lua_State* L) {
  if (!isByName(L)) return 0;
  pushObjectAs(L, *static_cast<CCObject**>(lua_touserdata(L, 1)), *static_cast<void**>(lua_touserdata(L, 1)),
               lua_tostring(L, 2));
  return 1;
}

int nameCheck(lua_State* L) {
  lua_pushboolean(L, isByName(L));
  return 1;
}

int rttiCheck(lua_State* L) {
  lua_pushboolean(L, isByRtti(L));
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
  lua_register(L, "rttiCheck", rttiCheck);
  lua_register(L, "nameCheck", nameCheck);
  static const char* const kCasts[] = {"tolua.cast", "runtimeCast", "nameCheckedCast", "rttiCheck", "nameCheck"};
  lua_pushstring(L, kCasts[state.range(0)]);
  lua_setglobal(L, "castName");
  engine->runScriptString("cast = loadstring('return ' .. castName)() "
                          "sprite = CCSprite:create() sprite:retain() "
                          "layer = CCLayer:create() layer:retain() "
                          "label = CCLabelBMFont:create() label:retain()");
  engine->runScriptString(loop);
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine->callScriptGlobal("casts"));
    CCPoolManager::sharedPoolManager()->pop();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  engine->runScriptString("sprite:release() layer:release() label:release()");
  delete engine;
}

// The value already has the class asked for.
void BM_CastToItsOwnClass(benchmark::State& state) {
  runCasts(state, "function casts() local v for i = 1, 1000 do v = cast(sprite, 'CCSprite') end return 0 end");
}
BENCHMARK(BM_CastToItsOwnClass)->DenseRange(0, 2);

// A base of the value's class: the engine answers the value itself.
void BM_CastToABase(benchmark::State& state) {
  runCasts(state, "function casts() local v for i = 1, 1000 do v = cast(sprite, 'CCNode') end return 0 end");
}
BENCHMARK(BM_CastToABase)->DenseRange(0, 2);

// The check alone, without a push: range 3 through dynamic_cast, range 4 by
// name; a class the object is (a sprite as CCNode) and one it is not (a
// layer as CCSprite, the whole of the layer's class chain walked).
void BM_CheckAClassItIs(benchmark::State& state) {
  runCasts(state, "function casts() local v for i = 1, 1000 do v = cast(sprite, 'CCNode') end return 0 end");
}
BENCHMARK(BM_CheckAClassItIs)->DenseRange(3, 4);

void BM_CheckAClassItIsNot(benchmark::State& state) {
  runCasts(state, "function casts() local v for i = 1, 1000 do v = cast(layer, 'CCSprite') end return 0 end");
}
BENCHMARK(BM_CheckAClassItIsNot)->DenseRange(3, 4);

// A class test that a game runs every frame: a class the object is not,
// asked from one script line; nil each time.
void BM_CastToAClassItIsNot(benchmark::State& state) {
  runCasts(state, "function casts() local v for i = 1, 1000 do v = cast(layer, 'CCSprite') end return 0 end");
}
BENCHMARK(BM_CastToAClassItIsNot)->Arg(0);

// A native base that the value's script class does not derive from (a
// bitmap-font label as its batch node), then a call of the value's own.
void BM_CastToANativeBaseBesideItsClass(benchmark::State& state) {
  runCasts(state, "function casts() local v for i = 1, 1000 do v = cast(label, 'CCSpriteBatchNode') "
                  "label:getString() end return 0 end");
}
BENCHMARK(BM_CastToANativeBaseBesideItsClass)->Arg(0);

}  // namespace
}  // namespace gx
