#include "engine/script/LuaErrorReport.h"

#include <cctype>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

// Whether the first line of an error text begins with a place, such as
// "main.lua:12:" or "[string \"x = \"]:1:".
bool namesAPlace(const char* text) {
  const char* lineEnd = std::strchr(text, '\n');
  const size_t length = lineEnd ? static_cast<size_t>(lineEnd - text) : std::strlen(text);
  for (size_t i = 0; i + 2 < length; ++i) {
    if (text[i] != ':' || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
    size_t j = i + 1;
    while (j < length && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j < length && text[j] == ':') return true;
  }
  return false;
}

// "file:line: " of the innermost running script line, or nothing when no
// script function is on the stack.
std::string nearestScriptLine(lua_State* L) {
  lua_Debug frame;
  for (int level = 1; lua_getstack(L, level, &frame); ++level) {
    if (!lua_getinfo(L, "Sl", &frame) || frame.currentline <= 0) continue;
    return std::string(frame.short_src) + ":" + std::to_string(frame.currentline) + ": ";
  }
  return std::string();
}

// The text of the error value at `index`: a string (or number) whole, each
// NUL byte shown as "\0"; for another value, what its `__tostring` answers,
// called protected, or its type when that answers no string.
std::string errorText(lua_State* L, int index) {
  const int value = index > 0 ? index : lua_gettop(L) + index + 1;
  const int top = lua_gettop(L);
  if (!lua_isstring(L, value) && luaL_getmetafield(L, value, "__tostring")) {
    lua_pushvalue(L, value);
    if (lua_pcall(L, 1, 1, 0) != 0) lua_pushnil(L);
  } else {
    lua_pushvalue(L, value);
  }
  size_t length = 0;
  const char* bytes = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
  std::string text;
  if (!bytes) {
    text = std::string("(error object is a ") + luaL_typename(L, value) + " value)";
  }
  for (size_t i = 0; bytes && i < length; ++i) {
    if (bytes[i] == '\0') {
      text += "\\0";
    } else {
      text += bytes[i];
    }
  }
  lua_settop(L, top);
  return text;
}

}  // namespace

int luaErrorWithTraceback(lua_State* L) {
  std::string text = errorText(L, 1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (!namesAPlace(text.c_str())) text = nearestScriptLine(L) + text;
  luaL_traceback(L, L, text.c_str(), 1);
  return 1;
}

void logScriptError(lua_State* L, int index) { CCLog("script error: %s", errorText(L, index).c_str()); }

}  // namespace gx
