#pragma once

// The script host's reference tables: integer ids by which native code and
// scripts know each other's things. A Lua function handed to the engine
// becomes a handler id; a native object handed to scripts is remembered under
// its object id with the type name of its first push, so that its script
// value can be emptied when the object dies. The tables live in the Lua
// registry under "toluafix_refid_ptr_mapping", "toluafix_refid_type_mapping"
// and "toluafix_refid_function_mapping".
//
// An object's script value, and with it the fields a script stores on it
// (its peer table), lives as long as the object: the fourth table,
// "toluafix_refid_value_anchors", keeps the value of every object pushed by
// reference id, keyed by its address, until the object dies. Values the
// collector owns (marked in the runtime's "tolua_gc" table) are not kept:
// their object dies only when the value is collected, so keeping the value
// would keep the object for ever; they go when no script refers to them, as
// do values of objects pushed without a reference id.
//
// Every operation leaves the Lua stack as it found it, except where a pushed
// value is named.

#include <tolua++.h>

namespace gx {

/// Creates the four empty tables in the registry.
void openRefTables(lua_State* L);

/// Pushes a native object by reference id: nil and -1 when `object` or
/// `scriptId` is null; otherwise, at the object's first push in this state
/// (*scriptId is 0, or an id this state has not recorded because an earlier
/// state set it), sets *scriptId to `refId` and records the id with `object`
/// and `type`; then pushes the object's script value (`tolua_pushusertype`),
/// keeps it while the object lives unless the collector owns it or the
/// object was recorded under another address, and returns 0.
int pushObjectByRefId(lua_State* L, int refId, int* scriptId, void* object, const char* type);

/// Makes the script side forget an object: removes its table entries and the
/// keeping of its value, empties its script value (which then holds a null
/// pointer and no fields) and its views (ObjectViews.h), and drops
/// it from the runtime's cache. 0 on success; -1 for id 0 or a missing type, -2 when the
/// id was never pushed, -3 when the script value is already gone.
int removeObjectByRefId(lua_State* L, int refId);

/// Stops keeping the script value of the object at `address`: called when
/// the collector takes ownership of it (harmless when it is not kept).
void releaseObjectAnchor(lua_State* L, void* address);

/// Stores the function at stack `index` under a new handler id and returns
/// it; 0 (nothing stored) when the value there is not a function. Ids come
/// from one process-wide counter (the first is 1) and are never reused.
int refScriptFunction(lua_State* L, int index, int def);

/// Pushes the function stored under `handlerId`, or nil.
void getScriptFunctionByRefId(lua_State* L, int handlerId);

/// Forgets the function stored under `handlerId` (harmless when none is).
void removeScriptFunctionByRefId(lua_State* L, int handlerId);

/// Argument test for script functions: true when the stack holds `index`
/// and the value there is a function; otherwise fills `err` with the
/// expected type "[not function]" and returns false.
int isScriptFunctionArg(lua_State* L, int index, const char* type, int def, tolua_Error* err);

}  // namespace gx
