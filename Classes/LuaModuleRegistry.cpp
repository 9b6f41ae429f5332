#include "Classes/LuaModuleRegistry.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Classes/LuaFileHelpers.h"
#include "Classes/bigmap/BigMapScriptModule.h"
#include "Classes/devices/DeviceScriptModules.h"
#include "Classes/effects/EffectsScriptModule.h"
#include "Classes/sound/CSoundScriptModule.h"
#include "Classes/third_party/LibraryModuleOpeners.h"
#include "Classes/third_party/struct/StructModule.h"
#include "Classes/vcdiff/VcdiffScriptFunctions.h"
#include "engine/extensions/armature/CCArmatureDataManagerScriptModule.h"
#include "engine/extensions/armature/CCArmatureScriptModule.h"
#include "engine/extensions/controls/CCControlScriptModule.h"
#include "engine/extensions/editbox/CCEditBoxScriptModule.h"
#include "engine/extensions/glprogram/ScriptModules.h"
#include "engine/extensions/richtext/CCRichTextScriptModule.h"
#include "engine/extensions/scrollview/CCScrollViewScriptModule.h"

namespace gx {

namespace {

// Calls a library module's opener with its name, as `require` would, and
// makes the module the global and the package.loaded entry of that name: not
// every packaged opener does both by itself, and `require` must find the
// linked module rather than search the file system.
void openLibraryModule(lua_State* L, const char* name, lua_CFunction opener) {
  lua_pushcfunction(L, opener);
  lua_pushstring(L, name);
  lua_call(L, 1, 1);
  luaL_findtable(L, LUA_REGISTRYINDEX, "_LOADED", 1);
  lua_pushvalue(L, -2);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
  lua_setglobal(L, name);
}

}  // namespace

// The full order of the modules. A step in brackets belongs to a subsystem
// that is not built yet and joins at its place when that subsystem lands.
//
//   preload "socket.core", "mime.core"
//    1  "bit"
//    2  "struct"
//    3  "iconv"
//    4  "lfs"
//    5  the delta functions
//    6  "zlib"
//    7  the edit box
//    8  the scroll view
//    9  the controls, nine-slice sprites and buttons
//   10  the rich text
//   11  the GL program class CCGLProgram
//   12  the shader cache class CCShaderCache
//   13  the big map, with MT_loadFileDataToCCString
//   14  the file helpers
//   15  the sound class CSound
//   16  the location finder LBSFinder
//   17  the store channel bridge SdkControllerDelegate
//   18  the push service PushService
//   19  the photo service PhotoService
//   20  the nine-slice sprite extras
//   21  the control button extras
//   22  the water effect
//   23  the share controllers and ShareHelper
//   24  the armature CCArmature
//   25  the armature animation CCArmatureAnimation
//   26  the armature data manager
//
// A later unit that registers a class again adds its functions to the class
// made earlier (steps 20 and 21 extend classes of step 9), so the order is
// kept exactly.
int openNativeLuaModules(lua_State* L) {
  const int top = lua_gettop(L);

  luaL_findtable(L, LUA_GLOBALSINDEX, "package.preload", 2);
  lua_pushcfunction(L, luaopen_socket_core);
  lua_setfield(L, -2, "socket.core");
  lua_pushcfunction(L, luaopen_mime_core);
  lua_setfield(L, -2, "mime.core");
  lua_pop(L, 1);

  openLibraryModule(L, LUA_BITLIBNAME, luaopen_bit);
  openLibraryModule(L, "struct", luaopen_struct);
  openLibraryModule(L, "iconv", luaopen_iconv);
  openLibraryModule(L, "lfs", luaopen_lfs);
  registerVcdiffFunctions(L);
  openLibraryModule(L, "zlib", luaopen_zlib);
  openEditBoxScriptModule(L);
  openScrollViewScriptModule(L);
  openControlScriptModule(L);
  openRichTextScriptModule(L);
  openGLProgramScriptModule(L);
  openShaderCacheScriptModule(L);
  openBigMapScriptModule(L);
  registerFileHelpers(L);
  openSoundScriptModule(L);
  openLBSFinderScriptModule(L);
  openSdkControllerScriptModule(L);
  openPushServiceScriptModule(L);
  openPhotoServiceScriptModule(L);
  openScale9SpriteExtraScriptModule(L);
  openControlButtonExtraScriptModule(L);
  openEffectsScriptModule(L);
  openShareScriptModule(L);
  openArmatureScriptModule(L);
  openArmatureAnimationScriptModule(L);
  openArmatureDataManagerScriptModule(L);

  lua_settop(L, top);
  return 1;
}

}  // namespace gx
