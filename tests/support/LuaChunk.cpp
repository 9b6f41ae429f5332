/*
 * Runs Lua snippets and checks their error texts. expectRefused passes each call to runLuaChunk,
 * which strips the position through withoutPosition, so the expected texts need no chunk name or
 * line.
 */
#include "support/LuaChunk.h"

#include <gtest/gtest.h>

#include <cctype>

#include <lua.hpp>

namespace gx::test {

std::string runLuaChunk(lua_State* L, const std::string& code) {
  const int top = lua_gettop(L);
  if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 0, 0) == 0) return "";
  // Null for an error object such as a table or nil. The text is copied before lua_settop pops the
  // value that owns it.
  const char* text = lua_tostring(L, -1);
  std::string message = text ? text : "<error object is not a string>";
  lua_settop(L, top);
  return withoutPosition(message);
}

std::string withoutPosition(const std::string& message) {
  // "chunk:line: " is a colon, digits, a colon and a space, all on the first line.
  const size_t end = message.find('\n');
  // A colon inside the chunk name is skipped because no digits and ": " follow it: [string
  // "a:b"]:1: boom gives boom.
  for (size_t colon = message.find(':'); colon < end && colon != std::string::npos;
       colon = message.find(':', colon + 1)) {
    size_t digits = colon + 1;
    while (digits < message.size() && std::isdigit(static_cast<unsigned char>(message[digits]))) ++digits;
    if (digits > colon + 1 && message.compare(digits, 2, ": ") == 0) return message.substr(digits + 2);
  }
  return message;
}

void expectRefused(lua_State* L, const std::vector<RefusedArgument>& cases) {
  for (const RefusedArgument& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string expected = std::string("error in function '") + c.function + "'.\n     argument #" +
                                 std::to_string(c.argument) + " is '" + c.found + "'; '" + c.expected + "' expected.\n";
    EXPECT_EQ(runLuaChunk(L, c.call), expected);
  }
}

}  // namespace gx::test
