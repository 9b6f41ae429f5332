#include "engine/script/ObjectViews.h"

#include <tolua++.h>

#include "engine/core/CCObject.h"
#include "engine/script/LuaBindingSupport.h"
#include "engine/script/ObjectClass.h"

namespace gx {

namespace {

// The key, in a view's peer table, of the value of the object it views: a
// light userdata no script can name.
const char kViewedObjectKey = 0;

// The key, in an object value's peer table, of its class views by type name.
const char kClassViewsKey = 0;

// Per object reference id, its views by type (weak values: a view no
// script holds goes).
constexpr const char* kObjectViews = "gx_object_views";

// Pushes the peer table of the value at `index`, made when it has none.
void pushPeer(lua_State* L, int index) {
  lua_getfenv(L, index);
  if (lua_istable(L, -1) && !lua_rawequal(L, -1, TOLUA_NOPEER)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_setfenv(L, index);
}

// Lists the view at `view` among the views of the object known by `refId`,
// so that the object's death empties it.
void recordView(lua_State* L, int refId, const char* type, int view) {
  pushKeptTable(L, kObjectViews);  // views
  lua_rawgeti(L, -1, refId);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    pushWeakTable(L, "v");
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, refId);
  }  // views objectViews
  lua_pushstring(L, type);
  lua_pushvalue(L, view);
  lua_rawset(L, -3);
  lua_pop(L, 2);
}

// Pushes the class view as `type` (metatable at `targetMt`) of the object
// whose value is at `owner`: the one that value keeps, or a new one.
void pushClassView(lua_State* L, CCObject* object, int owner, void* address, int targetMt, const char* type) {
  pushPeer(L, owner);  // peer
  lua_pushlightuserdata(L, const_cast<char*>(&kClassViewsKey));
  lua_rawget(L, -2);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, const_cast<char*>(&kClassViewsKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
  }  // peer views
  lua_pushstring(L, type);
  lua_rawget(L, -2);
  if (lua_type(L, -1) != LUA_TUSERDATA) {
    lua_pop(L, 1);
    // Not the runtime's push: the runtime's cache of values by address
    // holds the object's own value.
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = address;
    lua_pushvalue(L, targetMt);
    lua_setmetatable(L, -2);
    lua_newtable(L);
    lua_pushlightuserdata(L, const_cast<char*>(&kViewedObjectKey));
    lua_pushvalue(L, owner);
    lua_rawset(L, -3);
    lua_setfenv(L, -2);
    lua_pushstring(L, type);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    recordView(L, object->getScriptId(), type, lua_gettop(L));
  }  // peer views view
  lua_replace(L, -3);
  lua_pop(L, 1);
}

// True when the class of the metatable at `valueMt` is beside `type` (at
// `targetMt`): neither derives from the other.
bool besides(lua_State* L, int valueMt, int targetMt, const char* type) {
  if (lua_rawequal(L, valueMt, targetMt) || derivesFrom(L, valueMt, type)) return false;
  const char* valueType = typeNameOf(L, valueMt);
  return valueType && !derivesFrom(L, targetMt, valueType);
}

}  // namespace

void pushObjectCast(lua_State* L, CCObject* object, void* address, const char* type) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  const int top = lua_gettop(L);
  luaL_getmetatable(L, type);
  const int targetMt = top + 1;
  if (lua_istable(L, targetMt) && object->getScriptId() != 0) {
    pushValueCache(L, targetMt);
    lua_pushlightuserdata(L, address);
    lua_rawget(L, -2);  // targetMt cache value
    const int value = top + 3;
    if (lua_type(L, value) == LUA_TUSERDATA && lua_getmetatable(L, value) &&
        besides(L, top + 4, targetMt, type)) {
      pushClassView(L, object, value, address, targetMt, type);
      lua_replace(L, targetMt);
      lua_settop(L, targetMt);
      return;
    }
  }
  lua_settop(L, top);
  pushObjectAs(L, object, address, type);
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
  pushPeer(L, value);  // value peer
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
  recordView(L, object->getScriptId(), type, value);
}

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
        // A later object at the same address gets a view of its own; a
        // class view is not in the cache (the object's own value is).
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
