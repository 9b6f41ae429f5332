#pragma once

struct lua_State;

namespace gx {

/// Registers the script class CCRichText (script base CCNode, never
/// collected: values are pushed by reference id and die with the label)
/// and its cast variable __CCControl__. Generated from
/// engine/extensions/richtext/tables. Returns 1.
int registerRichTextScriptModule(lua_State* L);

/// registerRichTextScriptModule for the native module registry; returns 1.
int openRichTextScriptModule(lua_State* L);

}  // namespace gx
