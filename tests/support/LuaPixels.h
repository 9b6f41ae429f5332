#pragma once

struct lua_State;

namespace gx::test {

/// Gives the scripts on `L` the framebuffer of the offscreen context:
///   clear_screen()    the framebuffer cleared to opaque black
///   read_pixel(x, y)  r, g, b, a of one pixel (origin bottom-left)
void registerLuaPixels(lua_State* L);

}  // namespace gx::test
