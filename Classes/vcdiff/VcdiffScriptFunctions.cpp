/*
 * Binds the VCDIFF encoder and decoder to Lua as two global functions. Each binding takes its byte
 * strings from the Lua stack, has a helper run the codec and push the result, and returns 1 for
 * that single value. When the codec fails, the helper logs and returns false, and the binding
 * raises the script error itself.
 */
#include "Classes/vcdiff/VcdiffScriptFunctions.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <string>
#include <string_view>

#include "Classes/vcdiff/VcdiffDecoder.h"
#include "Classes/vcdiff/VcdiffEncoder.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

// The work happens here so that no C++ object is alive when the caller
// raises a script error (which unwinds past its frame).
bool pushEncoding(lua_State* L, std::string_view dictionary, std::string_view target,
                  bool checksum) {
  std::string delta;
  if (!VcdiffEncoder(dictionary).encode(target, checksum, delta)) {
    CCLog("vcdiff: cannot encode a target of %zu bytes", target.size());
    return false;
  }
  lua_pushlstring(L, delta.data(), delta.size());
  return true;
}

bool pushDecoding(lua_State* L, std::string_view dictionary, std::string_view delta) {
  VcdiffDecoder decoder(dictionary);
  std::string target;
  if (!decoder.decode(delta, target)) {
    CCLog("vcdiff: cannot decode a delta of %zu bytes: %s", delta.size(), decoder.error());
    return false;
  }
  lua_pushlstring(L, target.data(), target.size());
  return true;
}

std::string_view checkBytes(lua_State* L, int index) {
  size_t length = 0;
  // Raises an argument error if the value is neither string nor number. The length comes from Lua,
  // so zero bytes inside the data are kept.
  const char* bytes = luaL_checklstring(L, index, &length);
  return {bytes, length};
}

}  // namespace

int GX_vcdiff_encode(lua_State* L) {
  const std::string_view dictionary = checkBytes(L, 1);
  const std::string_view target = checkBytes(L, 2);
  // An absent third argument reads as false, so checksums are off by default.
  if (!pushEncoding(L, dictionary, target, lua_toboolean(L, 3) != 0)) {
    lua_pushliteral(L, "vcdiff encoding fail");
    return lua_error(L);
  }
  return 1;
}

int GX_vcdiff_decode(lua_State* L) {
  const std::string_view dictionary = checkBytes(L, 1);
  const std::string_view delta = checkBytes(L, 2);
  if (!pushDecoding(L, dictionary, delta)) {
    lua_pushliteral(L, "vcdiff decoding fail: not a well-formed sequence of instructions");
    // lua_error does not return; the `return` only satisfies the signature.
    return lua_error(L);
  }
  return 1;
}

void registerVcdiffFunctions(lua_State* L) {
  lua_register(L, "GX_vcdiff_encode", GX_vcdiff_encode);
  lua_register(L, "GX_vcdiff_decode", GX_vcdiff_decode);
}

}  // namespace gx
