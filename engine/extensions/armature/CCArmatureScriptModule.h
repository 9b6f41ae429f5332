#pragma once

struct lua_State;

namespace gx {

/// Registers the script class CCArmature (base CCNode, no constructor, never
/// collected: values are pushed by reference id and die with the armature)
/// and declares CCBone, whose values share those of the node tree. Generated
/// from engine/extensions/armature/tables. Returns 1.
int registerArmatureScriptModule(lua_State* L);

/// registerArmatureScriptModule for the native module registry; returns 1.
int openArmatureScriptModule(lua_State* L);

/// Registers the script class CCArmatureAnimation (no script base, no
/// constructor, never collected; values pushed by reference id). Returns 1.
int registerArmatureAnimationScriptModule(lua_State* L);

/// registerArmatureAnimationScriptModule for the native module registry;
/// returns 1.
int openArmatureAnimationScriptModule(lua_State* L);

}  // namespace gx
