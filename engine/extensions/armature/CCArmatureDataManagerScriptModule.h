#pragma once

struct lua_State;

namespace gx {

/// Registers the script class CCArmatureDataManager (no constructor, never
/// collected: values are pushed by reference id and die with the manager)
/// and declares the record types CCArmatureData, CCAnimationData and
/// CCTextureData, whose values share those of the engine's object tree.
/// Generated from engine/extensions/armature/tables. Returns 1.
int registerArmatureDataManagerScriptModule(lua_State* L);

/// registerArmatureDataManagerScriptModule for the native module registry;
/// returns 1.
int openArmatureDataManagerScriptModule(lua_State* L);

}  // namespace gx
