#include "engine/script/ScriptCast.h"

#include <string>

#include <tolua++.h>

#include "engine/core/CCObject.h"
#include "engine/platform/CCCommon.h"
#include "engine/script/LuaBindingSupport.h"
#include "engine/script/ObjectClass.h"

namespace gx {

namespace {

// The key, in a view's peer table, of the value of the object it views: a
// light userdata no script can name.
const char kViewedObjectKey = 0;

// Per object reference id, its views by type (weak values: a view no
// script holds goes).
constexpr const char* kObjectViews = "gx_object_views";

int answerNil(lua_State* L) {
  lua_pushnil(L);
  return 1;
}

// Where the script asked for the cast, for a refusal's log line:
// " (main.lua:42)", or nothing when no script line asked.
std::string askedAt(lua_State* L) {
  luaL_where(L, 1);
  std::string place = lua_tostring(L, -1);
  lua_pop(L, 1);
  while (!place.empty() && (place.back() == ':' || place.back() == ' ')) place.pop_back();
  return place.empty() ? place : " (" + place + ")";
}

// The script type name of the metatable at `mt`, or null.
const char* typeNameOf(lua_State* L, int mt) {
  lua_pushvalue(L, mt);
  lua_rawget(L, LUA_REGISTRYINDEX);
  const char* name = lua_tostring(L, -1);  // interned: the registry keeps it
  lua_pop(L, 1);
  return name;
}

// True when the class of the metatable at `mt` derives from `base`.
bool derivesFrom(lua_State* L, int mt, const char* base) {
  lua_pushstring(L, "tolua_super");
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushvalue(L, mt);
  lua_rawget(L, -2);
  bool derives = false;
  if (lua_istable(L, -1)) {
    lua_pushstring(L, base);
    lua_rawget(L, -2);
    derives = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
  }
  lua_pop(L, 2);
  return derives;
}

// Pushes the value cache of the class of the metatable at `mt`.
void pushValueCache(lua_State* L, int mt) {
  lua_pushstring(L, "tolua_ubox");
  lua_rawget(L, mt);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_pushstring(L, "tolua_ubox");
  lua_rawget(L, LUA_REGISTRYINDEX);
}

bool sharesValueCache(lua_State* L, int mt, int otherMt) {
  pushValueCache(L, mt);
  pushValueCache(L, otherMt);
  const bool shared = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return shared;
}

// Pushes the value of the object that the value at `index` views; false,
// pushing nothing, when it is no view.
bool pushViewedObject(lua_State* L, int index) {
  lua_getfenv(L, index);
  if (!lua_istable(L, -1) || lua_rawequal(L, -1, TOLUA_NOPEER)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushlightuserdata(L, const_cast<char*>(&kViewedObjectKey));
  lua_rawget(L, -2);
  lua_remove(L, -2);
  if (lua_type(L, -1) == LUA_TUSERDATA) return true;
  lua_pop(L, 1);
  return false;
}

// The cast of the engine object's value at `object` (a live value whose
// metatable is at `objectMt`) to the engine class `target` (metatable at
// `targetMt`, named `type`).
int castObject(lua_State* L, int object, int objectMt, const ObjectClass* target, int targetMt, const char* type) {
  lua_pushvalue(L, objectMt);
  const ObjectClass* source = objectClassOfMetatable(L);
  lua_pop(L, 1);
  void* address = *static_cast<void**>(lua_touserdata(L, object));
  if (!source) {
    CCLog("tolua.cast to '%s' refused: a '%s' value is no engine object the cast can check%s", type,
          typeNameOf(L, objectMt), askedAt(L).c_str());
    return answerNil(L);
  }
  CCObject* engineObject = source->object(address);
  void* cast = target->cast(engineObject);
  if (!cast) {
    CCLog("tolua.cast to '%s' refused: the object is a '%s'%s", type, dynamicClassName(engineObject).c_str(),
          askedAt(L).c_str());
    return answerNil(L);
  }
  // One object has one value, the one its death empties: the class must
  // share its values' cache and see the object at the same address.
  if (cast != address || !sharesValueCache(L, objectMt, targetMt)) {
    CCLog("tolua.cast to '%s' refused: a '%s' value cannot be seen as one%s", type, typeNameOf(L, objectMt),
          askedAt(L).c_str());
    return answerNil(L);
  }
  pushObjectAs(L, engineObject, cast, type);
  return 1;
}

}  // namespace

int toluaCast(lua_State* L) {
  lua_settop(L, 2);
  if (lua_type(L, 2) != LUA_TSTRING) return answerNil(L);
  const char* type = lua_tostring(L, 2);
  luaL_getmetatable(L, type);  // value type targetMt
  const int targetMt = 3;
  if (!lua_istable(L, targetMt)) {
    if (!lua_isnil(L, 1)) {
      CCLog("tolua.cast to '%s' refused: no script type has that name%s", type, askedAt(L).c_str());
    }
    return answerNil(L);
  }
  const ObjectClass* target = objectClassOfMetatable(L);

  if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
    void* pointer = lua_touserdata(L, 1);
    if (!pointer) return answerNil(L);
    if (target) {
      CCLog("tolua.cast of a pointer to '%s' refused: nothing says what it points to%s", type,
            askedAt(L).c_str());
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
      CCLog("tolua.cast to '%s' refused: the value is a '%s'%s", type, sourceType, askedAt(L).c_str());
      return answerNil(L);
    }
  }
  if (!target) {
    CCLog("tolua.cast to '%s' refused: the '%s' value holds an engine object, and '%s' is no engine class%s", type,
          sourceType, type, askedAt(L).c_str());
    return answerNil(L);
  }
  return castObject(L, object, objectMt, target, targetMt, type);
}

void pushObjectView(lua_State* L, CCObject* object, int owner, void* view, const char* type) {
  if (owner < 0) owner = lua_gettop(L) + 1 + owner;
  if (!object || !view || object->getScriptId() == 0) {
    lua_pushnil(L);
    return;
  }
  pushPlain(L, view, type);
  if (!lua_isuserdata(L, -1)) return;
  const int value = lua_gettop(L);
  lua_getfenv(L, value);
  if (!lua_istable(L, -1) || lua_rawequal(L, -1, TOLUA_NOPEER)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfenv(L, value);
  }  // value peer
  lua_pushlightuserdata(L, const_cast<char*>(&kViewedObjectKey));
  lua_rawget(L, -2);
  const bool known = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (known) {
    lua_pop(L, 1);
    return;
  }
  lua_pushlightuserdata(L, const_cast<char*>(&kViewedObjectKey));
  lua_pushvalue(L, owner);
  lua_rawset(L, -3);
  lua_pop(L, 1);

  pushKeptTable(L, kObjectViews);  // value views
  lua_rawgeti(L, -1, object->getScriptId());
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    pushWeakTable(L, "v");
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, object->getScriptId());
  }  // value views objectViews
  lua_pushstring(L, type);
  lua_pushvalue(L, value);
  lua_rawset(L, -3);
  lua_pop(L, 2);
}

void emptyObjectViews(lua_State* L, int refId) {
  lua_pushstring(L, kObjectViews);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_rawgeti(L, -1, refId);  // views objectViews
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    while (lua_next(L, -2)) {  // views objectViews type view
      void** block = static_cast<void**>(lua_touserdata(L, -1));
      if (block && *block && lua_getmetatable(L, -1)) {
        // A later object at the same address gets a view of its own.
        pushValueCache(L, lua_gettop(L));  // ... view mt cache
        lua_pushlightuserdata(L, *block);
        lua_rawget(L, -2);
        if (lua_rawequal(L, -1, -4)) {
          lua_pop(L, 1);
          lua_pushlightuserdata(L, *block);
          lua_pushnil(L);
          lua_rawset(L, -3);
        } else {
          lua_pop(L, 1);
        }
        lua_pop(L, 2);
        *block = nullptr;
        lua_pushvalue(L, TOLUA_NOPEER);
        lua_setfenv(L, -2);
      }
      lua_pop(L, 1);
    }
    lua_pushnil(L);
    lua_rawseti(L, -3, refId);
  }
  lua_pop(L, 2);
}

}  // namespace gx
