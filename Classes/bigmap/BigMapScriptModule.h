#pragma once

struct lua_State;

namespace gx {

/// Registers the global function MT_loadFileDataToCCString, the record class
/// MapDefineArgs (collected; `new`, `new_local`, `.call` and its eight fields)
/// and the class BigMapLayer (script base CCLayer, values pushed by
/// reference id, never collected). Generated from Classes/bigmap/tables.
/// Returns 1.
int registerBigMapScriptModule(lua_State* L);

/// registerBigMapScriptModule for the native module registry; returns 1.
int openBigMapScriptModule(lua_State* L);

}  // namespace gx
