/*
 * Uploads numbers from a Lua argument as a shader uniform, and releases shader caches for scripts.
 * The argument is checked in full before any C++ buffer exists, because a Lua error may jump out
 * without running destructors.
 */
#include "engine/extensions/glprogram/GLProgramScriptSupport.h"

#include <vector>

#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/script/LuaBindingSupport.h"

namespace gx {

namespace {

// The callers rely on this not returning: they carry on without a return of their own.
int raiseShortValues(lua_State* L, int index, const char* function) {
  tolua_Error err{};
  err.index = index;
  err.array = 0;
  err.type = "table of count x components numbers";
  return raiseArgumentError(L, function, &err);
}

}  // namespace

float setUniformFloatsFromScript(lua_State* L, CCGLProgram* program, GLint location, int index, unsigned int count,
                                 int components, const char* function) {
  const size_t needed = static_cast<size_t>(count) * static_cast<size_t>(components);
  if (lua_type(L, index) == LUA_TNUMBER) {
    // A lone number can fill only one value, so it is refused for larger counts. It sets the first
    // component and the rest stay zero: 0.5 for three components uploads (0.5, 0, 0).
    if (count > 1) raiseShortValues(L, index, function);
  } else {
    // Two values of three components need 6 entries, so a table of 5 is refused.
    if (lua_objlen(L, index) < needed) raiseShortValues(L, index, function);
    for (size_t i = 1; i <= needed; ++i) {
      lua_rawgeti(L, index, static_cast<int>(i));
      // Testing the type itself refuses numeric strings, which lua_isnumber would accept.
      const bool number = lua_type(L, -1) == LUA_TNUMBER;
      lua_pop(L, 1);
      if (!number) raiseShortValues(L, index, function);
    }
  }
  // A count of zero still gets room for one value, so values[0] can be returned.
  std::vector<GLfloat> values(needed > 0 ? needed : static_cast<size_t>(components), 0.0f);
  if (lua_type(L, index) == LUA_TNUMBER) {
    values[0] = static_cast<GLfloat>(lua_tonumber(L, index));
  } else {
    for (size_t i = 1; i <= needed; ++i) {
      lua_rawgeti(L, index, static_cast<int>(i));
      values[i - 1] = static_cast<GLfloat>(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
    // With nothing to upload, the first entry is read only for the return value.
    if (needed == 0) {
      lua_rawgeti(L, index, 1);
      if (lua_type(L, -1) == LUA_TNUMBER) values[0] = static_cast<GLfloat>(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
  }
  switch (components) {
    case 2:
      program->setUniformLocationWith2fv(location, values.data(), count);
      break;
    case 3:
      program->setUniformLocationWith3fv(location, values.data(), count);
      break;
    case 4:
      program->setUniformLocationWith4fv(location, values.data(), count);
      break;
    // Component counts other than 2, 3 and 4 are taken as 4x4 matrices, which hold 16 floats each.
    default:
      program->setUniformLocationWithMatrix4fv(location, values.data(), count);
      break;
  }
  return values[0];
}

void deleteScriptShaderCache(CCShaderCache* cache) {
  if (cache == CCShaderCache::sharedShaderCache()) {
    // The refusal is left as a pending assert and the shared cache keeps its reference.
    setPendingScriptAssert("the shared shader cache cannot be deleted");
    return;
  }
  cache->release();
}

}  // namespace gx
