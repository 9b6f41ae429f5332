#include "support/LuaPixels.h"

#include <lua.hpp>

#include "engine/rendering/GLCalls.h"
#include "support/GLTestContext.h"

namespace gx::test {
namespace {

int clearScreen(lua_State*) {
  // The depth buffer too: with the director's depth test on, a depth
  // buffer no frame has cleared yet would hide what the test draws.
  gl::clearColor(0, 0, 0, 1);
  gl::clearDepthf(1.0f);
  gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return 0;
}

int readPixelToLua(lua_State* L) {
  const Rgba pixel = readPixel(static_cast<int>(lua_tointeger(L, 1)), static_cast<int>(lua_tointeger(L, 2)));
  for (uint8_t channel : pixel) lua_pushinteger(L, channel);
  return 4;
}

int glErrorToLua(lua_State* L) {
  lua_pushinteger(L, static_cast<lua_Integer>(gl::getError()));
  return 1;
}

}  // namespace

void registerLuaPixels(lua_State* L) {
  lua_register(L, "gl_error", glErrorToLua);
  lua_register(L, "clear_screen", clearScreen);
  lua_register(L, "read_pixel", readPixelToLua);
}

}  // namespace gx::test
