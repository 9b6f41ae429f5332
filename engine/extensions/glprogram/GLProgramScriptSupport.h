#pragma once

#include <GLES2/gl2.h>

struct lua_State;

namespace gx {

class CCGLProgram;
class CCShaderCache;

/// The array uniform setters of scripts: the value at `index` is a table of
/// count x components numbers, or a single number for a count of 1 (the
/// other components 0). Sets them with the native setter for `components`
/// (2, 3, 4, or 16 for matrices) and returns the first value (0 for an
/// empty table). A short table, a non-number entry, or a single number for
/// a count above 1 raises the argument error of `function`.
float setUniformFloatsFromScript(lua_State* L, CCGLProgram* program, GLint location, int index, unsigned int count,
                                 int components, const char* function);

/// Releases a cache that a script made; for the shared cache, a script
/// assertion and nothing else.
void deleteScriptShaderCache(CCShaderCache* cache);

}  // namespace gx
