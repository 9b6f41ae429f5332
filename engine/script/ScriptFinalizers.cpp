#include "engine/script/ScriptFinalizers.h"

#include <cstring>

#include <lua.hpp>

namespace gx {

namespace {

// Every function made here holds the runner as its first upvalue; a
// protected finalizer holds the game's finalizer as the second, a
// replacement the runtime's own function.
constexpr int kRunner = 1;
constexpr int kFinalizer = 2;
constexpr int kOriginal = 2;

// A front's metatable (its "meta") sends reads to the entries table as its
// `__index`, writes to frontNewIndex as its `__newindex`, and holds the
// proxy's real metatable under this index.
constexpr int kRealMetatable = 1;

bool isKey(lua_State* L, int index, const char* name) {
  return lua_type(L, index) == LUA_TSTRING && std::strcmp(lua_tostring(L, index), name) == 0;
}

// Calls the runtime's own function, pushed below its `argumentCount`
// arguments, for the replacement that is running, leaving one result. Its
// error is raised again as the replacement's own, with the script's place
// and the name the runtime could not see ("bad argument #1 to '?'").
void callOriginal(lua_State* L, int argumentCount) {
  if (lua_pcall(L, argumentCount, 1, 0) == 0) return;
  const char* text = lua_tostring(L, -1);
  const char* unnamed = text ? std::strstr(text, " to '?'") : nullptr;
  lua_Debug frame;
  if (unnamed && lua_getstack(L, 0, &frame) && lua_getinfo(L, "n", &frame) && frame.name) {
    luaL_where(L, 1);
    lua_pushlstring(L, text, static_cast<size_t>(unnamed - text));
    lua_pushfstring(L, " to '%s'%s", frame.name, unnamed + std::strlen(" to '?'"));
    lua_concat(L, 3);
  }
  lua_error(L);
}

// The finalizer as installed: runner(finalizer, value). Upvalues: the
// runner and the game's finalizer.
int runThroughRunner(lua_State* L) {
  lua_settop(L, 1);
  lua_pushvalue(L, lua_upvalueindex(kRunner));
  lua_pushvalue(L, lua_upvalueindex(kFinalizer));
  lua_pushvalue(L, 1);
  lua_call(L, 2, 0);
  return 0;
}

// Pushes the protected form of the finalizer at `index`: nil stays nil, and
// one already protected stays as it is. `runner` is a stack index.
void pushProtected(lua_State* L, int index, int runner) {
  if (lua_isnil(L, index) || lua_tocfunction(L, index) == runThroughRunner) {
    lua_pushvalue(L, index);
    return;
  }
  lua_pushvalue(L, runner);
  lua_pushvalue(L, index);
  lua_pushcclosure(L, runThroughRunner, 2);
}

int frontNewIndex(lua_State* L);

// Pushes the entries table of the value at `index` when it is a front, and
// returns true; pushes nothing otherwise.
bool pushEntriesOfFront(lua_State* L, int index) {
  if (!lua_istable(L, index) || !lua_getmetatable(L, index)) return false;
  lua_pushstring(L, "__newindex");
  lua_rawget(L, -2);
  const bool front = lua_tocfunction(L, -1) == frontNewIndex;
  lua_pop(L, 1);
  if (front) {
    lua_pushstring(L, "__index");
    lua_rawget(L, -2);
  }
  lua_remove(L, front ? -2 : -1);
  return front;
}

// front[key] = value, for every key (the front stays empty): the entries
// hold the value as written; the real metatable holds `__gc` protected, a
// removed `__metatable` as the front (what `getmetatable` gives), and an
// `__index` that is a front as that front's entries, so that a lookup
// through the usual class idiom (`mt.__index = mt`) is one plain table
// lookup; any other entry as written. Upvalue: the runner.
int frontNewIndex(lua_State* L) {
  lua_settop(L, 3);
  lua_getmetatable(L, 1);  // front key value meta
  lua_pushstring(L, "__index");
  lua_rawget(L, 4);  // ... meta entries
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_rawset(L, 5);
  lua_rawgeti(L, 4, kRealMetatable);  // ... meta entries real
  lua_pushvalue(L, 2);
  if (isKey(L, 2, "__gc")) {
    pushProtected(L, 3, lua_upvalueindex(kRunner));
  } else if (isKey(L, 2, "__metatable") && lua_isnil(L, 3)) {
    lua_pushvalue(L, 1);
  } else if (!isKey(L, 2, "__index") || !pushEntriesOfFront(L, 3)) {
    lua_pushvalue(L, 3);
  }
  lua_rawset(L, 6);
  return 0;
}

// newproxy(arg). Upvalues: the runner, the runtime's newproxy and
// frontNewIndex (made once).
int protectedNewproxy(lua_State* L) {
  lua_settop(L, 1);
  lua_pushvalue(L, lua_upvalueindex(kOriginal));
  lua_pushvalue(L, 1);
  // Only a proxy to share a metatable with can be refused.
  if (lua_isnil(L, 1) || lua_isboolean(L, 1)) {
    lua_call(L, 1, 1);
  } else {
    callOriginal(L, 1);
  }  // arg proxy
  // A proxy given its own metatable gets a front for it; one sharing another
  // proxy's metatable shares its front too.
  if (!lua_isboolean(L, 1) || !lua_toboolean(L, 1)) return 1;
  lua_getmetatable(L, 2);    // arg proxy real
  lua_createtable(L, 0, 0);  // arg proxy real front
  lua_createtable(L, 1, 3);  // arg proxy real front meta
  lua_pushvalue(L, 3);
  lua_rawseti(L, 5, kRealMetatable);
  lua_createtable(L, 0, 2);
  lua_setfield(L, 5, "__index");
  lua_pushvalue(L, lua_upvalueindex(3));
  lua_setfield(L, 5, "__newindex");
  lua_pushboolean(L, 0);
  lua_setfield(L, 5, "__metatable");
  lua_setmetatable(L, 4);  // arg proxy real front
  lua_setfield(L, 3, "__metatable");
  lua_settop(L, 2);
  return 1;
}

// ffi.gc(cdata, finalizer), its arguments checked by the runtime as given.
// Upvalues: the runner, the runtime's ffi.gc.
int protectedFfiGc(lua_State* L) {
  const int given = lua_gettop(L) < 2 ? lua_gettop(L) : 2;
  lua_settop(L, given);
  lua_pushvalue(L, lua_upvalueindex(kOriginal));
  lua_insert(L, 1);
  if (given == 2) {
    pushProtected(L, 3, lua_upvalueindex(kRunner));
    lua_replace(L, 3);
  }
  callOriginal(L, given);
  return 1;
}

// ffi.metatype(ctype, metatable): the table's "__gc" entry is protected in
// place. Upvalues: the runner, the runtime's ffi.metatype.
int protectedFfiMetatype(lua_State* L) {
  lua_settop(L, 2);
  if (lua_istable(L, 2)) {
    lua_getfield(L, 2, "__gc");
    if (!lua_isnil(L, -1)) {
      pushProtected(L, 3, lua_upvalueindex(kRunner));
      lua_setfield(L, 2, "__gc");
    }
    lua_settop(L, 2);
  }
  lua_pushvalue(L, lua_upvalueindex(kOriginal));
  lua_insert(L, 1);
  callOriginal(L, 2);
  return 1;
}

// Replaces table[name] (the table at `tableIndex`) with `replacement`, closed
// over the runner and the original.
void replaceField(lua_State* L, int tableIndex, const char* name, lua_CFunction replacement, int runner) {
  lua_pushvalue(L, runner);
  lua_getfield(L, tableIndex, name);
  lua_pushcclosure(L, replacement, 2);
  lua_setfield(L, tableIndex, name);
}

}  // namespace

void protectScriptFinalizers(lua_State* L, int runnerIndex) {
  const int top = lua_gettop(L);
  const int runner = runnerIndex > 0 ? runnerIndex : top + runnerIndex + 1;

  lua_pushvalue(L, runner);
  lua_getglobal(L, "newproxy");
  lua_pushvalue(L, runner);
  lua_pushcclosure(L, frontNewIndex, 1);
  lua_pushcclosure(L, protectedNewproxy, 3);
  lua_setglobal(L, "newproxy");

  lua_getglobal(L, "require");
  lua_pushstring(L, "ffi");
  if (lua_pcall(L, 1, 1, 0) == 0 && lua_istable(L, -1)) {
    const int ffi = lua_gettop(L);
    replaceField(L, ffi, "gc", protectedFfiGc, runner);
    replaceField(L, ffi, "metatype", protectedFfiMetatype, runner);
  }
  lua_settop(L, top);
}

}  // namespace gx
