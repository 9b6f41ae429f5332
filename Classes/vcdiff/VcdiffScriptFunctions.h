#pragma once

struct lua_State;

namespace gx {

/// Script function GX_vcdiff_encode(dictionary, target[, checksum]): the
/// VCDIFF delta of the target string against the dictionary string; a true
/// third argument adds the target's checksum. Raises "vcdiff encoding fail"
/// when the target cannot be encoded.
int GX_vcdiff_encode(lua_State* L);

/// Script function GX_vcdiff_decode(dictionary, delta): the target string the
/// delta encodes against the dictionary. Raises "vcdiff decoding fail: not a
/// well-formed sequence of instructions" on any delta that does not decode.
int GX_vcdiff_decode(lua_State* L);

/// Sets the globals GX_vcdiff_encode and GX_vcdiff_decode.
void registerVcdiffFunctions(lua_State* L);

}  // namespace gx
