#include "engine/script/ScriptCast.h"

#include <string>

#include <tolua++.h>

#include "engine/core/CCObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/CCCommon.h"
#include "engine/script/LuaBindingSupport.h"
#include "engine/script/ObjectClass.h"
#include "engine/script/ObjectViews.h"

namespace gx {

namespace {

// Script lines whose refusal was logged: a class test that a game runs
// every frame logs once. At most kMaxRefusalPlaces lines are remembered
// (their count under the key 0); then the record starts again.
constexpr const char* kRefusalPlaces = "gx_refused_cast_places";
constexpr int kMaxRefusalPlaces = 1024;

int answerNil(lua_State* L) {
  lua_pushnil(L);
  return 1;
}

// Whether to log a refusal: true the first time a refusal is asked from
// the script line that asks now, with `place` set to where that is for the
// log line (" (main.lua:42)", or nothing when no script line asked: all
// such refusals count as one place).
bool firstRefusalAt(lua_State* L, std::string* place) {
  luaL_where(L, 1);  // where
  pushKeptTable(L, kRefusalPlaces);  // where places
  lua_pushvalue(L, -2);
  lua_rawget(L, -2);
  const bool first = lua_isnil(L, -1);
  lua_pop(L, 1);
  if (first) {
    lua_rawgeti(L, -1, 0);
    const int count = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    if (count >= kMaxRefusalPlaces) {
      lua_pop(L, 1);
      lua_pushstring(L, kRefusalPlaces);
      lua_newtable(L);
      lua_rawset(L, LUA_REGISTRYINDEX);
      pushKeptTable(L, kRefusalPlaces);
    }
    lua_pushinteger(L, count >= kMaxRefusalPlaces ? 1 : count + 1);
    lua_rawseti(L, -2, 0);
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    *place = lua_tostring(L, -2);
    while (!place->empty() && (place->back() == ':' || place->back() == ' ')) place->pop_back();
    if (!place->empty()) *place = " (" + *place + ")";
  }
  lua_pop(L, 2);
  return first;
}

bool sharesValueCache(lua_State* L, int mt, int otherMt) {
  pushValueCache(L, mt);
  pushValueCache(L, otherMt);
  const bool shared = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return shared;
}

// The cast of the engine object's value at `object` (a live value whose
// metatable is at `objectMt`) to the engine class `target` (metatable at
// `targetMt`, named `type`).
int castObject(lua_State* L, int object, int objectMt, const ObjectClass* target, int targetMt, const char* type) {
  lua_pushvalue(L, objectMt);
  const ObjectClass* source = objectClassOfMetatable(L);
  lua_pop(L, 1);
  void* address = *static_cast<void**>(lua_touserdata(L, object));
  std::string place;
  if (!source) {
    if (firstRefusalAt(L, &place)) {
      CCLog("tolua.cast to '%s' refused: a '%s' value is no engine object the cast can check%s", type,
            typeNameOf(L, objectMt), place.c_str());
    }
    return answerNil(L);
  }
  CCObject* engineObject = source->object(address);
  void* cast = target->cast(engineObject);
  if (!cast) {
    if (firstRefusalAt(L, &place)) {
      CCLog("tolua.cast to '%s' refused: the object is a '%s'%s", type, dynamicClassName(engineObject).c_str(),
            place.c_str());
    }
    return answerNil(L);
  }
  // One object has one value, the one its death empties: the class must
  // share its values' cache and see the object at the same address.
  if (cast != address || !sharesValueCache(L, objectMt, targetMt)) {
    if (firstRefusalAt(L, &place)) {
      CCLog("tolua.cast to '%s' refused: a '%s' value cannot be seen as one%s", type, typeNameOf(L, objectMt),
            place.c_str());
    }
    return answerNil(L);
  }
  pushObjectCast(L, engineObject, cast, type);
  return 1;
}

}  // namespace

int toluaCast(lua_State* L) {
  lua_settop(L, 2);
  if (lua_type(L, 2) != LUA_TSTRING) return answerNil(L);
  const char* type = lua_tostring(L, 2);
  std::string place;
  luaL_getmetatable(L, type);  // value type targetMt
  const int targetMt = 3;
  if (!lua_istable(L, targetMt)) {
    if (!lua_isnil(L, 1) && firstRefusalAt(L, &place)) {
      CCLog("tolua.cast to '%s' refused: no script type has that name%s", type, place.c_str());
    }
    return answerNil(L);
  }
  const ObjectClass* target = objectClassOfMetatable(L);

  if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
    void* pointer = lua_touserdata(L, 1);
    if (!pointer) return answerNil(L);
    if (target) {
      if (firstRefusalAt(L, &place)) {
        CCLog("tolua.cast of a pointer to '%s' refused: nothing says what it points to%s", type,
              place.c_str());
      }
      return answerNil(L);
    }
    tolua_pushusertype(L, pointer, type);
    return 1;
  }
  if (lua_type(L, 1) != LUA_TUSERDATA || !lua_getmetatable(L, 1)) return answerNil(L);
  const int sourceMt = 4;
  const char* sourceType = typeNameOf(L, sourceMt);
  // Not a value of a script type (a file, a socket), or a dead object's.
  if (!sourceType || !*static_cast<void**>(lua_touserdata(L, 1))) return answerNil(L);

  // The value's class or a base of it: the value as it is (its class was
  // checked by the cast or the push that gave it).
  if (lua_rawequal(L, sourceMt, targetMt) || derivesFrom(L, sourceMt, type)) {
    lua_pushvalue(L, 1);
    return 1;
  }
  const bool view = pushViewedObject(L, 1);  // ... [viewed]
  int object = 1;
  int objectMt = sourceMt;
  if (view) {
    object = lua_gettop(L);
    if (!*static_cast<void**>(lua_touserdata(L, object)) || !lua_getmetatable(L, object)) return answerNil(L);
    objectMt = lua_gettop(L);
  } else {
    lua_pushvalue(L, sourceMt);
    const bool engineValue = objectClassOfMetatable(L) != nullptr;
    lua_pop(L, 1);
    if (!engineValue && !target) {
      // Values without a dynamic type to ask: within their class chain.
      if (derivesFrom(L, targetMt, sourceType)) {
        tolua_pushusertype(L, *static_cast<void**>(lua_touserdata(L, 1)), type);
        return 1;
      }
      if (firstRefusalAt(L, &place)) {
        CCLog("tolua.cast to '%s' refused: the value is a '%s'%s", type, sourceType, place.c_str());
      }
      return answerNil(L);
    }
  }
  if (!target) {
    if (firstRefusalAt(L, &place)) {
      CCLog("tolua.cast to '%s' refused: the '%s' value holds an engine object, and '%s' is no engine class%s", type,
            sourceType, type, place.c_str());
    }
    return answerNil(L);
  }
  return castObject(L, object, objectMt, target, targetMt, type);
}

}  // namespace gx
