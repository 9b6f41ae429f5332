#pragma once

struct lua_State;

namespace gx {

/// Installs the game's native script modules into a Lua state whose standard
/// libraries are open, once, at launch, before the entry scripts run:
/// - package.preload gets "socket.core" and "mime.core", in that order; they
///   load when a script requires them;
/// - then, in this fixed order: "bit", "struct", "iconv", "lfs", the delta
///   functions GX_vcdiff_encode and GX_vcdiff_decode, "zlib", and the file
///   helpers MT_loadFileData and MT_loadFileDataRaw, the sound class
///   CSound with its channel constants, then the device services LBSFinder,
///   SdkControllerDelegate, PushService, PhotoService and the share classes
///   (the full order, with the steps still to come, is listed in the
///   implementation).
/// Each library module becomes the global of its name and package.loaded of
/// its name, so `require` finds the linked module and never the file system.
/// The stack is left as it was. Returns 1.
int openNativeLuaModules(lua_State* L);

}  // namespace gx
