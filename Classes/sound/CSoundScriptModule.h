#pragma once

struct lua_State;

namespace gx {

/// Registers the script class CSound (no base, never collected: the script
/// value borrows the single instance) with its functions, and the globals
/// G_All 0, G_Music 1, G_Sound 2, CHANNEL_ALL 0, CHANNEL_MUSIC 1 and
/// CHANNEL_SOUND 2. Generated from Classes/sound/tables. Returns 1.
int registerSoundScriptModule(lua_State* L);

/// registerSoundScriptModule for the native module registry; returns 1.
int openSoundScriptModule(lua_State* L);

}  // namespace gx
