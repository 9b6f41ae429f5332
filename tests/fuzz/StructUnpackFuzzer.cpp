// Fuzz target: the "struct" script module's unpacker in a Lua state. The
// input is a format, a zero byte, then the data; unpack and size must
// return or raise a script error.
#include <cstdint>
#include <cstring>

#include <lua.hpp>

#include "Classes/third_party/struct/StructModule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* const L = [] {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    luaopen_struct(state);
    lua_pop(state, 1);
    return state;
  }();
  const char* bytes = reinterpret_cast<const char*>(data);
  const void* zero = std::memchr(bytes, 0, size);
  const size_t formatLength = zero ? static_cast<const char*>(zero) - bytes : size;
  const size_t dataStart = zero ? formatLength + 1 : size;
  const int top = lua_gettop(L);
  lua_getglobal(L, "struct");
  lua_getfield(L, -1, "unpack");
  lua_pushlstring(L, bytes, formatLength);
  lua_pushlstring(L, bytes + dataStart, size - dataStart);
  lua_pcall(L, 2, LUA_MULTRET, 0);
  lua_settop(L, top);
  lua_getglobal(L, "struct");
  lua_getfield(L, -1, "size");
  lua_pushlstring(L, bytes, formatLength);
  lua_pcall(L, 1, LUA_MULTRET, 0);
  lua_settop(L, top);
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}
