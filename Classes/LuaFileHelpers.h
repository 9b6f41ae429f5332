#pragma once

struct lua_State;

namespace gx {

class CCString;

/// Script function MT_loadFileData(path): the whole file the path resolves
/// to through the file utilities' search paths, as one string of exact
/// length (any bytes); nil when the file cannot be read. A path that is
/// neither a string nor a number raises the usual argument error.
int MT_loadFileData(lua_State* L);

/// Script function MT_loadFileDataRaw(path): MT_loadFileData with the name
/// resolved in the application bundle alone, without the search paths. A
/// name that leaves the bundle (absolute, or with a ".." part) gives nil
/// and a log line.
int MT_loadFileDataRaw(lua_State* L);

/// Sets the script globals MT_loadFileData and MT_loadFileDataRaw.
void registerFileHelpers(lua_State* L);

/// The file read as MT_loadFileData reads it, in a new CCString holding
/// exactly its bytes; null when the file cannot be read. The string is not
/// autoreleased: its one reference belongs to the caller.
CCString* MT_loadFileDataToCCString(const char* path);

}  // namespace gx
