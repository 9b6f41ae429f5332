#pragma once

struct lua_State;

namespace gx::test {

class TemporaryFolder;

/// Gives the scripts on `L` the fixture makers of the engine's script tests;
/// files go into `folder`, which must outlive the state's use of them:
///   solid_png(name, r, g, b, a)  a 16 x 16 PNG of one colour; returns its
///                       full path
///   rgba_png(name, width, height, bytes)  a PNG of those RGBA rows (top row
///                       first); returns its full path
///   write_file(name, bytes)  a file of those bytes; returns its full path
///   new_touch(id, x, y) a new autoreleased touch at view point (x, y)
///   new_animation()     a new autoreleased CCAnimation of one frame of a
///                       16 x 16 texture, 0.1 s
///   shaky_tiles()       a new autoreleased CCShakyTiles3D (scripts make
///                       further ones from it: its create is a method)
///   drain_pool()        the autorelease pool drained, as after a frame
///   advance(dt)         the director's scheduler stepped by dt seconds
void registerLuaFixtureFunctions(lua_State* L, TemporaryFolder& folder);

}  // namespace gx::test
