#include "engine/script/ObjectClass.h"

#include <string>

#include <tolua++.h>

#include "engine/core/CCObject.h"
#include "engine/script/ObjectCollector.h"

namespace gx {

namespace {

// The registry key of the table of every class's ObjectClass, by class
// metatable: a light userdata no script can name, so no script can replace
// what casts and collectors trust, and kept out of the class tables, whose
// keys are the names scripts walk.
const char kObjectClassesKey = 0;

// One function value for every class that has the engine's collector.
constexpr const char* kReleaseCollector = "gx_release_collector";

void pushReleaseCollector(lua_State* L) {
  lua_pushstring(L, kReleaseCollector);
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_isfunction(L, -1)) return;
  lua_pop(L, 1);
  lua_pushcfunction(L, collectEngineValue);
  lua_pushstring(L, kReleaseCollector);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes the table of ObjectClasses by class metatable, made at its first use.
void pushObjectClasses(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kObjectClassesKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushlightuserdata(L, const_cast<char*>(&kObjectClassesKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void registerInMetatable(lua_State* L, const char* name, const ObjectClass* objectClass, bool releasedByCollector) {
  luaL_getmetatable(L, name);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  pushObjectClasses(L);  // mt classes
  lua_pushvalue(L, -2);
  lua_pushlightuserdata(L, const_cast<ObjectClass*>(objectClass));
  lua_rawset(L, -3);
  lua_pop(L, 1);
  if (releasedByCollector) {
    lua_pushstring(L, ".collector");
    lua_rawget(L, -2);
    const bool own = lua_isfunction(L, -1);
    lua_pop(L, 1);
    if (!own) {
      lua_pushstring(L, ".collector");
      pushReleaseCollector(L);
      lua_rawset(L, -3);
    }
  }
  lua_pop(L, 1);
}

}  // namespace

void registerObjectClass(lua_State* L, const char* type, const ObjectClass* objectClass, bool releasedByCollector) {
  if (!objectClass) return;
  registerInMetatable(L, type, objectClass, releasedByCollector);
  registerInMetatable(L, (std::string("const ") + type).c_str(), objectClass, releasedByCollector);
}

const ObjectClass* objectClassOfMetatable(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kObjectClassesKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return nullptr;
  }
  lua_pushvalue(L, -2);
  lua_rawget(L, -2);
  const auto* objectClass = static_cast<const ObjectClass*>(lua_touserdata(L, -1));
  lua_pop(L, 2);
  return objectClass;
}

const char* typeNameOf(lua_State* L, int mt) {
  lua_pushvalue(L, mt);
  lua_rawget(L, LUA_REGISTRYINDEX);
  const char* name = lua_tostring(L, -1);  // interned: the registry keeps it
  lua_pop(L, 1);
  return name;
}

bool derivesFrom(lua_State* L, int mt, const char* base) {
  if (mt < 0) mt = lua_gettop(L) + 1 + mt;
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

void pushValueCache(lua_State* L, int mt) {
  if (mt < 0) mt = lua_gettop(L) + 1 + mt;
  lua_pushstring(L, "tolua_ubox");
  lua_rawget(L, mt);
  if (lua_istable(L, -1)) return;
  lua_pop(L, 1);
  lua_pushstring(L, "tolua_ubox");
  lua_rawget(L, LUA_REGISTRYINDEX);
}

}  // namespace gx
