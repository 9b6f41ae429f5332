// GX_vcdiff_encode and GX_vcdiff_decode called from Lua in a real LuaJIT
// state: round trips of binary strings, the checksum flag, and the exact
// script errors for bad deltas and bad arguments.
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Classes/vcdiff/VcdiffScriptFunctions.h"
#include "support/LuaChunk.h"

namespace gx {
namespace {

const char* const kDecodingError = "vcdiff decoding fail: not a well-formed sequence of instructions";

class VcdiffScriptFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    registerVcdiffFunctions(L);
  }
  void TearDown() override { lua_close(L); }

  // Runs a chunk; returns "" on success or the error message without its position.
  std::string run(const char* code) { return test::runLuaChunk(L, code); }

  lua_State* L = nullptr;
};

TEST_F(VcdiffScriptFunctionsTest, RoundTripsBinaryStringsWithAndWithoutChecksum) {
  ASSERT_EQ(run(R"(
    local parts = {}
    for i = 0, 4000 do parts[#parts + 1] = string.char(i % 256, (i * 7) % 256) end
    local dictionary = table.concat(parts)
    local target = dictionary:sub(1, 3000) .. "\0new\0" .. dictionary:sub(2000)
    local plain = GX_vcdiff_encode(dictionary, target)
    local checked = GX_vcdiff_encode(dictionary, target, true)
    assert(plain:sub(1, 5) == "\214\195\196\0\0", "standard header")
    assert(checked:sub(1, 5) == "\214\195\196S\0", "extended header")
    assert(#plain < 100, "delta of a similar target is small: " .. #plain)
    assert(GX_vcdiff_decode(dictionary, plain) == target, "plain round trip")
    assert(GX_vcdiff_decode(dictionary, checked) == target, "checked round trip")
    assert(GX_vcdiff_decode("", GX_vcdiff_encode("", "")) == "", "empty round trip")
    -- A false third argument is the standard format too.
    assert(GX_vcdiff_encode(dictionary, target, false) == plain, "false flag")
  )"), "");
}

TEST_F(VcdiffScriptFunctionsTest, BadDeltasRaiseTheDecodingError) {
  // d is a dictionary long enough for the encoder to copy from it.
  const char* const chunks[] = {
      "GX_vcdiff_decode(d, 'not a delta')",
      "GX_vcdiff_decode(d, GX_vcdiff_encode(d, d .. '!'):sub(1, -2))",
      "GX_vcdiff_decode(d:sub(2), GX_vcdiff_encode(d, d))",
      "GX_vcdiff_decode(d:upper(), GX_vcdiff_encode(d, d, true))",
  };
  for (const char* chunk : chunks) {
    testing::internal::CaptureStdout();
    const std::string caught = run((std::string("local d = ('dictionary'):rep(9)\n"
                                                "local ok, e = pcall(function() ") +
                                    chunk +
                                    " end); assert(not ok); error(e, 0)")
                                       .c_str());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(caught, kDecodingError) << chunk;
    EXPECT_EQ(log.rfind("GX: vcdiff: cannot decode a delta of ", 0), 0u) << log;
  }
}

TEST_F(VcdiffScriptFunctionsTest, ATargetNoDecoderAcceptsRaisesTheEncodingError) {
  testing::internal::CaptureStdout();
  const std::string caught = run(
      "local ok, e = pcall(GX_vcdiff_encode, 'dictionary', ('a'):rep(64 * 2^20 + 1))\n"
      "assert(not ok); error(e, 0)");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(caught, "vcdiff encoding fail");
  EXPECT_EQ(log, "GX: vcdiff: cannot encode a target of 67108865 bytes\n");
}

TEST_F(VcdiffScriptFunctionsTest, NonStringArgumentsRaiseTheArgumentError) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"GX_vcdiff_encode({}, 'target')",
       "bad argument #1 to 'GX_vcdiff_encode' (string expected, got table)"},
      {"GX_vcdiff_encode('dictionary')",
       "bad argument #2 to 'GX_vcdiff_encode' (string expected, got no value)"},
      {"GX_vcdiff_decode('dictionary', nil)",
       "bad argument #2 to 'GX_vcdiff_decode' (string expected, got nil)"},
      {"GX_vcdiff_decode(true, 'delta')",
       "bad argument #1 to 'GX_vcdiff_decode' (string expected, got boolean)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.chunk), c.message) << c.chunk;
  }
  // Numbers convert to strings, as for every string argument.
  EXPECT_EQ(run("assert(GX_vcdiff_decode(12, GX_vcdiff_encode(12, 123)) == '123')"), "");
}

}  // namespace
}  // namespace gx
