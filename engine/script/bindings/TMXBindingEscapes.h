#pragma once

// The two tile-map bindings whose script form cannot reach the native as it
// stands: a layer's tile storage cannot come from a script number, and the
// map info's element start reads a null-terminated list of attribute names
// and values where a script gives one text.

struct lua_State;

namespace gx {

class CCTMXMapInfo;

/// `setTiles` from a script: refused with a script error, since no number
/// can be storage that the layer may keep, read and write.
int refuseScriptTiles(lua_State* L, const char* function);

/// `startElement` from a script: hands the map info the attribute list
/// {text, "", null} built here (no list for a nil text) and returns the text.
const char* startElementWithText(CCTMXMapInfo* info, void* context, const char* name, const char* text);

}  // namespace gx
