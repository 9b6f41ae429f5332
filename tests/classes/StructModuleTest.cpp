// The "struct" script module, driven from Lua on a real LuaJIT state and
// checked against bytes worked out by hand.
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Classes/third_party/struct/StructModule.h"
#include "support/LuaChunk.h"

namespace gx {
namespace {

using namespace std::string_literals;

// Every test gets its own Lua state, so globals such as result do not carry over from one test to
// the next.
class StructModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    // Called directly as a C function, so its one result lands on this stack and has to be popped.
    // The chunks reach the module through the global name struct.
    ASSERT_EQ(luaopen_struct(L), 1);
    lua_pop(L, 1);
  }
  void TearDown() override { lua_close(L); }

  // Runs a chunk; returns "" on success or the error message without its position.
  std::string run(const std::string& code) { return test::runLuaChunk(L, code); }

  // Evaluates an expression that yields a string.
  std::string bytes(const std::string& expression) {
    // run hands back only an error text, so the value travels through a global. A failed chunk is
    // reported here with its expression, and the lookup below still goes ahead.
    EXPECT_EQ(run("result = " + expression), "") << expression;
    lua_getglobal(L, "result");
    size_t length = 0;
    // Packed data contains zero bytes, so the length has to come from Lua; treating s as a C
    // string would cut "\x01\0\0\0" to one byte.
    const char* s = lua_tolstring(L, -1, &length);
    // Copied before the pop, since Lua guarantees the pointer only while the string is still on
    // the stack.
    std::string value = s ? std::string(s, length) : "<not a string>";
    lua_pop(L, 1);
    return value;
  }

  lua_State* L = nullptr;
};

TEST_F(StructModuleTest, PackWritesTheExpectedBytes) {
  // The s suffix keeps embedded zeros in the expected text. With '<!4 b i' the int must start at a
  // multiple of 4, so three zeros follow the first byte. '!2' caps the alignment at 2, which puts
  // the int at offset 2 and the double at 6. In the '>!8 b c2 s f' case "\x01" and "abc" are
  // separate literals because a hex escape would swallow the letters after it; the five bytes up
  // to the string's zero are padded to 8 before the float.
  const struct {
    const char* expression;
    std::string expected;
  } cases[] = {
      {"struct.pack('<i', 1)", "\x01\0\0\0"s},
      {"struct.pack('>i', 1)", "\0\0\0\x01"s},
      {"struct.pack('<h', -2)", "\xfe\xff"s},
      {"struct.pack('>H', 0xABCD)", "\xab\xcd"s},
      {"struct.pack('bB', -1, 255)", "\xff\xff"s},
      {"struct.pack('>i3', 0x010203)", "\x01\x02\x03"s},
      {"struct.pack('<I3', 0x01020304)", "\x04\x03\x02"s},
      {"struct.pack('<I8', 2^53 + 2)", "\x02\0\0\0\0\0\x20\0"s},
      {"struct.pack('>L', 2^63)", "\x80\0\0\0\0\0\0\0"s},
      {"struct.pack('>l', -2)", "\xff\xff\xff\xff\xff\xff\xff\xfe"s},
      {"struct.pack('<f', 1.5)", "\0\0\xc0\x3f"s},
      {"struct.pack('>d', -2)", "\xc0\0\0\0\0\0\0\0"s},
      {"struct.pack('s', 'ab')", "ab\0"s},
      {"struct.pack('s', '')", "\0"s},
      {"struct.pack('c3', 'abcdef')", "abc"s},
      {"struct.pack('c', 'q')", "q"s},
      {"struct.pack('>I2 c0', 3, 'xyz')", "\0\x03xyz"s},
      {"struct.pack('<bxh', 1, 2)", "\x01\0\x02\0"s},
      {"struct.pack('<!4 b i', 1, 2)", "\x01\0\0\0\x02\0\0\0"s},
      {"struct.pack('<!2 b i d', 1, 2, 0)", "\x01\0\x02\0\0\0"s + std::string(8, '\0')},
      {"struct.pack('<! b d', 1, 0)", "\x01"s + std::string(15, '\0')},
      {"struct.pack('<!4 b c1 h', 1, 'z', 5)", "\x01z\x05\0"s},
      {"struct.pack('>!8 b c2 s f', 1, 'ab', 'c', 1.5)", "\x01" "abc\0\0\0\0\x3f\xc0\0\0"s},
      {"struct.pack('<i >i =b', 1, 1, 7)", "\x01\0\0\0\0\0\0\x01\x07"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bytes(c.expression), c.expected) << c.expression;
  }
}

// The last value returned is the 1-based position of the next unread byte. '<hIs' reads 2 + 4 + 3
// bytes, counting the string's zero, so n is 1 + 9 = 10.
TEST_F(StructModuleTest, UnpackReadsValuesAndTheNextPosition) {
  // In the raw string the escapes reach Lua unchanged, where they are decimal: '\254\255' is
  // 0xFFFE, or -2 as a signed short. 0.25 is exact even as a 4-byte float, while 1/3 comes back
  // equal only because it is packed as a double.
  EXPECT_EQ(run(R"(
    local a, b, c, n = struct.unpack('<hIs', '\254\255\1\0\0\0hi\0')
    assert(a == -2 and b == 1 and c == 'hi' and n == 10, 'mixed')

    local v, n = struct.unpack('>H', 'xx\1\2', 3)
    assert(v == 258 and n == 5, 'initial position')

    local len, s, n = struct.unpack('>I2 c0', '\0\3xyzq')
    assert(len == 3 and s == 'xyz' and n == 6, 'length-prefixed string')

    assert(struct.unpack('<i3', '\255\255\255') == -1, 'sign extension')
    assert(struct.unpack('<I3', '\255\255\255') == 16777215, 'unsigned')
    assert(struct.unpack('<I8', ('\0'):rep(7) .. '\128') == 2^63, 'top bit unsigned')
    assert(struct.unpack('<i8', ('\255'):rep(8)) == -1, 'eight bytes signed')
    assert(struct.unpack('>b', '\128') == -128, 'signed byte')

    local b, i, n = struct.unpack('<!4 b i', struct.pack('<!4 b i', -5, 70000))
    assert(b == -5 and i == 70000 and n == 9, 'alignment')

    local f, d = struct.unpack('>fd', struct.pack('>fd', 0.25, 1/3))
    assert(f == 0.25 and d == 1/3, 'floats')

    local c, n = struct.unpack('xc2', '_ab')
    assert(c == 'ab' and n == 4, 'padding and chars')
    assert(select('#', struct.unpack('', 'abc')) == 1, 'empty format')
  )"),
            "");
}

// 'bhi' has no '!', so nothing is padded: 1 + 2 + 4 = 7. '!8 b d' is 1 + 7 padding + 8 = 16. 'i2
// i8 l' gives 18 only where a native long has 8 bytes.
TEST_F(StructModuleTest, SizeCountsPaddingAndAlignment) {
  EXPECT_EQ(run(R"(
    assert(struct.size('bhi') == 7)
    assert(struct.size('<!4 b i') == 8)
    assert(struct.size('c5 d x') == 14)
    assert(struct.size('!8 b d') == 16)
    assert(struct.size('i2 i8 l') == 18)
    assert(struct.size('') == 0)
  )"),
            "");
}

TEST_F(StructModuleTest, MisuseRaisesScriptErrors) {
  // This one message is compared in full, argument number included; the table below looks for a
  // fragment of each message.
  EXPECT_EQ(run("struct.pack('z', 1)"),
            "bad argument #1 to 'pack' "
            "(invalid format option 'z')");
  // 4096 is subtracted from -2^63 because doubles of that size are 2048 apart, so subtracting 1
  // would round back to a value in range. '\\0' is doubled so that Lua, not C++, reads the escape.
  // 'B c0' on '\5ab' asks for five bytes when two remain, and 'c1 c0' fails because c1 yields a
  // string, not a length.
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"struct.pack('i9', 1)", "integer size out of limits [1,8]"},
      {"struct.pack('i0', 1)", "integer size out of limits [1,8]"},
      {"struct.size('<!4 i3')", "alignment must be a power of 2"},
      {"struct.pack('c99999999999', 'x')", "size in format too large"},
      {"struct.pack('c5', 'ab')", "string too short"},
      {"struct.pack('i')", "number expected, got no value"},
      {"struct.pack('s', {})", "string expected, got table"},
      {"struct.pack('s', 'a\\0b')", "bad argument #2 to 'pack' (string contains zeros)"},
      {"struct.pack('i', 2^64)", "number out of integer range"},
      {"struct.pack('i', -2^63 - 4096)", "number out of integer range"},
      {"struct.pack('I', 0/0)", "number out of integer range"},
      {"struct.unpack('i', 'ab')", "data string too short"},
      {"struct.unpack('bi2', 'abc', 2)", "data string too short"},
      {"struct.unpack('s', 'ab')", "unfinished string in data"},
      {"struct.unpack('c0', 'ab')", "format 'c0' needs a previous size"},
      {"struct.unpack('c1 c0', 'ab')", "format 'c0' needs a previous size"},
      {"struct.unpack('B c0', '\\5ab')", "data string too short"},
      {"struct.unpack('b', 'a', 3)", "initial position out of string"},
      {"struct.unpack('b', 'a', 0)", "initial position out of string"},
      {"struct.size('s')", "no fixed size"},
      {"struct.size('c0')", "no fixed size"},
  };
  for (const auto& c : cases) {
    // A chunk that wrongly succeeds returns "", which contains none of the messages and so fails
    // as well. The second run happens only on failure, to show what came back.
    EXPECT_NE(run(c.code).find(c.message), std::string::npos)
        << c.code << " gave: " << run(c.code);
  }
}

}  // namespace
}  // namespace gx
