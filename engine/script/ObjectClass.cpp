#include "engine/script/ObjectClass.h"

#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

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

// Every registered class metatable's ObjectClass by the metatable's address,
// beside the registry's table, for calls that ask it of their arguments:
// one lookup here costs a fraction of the registry's two. An entry names
// the state it belongs to by that state's forgetter (below).
struct KnownMetatable {
  const ObjectClass* objectClass;
  const void* state;
  // The type names (as the binding that asked passed them) that the
  // runtime's type check found values of the class to be.
  std::vector<const char*> isA;
};

std::unordered_map<const void*, KnownMetatable>& knownMetatables() {
  static std::unordered_map<const void*, KnownMetatable> known;
  return known;
}

// The registry key of a state's forgetter: a value collected only when the
// state closes, which then drops the state's entries before its tables are
// freed, so no later table at one of their addresses is taken for a class.
const char kForgetterKey = 0;

int forgetStateMetatables(lua_State* L) {
  const void* state = lua_touserdata(L, 1);
  auto& known = knownMetatables();
  for (auto it = known.begin(); it != known.end();) {
    it = it->second.state == state ? known.erase(it) : std::next(it);
  }
  return 0;
}

const void* stateForgetter(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kForgetterKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  const void* forgetter = lua_touserdata(L, -1);
  lua_pop(L, 1);
  if (forgetter) return forgetter;
  forgetter = lua_newuserdata(L, 1);
  lua_newtable(L);
  lua_pushcfunction(L, forgetStateMetatables);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, const_cast<char*>(&kForgetterKey));
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return forgetter;
}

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
  knownMetatables()[lua_topointer(L, -1)] = {objectClass, stateForgetter(L), {}};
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

const ObjectClass* objectClassOfMetatableAt(const void* metatable) {
  const auto& known = knownMetatables();
  const auto found = known.find(metatable);
  return found == known.end() ? nullptr : found->second.objectClass;
}

bool isKnownToBe(const void* metatable, const char* type) {
  const auto& known = knownMetatables();
  const auto found = known.find(metatable);
  if (found == known.end()) return false;
  for (const char* name : found->second.isA) {
    if (name == type) return true;
  }
  return false;
}

void rememberIsA(const void* metatable, const char* type) {
  auto& known = knownMetatables();
  const auto found = known.find(metatable);
  if (found != known.end()) found->second.isA.push_back(type);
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
