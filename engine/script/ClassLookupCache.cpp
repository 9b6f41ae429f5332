#include "engine/script/ClassLookupCache.h"

#include <cstdint>

#include <tolua++.h>

namespace gx {

namespace {

// Bumped by every new name written into a class table and by every module
// registration; a cache filled under another count is stale. Script states
// run on the main thread.
uint64_t s_generation = 1;

// A cache holds at most this many names before it starts again, so that
// scripts reading ever new missing names from objects cannot grow it.
constexpr int kMaxEntries = 1024;

// The block of a class's lookup: its upvalue 2 (upvalue 1 is the cache
// table, name -> the class table holding it, a variable's getter, or false
// when no class of the chain has the name).
struct Lookup {
  lua_CFunction runtimeIndex = nullptr;
  uint64_t generation = 0;
  int entries = 0;
};

// The block of a class's store: its upvalue 1.
struct Store {
  lua_CFunction runtimeNewIndex = nullptr;
};

constexpr int kObject = 1;
constexpr int kName = 2;

// Remembers the value at `index` for the name being looked up.
void remember(lua_State* L, Lookup* lookup, int index) {
  if (++lookup->entries > kMaxEntries) {
    lua_newtable(L);
    lua_replace(L, lua_upvalueindex(1));
    lookup->entries = 1;
  }
  lua_pushvalue(L, kName);
  lua_pushvalue(L, index);
  lua_rawset(L, lua_upvalueindex(1));
}

int callGetter(lua_State* L, int getter) {
  lua_pushvalue(L, getter);
  lua_pushvalue(L, kObject);
  lua_pushvalue(L, kName);
  lua_call(L, 2, 1);
  return 1;
}

// The runtime's walk up the class chain, remembering what it finds. Stack:
// object name.
int findInClasses(lua_State* L, Lookup* lookup) {
  lua_pushvalue(L, kObject);  // object name current
  while (lua_getmetatable(L, 3)) {
    lua_replace(L, 3);  // object name class
    lua_pushvalue(L, kName);
    lua_rawget(L, 3);  // object name class value
    if (!lua_isnil(L, 4)) {
      remember(L, lookup, 3);
      return 1;
    }
    lua_pop(L, 1);
    lua_pushstring(L, ".get");
    lua_rawget(L, 3);  // object name class getters
    if (lua_istable(L, 4)) {
      lua_pushvalue(L, kName);
      lua_rawget(L, 4);  // object name class getters getter
      if (lua_iscfunction(L, 5)) {
        remember(L, lookup, 5);
        return callGetter(L, 5);
      }
      if (lua_istable(L, 5)) {
        // An array variable: the runtime makes its index table and keeps it.
        lua_settop(L, 2);
        return lookup->runtimeIndex(L);
      }
    }
    lua_settop(L, 3);
  }
  lua_pushboolean(L, 0);
  remember(L, lookup, lua_gettop(L));
  lua_pushnil(L);
  return 1;
}

int cachedIndex(lua_State* L) {
  if (lua_type(L, kObject) != LUA_TUSERDATA || lua_type(L, kName) != LUA_TSTRING) {
    return static_cast<Lookup*>(lua_touserdata(L, lua_upvalueindex(2)))->runtimeIndex(L);
  }
  // Fields a script stored on the object come first.
  lua_getfenv(L, kObject);
  if (!lua_rawequal(L, -1, TOLUA_NOPEER)) {
    lua_pushvalue(L, kName);
    lua_gettable(L, -2);
    if (!lua_isnil(L, -1)) return 1;
  }
  auto* lookup = static_cast<Lookup*>(lua_touserdata(L, lua_upvalueindex(2)));
  lua_settop(L, 2);
  if (lookup->generation != s_generation) {
    lua_newtable(L);
    lua_replace(L, lua_upvalueindex(1));
    lookup->generation = s_generation;
    lookup->entries = 0;
  }
  lua_pushvalue(L, kName);
  lua_rawget(L, lua_upvalueindex(1));  // object name entry
  switch (lua_type(L, 3)) {
    case LUA_TTABLE:
      // Read again from its class table: a replaced method is seen at once,
      // a removed one is looked for further up the chain.
      lua_pushvalue(L, kName);
      lua_rawget(L, 3);
      if (!lua_isnil(L, 4)) return 1;
      break;
    case LUA_TFUNCTION:
      return callGetter(L, 3);
    case LUA_TBOOLEAN:
      lua_pushnil(L);
      return 1;
    default:
      break;
  }
  lua_settop(L, 2);
  return findInClasses(L, lookup);
}

int countingNewIndex(lua_State* L) {
  if (lua_type(L, 1) != LUA_TTABLE) {
    return static_cast<Store*>(lua_touserdata(L, lua_upvalueindex(1)))->runtimeNewIndex(L);
  }
  // A new name in a class table (objects are userdata) may hide what a
  // cache holds.
  ++s_generation;
  // The runtime stores it by handing the write on to the same event of the
  // class's base, for the same table, which hands it on again without end
  // (a stack overflow) in any class below the root. Stored here as the
  // runtime means to: through a setter the class table has for the name,
  // otherwise in the table itself.
  lua_settop(L, 3);
  lua_pushstring(L, ".set");
  lua_rawget(L, 1);
  if (lua_istable(L, 4)) {
    lua_pushvalue(L, 2);
    lua_rawget(L, 4);
    if (lua_iscfunction(L, 5)) {
      lua_pushvalue(L, 1);
      lua_pushvalue(L, 3);
      lua_call(L, 2, 0);
      return 0;
    }
  }
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 0;
}

// Replaces the C function under `event` in the class metatable at the top
// of the stack by `wrapper`, a closure over a new block (filled by `fill`)
// and `tables` new tables before it; nothing when the event is not a plain
// C function, or is wrapped already.
template <class Block, class Fill>
void wrapEvent(lua_State* L, const char* event, lua_CFunction wrapper, int tables, Fill fill) {
  lua_pushstring(L, event);
  lua_rawget(L, -2);
  const lua_CFunction runtime = lua_tocfunction(L, -1);
  lua_pop(L, 1);
  if (!runtime || runtime == wrapper) return;
  lua_pushstring(L, event);
  for (int i = 0; i < tables; ++i) lua_newtable(L);
  auto* block = static_cast<Block*>(lua_newuserdata(L, sizeof(Block)));
  *block = Block();
  fill(*block, runtime);
  lua_pushcclosure(L, wrapper, tables + 1);
  lua_rawset(L, -3);
}

}  // namespace

void cacheClassLookups(lua_State* L) {
  ++s_generation;
  // Every class metatable shares the runtime's lookup with its common class
  // (one function of the runtime, the same in every state).
  static lua_CFunction s_runtimeIndex = nullptr;
  luaL_getmetatable(L, "tolua_commonclass");
  if (lua_istable(L, -1)) {
    lua_pushstring(L, "__index");
    lua_rawget(L, -2);
    const lua_CFunction index = lua_tocfunction(L, -1);
    if (index && index != cachedIndex) s_runtimeIndex = index;
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  if (!s_runtimeIndex) return;

  lua_pushnil(L);
  while (lua_next(L, LUA_REGISTRYINDEX)) {  // key value
    if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
      lua_pushstring(L, "__index");
      lua_rawget(L, -2);
      const bool classTable = lua_tocfunction(L, -1) == s_runtimeIndex;
      lua_pop(L, 1);
      if (classTable) {
        wrapEvent<Lookup>(L, "__index", cachedIndex, 1,
                          [](Lookup& block, lua_CFunction runtime) { block.runtimeIndex = runtime; });
        wrapEvent<Store>(L, "__newindex", countingNewIndex, 0,
                         [](Store& block, lua_CFunction runtime) { block.runtimeNewIndex = runtime; });
      }
    }
    lua_pop(L, 1);
  }
}

}  // namespace gx
