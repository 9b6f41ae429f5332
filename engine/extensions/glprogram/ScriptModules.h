#pragma once

struct lua_State;

namespace gx {

/// Registers the constants of the vertex attributes and built-in uniforms,
/// the class CCGLProgram (base CCObject; `new`, `new_local` and `.call`; the
/// collector gives up the script's reference) and the global function
/// CCGetUniformLocation. Generated from engine/extensions/glprogram/tables.
/// Returns 1.
int registerGLProgramScriptModule(lua_State* L);
/// registerGLProgramScriptModule for the native module registry; returns 1.
int openGLProgramScriptModule(lua_State* L);

/// Registers the class CCShaderCache (base CCObject; `new`, `new_local`,
/// `.call` and `delete`; the collector gives up the script's reference).
/// Generated from engine/extensions/glprogram/tables. Returns 1.
int registerShaderCacheScriptModule(lua_State* L);
/// registerShaderCacheScriptModule for the native module registry; returns 1.
int openShaderCacheScriptModule(lua_State* L);

}  // namespace gx
