/*
 * Converts between Lua values and packed binary strings, driven by a format string that a
 * StructFormat hands out one item at a time. The three script functions share one loop: fetch an
 * item, ask for the padding that belongs before it at the running offset, handle it, then advance
 * the offset by its size. The loop stops when next() returns false, which can also mean a
 * malformed format, so error() is checked after it. Errors leave through Lua's argument errors,
 * which do not return to the caller.
 */
#include "Classes/third_party/struct/StructModule.h"

#include <cstdint>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Classes/third_party/struct/StructFormat.h"

namespace gx {

namespace {

using Item = StructFormat::Item;
using Kind = StructFormat::Kind;

// Raises the format's error as a script error naming the format argument.
int formatError(lua_State* L, const StructFormat& format) {
  return luaL_argerror(L, 1, format.error());
}

void addPadding(luaL_Buffer* buffer, size_t count) {
  for (size_t i = 0; i < count; ++i) luaL_addchar(buffer, '\0');
}

// Writes the low `size` bytes of bits in the format's byte order.
void addBytes(luaL_Buffer* buffer, uint64_t bits, size_t size, bool littleEndian) {
  for (size_t i = 0; i < size; ++i) {
    // The shift selects which byte of the value goes out next: 0x1234 in two bytes becomes 34 12
    // in little-endian order and 12 34 in big-endian order.
    const size_t shift = 8 * (littleEndian ? i : size - 1 - i);
    luaL_addchar(buffer, static_cast<char>((bits >> shift) & 0xff));
  }
}

uint64_t readBytes(const char* data, size_t size, bool littleEndian) {
  uint64_t bits = 0;
  for (size_t i = 0; i < size; ++i) {
    const size_t shift = 8 * (littleEndian ? i : size - 1 - i);
    // The cast to unsigned char comes first because plain char may be signed, and a byte such as
    // 0xff would then widen to all ones and overwrite the other bytes.
    bits |= static_cast<uint64_t>(static_cast<unsigned char>(data[i])) << shift;
  }
  return bits;
}

// A number's two's-complement bits. Numbers no 64-bit integer holds (and
// NaN) are refused instead of being converted with undefined results.
uint64_t integerBits(lua_State* L, int arg) {
  const lua_Number value = luaL_checknumber(L, arg);
  // The range test is written as a negation so that NaN, which fails both comparisons, lands in
  // the error. Both limits, -2^63 and 2^64, are exact doubles, and the upper one is excluded.
  if (!(value >= -9223372036854775808.0 && value < 18446744073709551616.0)) {
    luaL_argerror(L, arg, "number out of integer range");
  }
  // Negative values pass through int64_t because converting them straight to an unsigned type is
  // undefined. The caller keeps the low bytes only, so -1 in two bytes is ff ff and 300 in one
  // byte is 44.
  if (value < 0) return static_cast<uint64_t>(static_cast<int64_t>(value));
  return static_cast<uint64_t>(value);
}

int pack(lua_State* L) {
  size_t formatLength = 0;
  const char* text = luaL_checklstring(L, 1, &formatLength);
  StructFormat format(text, formatLength);
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  size_t total = 0;
  int arg = 2;
  Item item;
  while (format.next(&item)) {
    size_t padding = 0;
    if (!format.paddingBefore(item, total, &padding)) return formatError(L, format);
    addPadding(&buffer, padding);
    total += padding;
    switch (item.kind) {
      // A padding item takes no script argument, so arg stays where it is.
      case Kind::Padding:
        luaL_addchar(&buffer, '\0');
        break;
      case Kind::Integer:
        addBytes(&buffer, integerBits(L, arg++), item.size, format.littleEndian());
        break;
      case Kind::Float: {
        const float value = static_cast<float>(luaL_checknumber(L, arg++));
        uint32_t bits = 0;
        // Copying the bits into an integer lets addBytes apply the byte order without caring about
        // the host's: 1.0 is 0x3f800000, written as 00 00 80 3f in little-endian order.
        std::memcpy(&bits, &value, sizeof(bits));
        addBytes(&buffer, bits, sizeof(bits), format.littleEndian());
        break;
      }
      case Kind::Double: {
        const double value = luaL_checknumber(L, arg++);
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        addBytes(&buffer, bits, sizeof(bits), format.littleEndian());
        break;
      }
      case Kind::Chars: {
        size_t length = 0;
        const char* s = luaL_checklstring(L, arg, &length);
        // A size of 0 means the whole string. Storing the real length in the item keeps the offset
        // right when it is added to total below. No length is written, so a reader needs it from
        // an earlier item.
        if (item.size == 0) item.size = length;
        luaL_argcheck(L, length >= item.size, arg, "string too short");
        luaL_addlstring(&buffer, s, item.size);
        ++arg;
        break;
      }
      case Kind::String: {
        size_t length = 0;
        const char* s = luaL_checklstring(L, arg, &length);
        // A zero inside would end the string early when it is read back.
        luaL_argcheck(L, std::memchr(s, '\0', length) == nullptr, arg, "string contains zeros");
        // Lua keeps a zero after the last byte of its strings, so reading length + 1 bytes stays
        // in bounds; "abc" adds four bytes.
        luaL_addlstring(&buffer, s, length + 1);  // with its terminating zero
        item.size = length + 1;
        ++arg;
        break;
      }
    }
    total += item.size;
  }
  if (format.error()) return formatError(L, format);
  luaL_pushresult(&buffer);
  return 1;
}

int unpack(lua_State* L) {
  size_t formatLength = 0;
  const char* text = luaL_checklstring(L, 1, &formatLength);
  size_t dataLength = 0;
  const char* data = luaL_checklstring(L, 2, &dataLength);
  const lua_Number start = luaL_optnumber(L, 3, 1);
  // The check is made on the floating-point number, before the cast, so huge values and NaN never
  // reach it. A start just past the last byte is allowed.
  luaL_argcheck(L, start >= 1 && start <= static_cast<lua_Number>(dataLength) + 1, 3,
                "initial position out of string");
  size_t pos = static_cast<size_t>(start) - 1;

  StructFormat format(text, formatLength);
  int results = 0;
  Item item;
  while (format.next(&item)) {
    size_t padding = 0;
    if (!format.paddingBefore(item, pos, &padding)) return formatError(L, format);
    pos += padding;
    // One slot is for this item's value and one for the final position pushed after the loop.
    luaL_checkstack(L, 2, "too many results");
    if (item.kind == Kind::Chars && item.size == 0) {
      // "c0": the previous value read is the length.
      luaL_argcheck(L, results > 0 && lua_type(L, -1) == LUA_TNUMBER, 1,
                    "format 'c0' needs a previous size");
      // The length is read but not popped, so it remains a result of its own. A one-byte integer
      // followed by "c0" over the bytes 3, 'a', 'b', 'c' returns 3, "abc" and the position 5.
      const lua_Number length = lua_tonumber(L, -1);
      luaL_argcheck(L, length >= 0 && length <= static_cast<lua_Number>(dataLength),
                    2, "data string too short");
      item.size = static_cast<size_t>(length);
    } else if (item.kind == Kind::String) {
      // Padding may have moved pos past the end of the data, where dataLength - pos would wrap
      // around.
      const void* zero = pos <= dataLength ? std::memchr(data + pos, '\0', dataLength - pos)
                                           : nullptr;
      luaL_argcheck(L, zero != nullptr, 2, "unfinished string in data");
      item.size = static_cast<size_t>(static_cast<const char*>(zero) - (data + pos)) + 1;
    }
    // Testing pos first keeps the subtraction from wrapping, and subtracting instead of adding pos
    // and size avoids an overflow.
    luaL_argcheck(L, pos <= dataLength && item.size <= dataLength - pos, 2,
                  "data string too short");
    const char* at = data + pos;
    switch (item.kind) {
      case Kind::Padding:
        break;
      case Kind::Integer: {
        uint64_t bits = readBytes(at, item.size, format.littleEndian());
        if (item.isSigned) {
          const bool negative = (bits >> (8 * item.size - 1)) != 0;
          // Fills the bits above the item with ones: the single byte 0xfe becomes 0xff...fe, which
          // is -2. Eight-byte items have nothing to fill, and a shift by 64 would be undefined.
          if (negative && item.size < 8) bits |= ~uint64_t{0} << (8 * item.size);
          lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(bits)));
        } else {
          lua_pushnumber(L, static_cast<lua_Number>(bits));
        }
        ++results;
        break;
      }
      case Kind::Float: {
        const uint32_t bits = static_cast<uint32_t>(readBytes(at, 4, format.littleEndian()));
        float value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        lua_pushnumber(L, value);
        ++results;
        break;
      }
      case Kind::Double: {
        const uint64_t bits = readBytes(at, 8, format.littleEndian());
        double value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        lua_pushnumber(L, value);
        ++results;
        break;
      }
      case Kind::Chars:
        lua_pushlstring(L, at, item.size);
        ++results;
        break;
      case Kind::String:
        // The value leaves out the terminating zero, but item.size still counts it, so pos moves
        // past it.
        lua_pushlstring(L, at, item.size - 1);
        ++results;
        break;
    }
    pos += item.size;
  }
  if (format.error()) return formatError(L, format);
  // Turns the zero-based offset into a one-based position, which a script can pass as the start of
  // its next call.
  lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
  return results + 1;
}

int size(lua_State* L) {
  size_t formatLength = 0;
  const char* text = luaL_checklstring(L, 1, &formatLength);
  StructFormat format(text, formatLength);
  size_t total = 0;
  Item item;
  while (format.next(&item)) {
    size_t padding = 0;
    if (!format.paddingBefore(item, total, &padding)) return formatError(L, format);
    // These items take their length from the data or the arguments, so the format alone cannot
    // give a total.
    const bool variable = item.kind == Kind::String || (item.kind == Kind::Chars && item.size == 0);
    luaL_argcheck(L, !variable, 1, "options 's' and 'c0' have no fixed size");
    total += padding + item.size;
  }
  if (format.error()) return formatError(L, format);
  lua_pushnumber(L, static_cast<lua_Number>(total));
  return 1;
}

const luaL_Reg kFunctions[] = {
    {"pack", pack},
    {"unpack", unpack},
    {"size", size},
    {nullptr, nullptr},
};

}  // namespace

}  // namespace gx

extern "C" int luaopen_struct(lua_State* L) {
  luaL_register(L, "struct", gx::kFunctions);
  return 1;
}
