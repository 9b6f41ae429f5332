#pragma once

struct lua_State;

/// Opens the "struct" script module (binary packing for the network
/// protocol) as the global table "struct" and leaves it on the stack:
///   struct.pack(format, ...)         -> the packed bytes
///   struct.unpack(format, data [, i]) -> the values read from data starting
///                                        at position i (default 1), then the
///                                        position after the last byte read
///   struct.size(format)              -> bytes the format packs to; formats
///                                        with "s" or "c0" have no fixed size
/// The format language is described in StructFormat.h. Malformed formats,
/// missing arguments, short data and numbers that no integer can hold raise
/// script errors. Returns 1.
extern "C" int luaopen_struct(lua_State* L);
