#pragma once

struct lua_State;

// Openers of the script modules that come as static libraries from the
// system's packages, built for the Lua 5.1 C API that LuaJIT provides. The
// packages' own headers are not usable here (the socket header includes a
// header that is not shipped, the others pull in the plain Lua 5.1 headers),
// so the openers are declared here. Each takes its module name as its first
// argument and returns 1, the module table on top of the stack.
extern "C" {
/// "socket.core": TCP and UDP sockets, name resolution, select.
int luaopen_socket_core(lua_State* L);
/// "mime.core": base64, quoted-printable and line-wrapping filters.
int luaopen_mime_core(lua_State* L);
/// "iconv": character-set conversion through the C library's iconv.
int luaopen_iconv(lua_State* L);
/// "lfs": directories, file attributes and locks.
int luaopen_lfs(lua_State* L);
/// "zlib": deflate and inflate streams, checksums.
int luaopen_zlib(lua_State* L);
}
