#pragma once

struct lua_State;

namespace gx::test {

/// Gives the scripts on `L` the framebuffer of the offscreen context:
///   clear_screen()    the framebuffer cleared to opaque black
///   read_pixel(x, y)  r, g, b, a of one pixel (origin bottom-left)
///   gl_error()        the oldest GL error since the last ask (0 for none),
///                     as gl::getError gives it in every build type; for
///                     scripts that provoke errors on purpose, which must
///                     leave none behind
void registerLuaPixels(lua_State* L);

}  // namespace gx::test
