/*
 * Registers the device services and SDK bridges as script modules. Four openers pass straight
 * through to their generated register function, while the share opener runs the generated one
 * first and then adds one hand-written binding to a class that it has just registered.
 */
#include "Classes/devices/DeviceScriptModules.h"

#include <string>

#include "Classes/devices/ShareControllers.h"
#include "engine/script/LuaBindingSupport.h"

namespace gx {

namespace {

// ShareHelper:SaveScreenShot(name): the name, then true when the file was
// written (its two results do not fit a table row).
int bindSaveScreenShot(lua_State* L) {
  tolua_Error err;
  // The name is required, and index 3 must be empty, so a missing name or an extra argument raises
  // a script error before anything is drawn.
  if (!tolua_isusertable(L, 1, "ShareHelper", 0, &err) || !tolua_isstring(L, 2, 0, &err) ||
      !tolua_isnoobj(L, 3, &err)) {
    return raiseArgumentError(L, "SaveScreenShot", &err);
  }
  const std::string name = argStdString(L, 2, "");
  const bool saved = ShareHelper::SaveScreenShot(name);
  pushStdString(L, name);
  tolua_pushboolean(L, saved);
  // The 2 matches the two values pushed above, name first and flag second.
  return finishBinding(L, 2);
}

}  // namespace

int openLBSFinderScriptModule(lua_State* L) { return registerLocationScriptModule(L); }

int openSdkControllerScriptModule(lua_State* L) { return registerChannelScriptModule(L); }

int openPushServiceScriptModule(lua_State* L) { return registerPushScriptModule(L); }

int openPhotoServiceScriptModule(lua_State* L) { return registerPhotoScriptModule(L); }

int openShareScriptModule(lua_State* L) {
  // This must run first: it creates the ShareHelper class table that is opened by name below.
  registerShareScriptModule(L);
  tolua_module(L, nullptr, 0);
  tolua_beginmodule(L, nullptr);
  tolua_beginmodule(L, "ShareHelper");
  tolua_function(L, "SaveScreenShot", bindSaveScreenShot);
  tolua_endmodule(L);
  tolua_endmodule(L);
  return 1;
}

}  // namespace gx
