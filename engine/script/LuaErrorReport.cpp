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

}  // namespace

int luaErrorWithTraceback(lua_State* L) {
  std::string text;
  if (const char* message = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr) {
    text = message;
  } else {
    text = std::string("(error object is a ") + luaL_typename(L, 1) + " value)";
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (!namesAPlace(text.c_str())) text = nearestScriptLine(L) + text;
  luaL_traceback(L, L, text.c_str(), 1);
  return 1;
}

void logScriptError(lua_State* L, int index) {
  const char* text = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
  CCLog("script error: %s", text ? text : luaL_typename(L, index));
}

}  // namespace gx
