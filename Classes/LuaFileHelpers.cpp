/*
 * Hands whole files as byte strings to Lua scripts and to C++ callers, reading through the shared
 * file utilities. Both script functions end in one helper that takes the reading member function
 * as a parameter, so they differ only in that reader and in the name check made before a bundle
 * read. A null buffer is the one sign of failure: it becomes nil for a script and a null pointer
 * in C++.
 */
#include "Classes/LuaFileHelpers.h"

#include <memory>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/core/support/FileNames.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

using Reader = unsigned char* (CCFileUtils::*)(const char* name, const char* mode, unsigned long* size);

// Pushes the bytes the reader returns for the path argument, or nil.
int pushFileData(lua_State* L, Reader reader) {
  const char* path = luaL_checklstring(L, 1, nullptr);
  unsigned long size = 0;
  // Owned here so that the buffer is freed even when making the string fails.
  std::unique_ptr<unsigned char[]> data((CCFileUtils::sharedFileUtils()->*reader)(path, "rb", &size));
  if (!data) {
    lua_pushnil(L);
    return 1;
  }
  // The explicit size keeps zero bytes inside the data; a length found by scanning would stop at
  // the first one.
  lua_pushlstring(L, reinterpret_cast<const char*>(data.get()), size);
  return 1;
}

}  // namespace

int MT_loadFileData(lua_State* L) {
  return pushFileData(L, &CCFileUtils::getFileData);
}

int MT_loadFileDataRaw(lua_State* L) {
  const char* name = luaL_checklstring(L, 1, nullptr);
  // Checked before any read, so a refused name never reaches the file utilities.
  if (!isNameInsideFolder(name)) {
    CCLog("MT_loadFileDataRaw: refused \"%s\": only names inside the bundle are read", name);
    lua_pushnil(L);
    return 1;
  }
  return pushFileData(L, &CCFileUtils::getFileDataFromBundle);
}

void registerFileHelpers(lua_State* L) {
  lua_register(L, "MT_loadFileData", MT_loadFileData);
  lua_register(L, "MT_loadFileDataRaw", MT_loadFileDataRaw);
}

CCString* MT_loadFileDataToCCString(const char* path) {
  unsigned long size = 0;
  std::unique_ptr<unsigned char[]> data(CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size));
  if (!data) return nullptr;
  return new CCString(std::string(reinterpret_cast<const char*>(data.get()), size));
}

}  // namespace gx
