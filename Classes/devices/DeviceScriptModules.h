#pragma once

struct lua_State;

namespace gx {

// The script modules of the device services and SDK bridges. Each class has
// no base, no constructor and no collector: the script value borrows the
// single native instance. The register functions are generated from
// Classes/devices/tables; each returns 1.

/// "LBSFinder": the location finder.
int registerLocationScriptModule(lua_State* L);
/// "SdkControllerDelegate": the store channel bridge.
int registerChannelScriptModule(lua_State* L);
/// "PushService": local notifications and the device token.
int registerPushScriptModule(lua_State* L);
/// "PhotoService": photo capture.
int registerPhotoScriptModule(lua_State* L);
/// "WeChatShareController", "ShareHelper" (without SaveScreenShot),
/// "WeiboShareController" and "KavelShareController".
int registerShareScriptModule(lua_State* L);

// The openers the native module registry calls; each returns 1.
int openLBSFinderScriptModule(lua_State* L);
int openSdkControllerScriptModule(lua_State* L);
int openPushServiceScriptModule(lua_State* L);
int openPhotoServiceScriptModule(lua_State* L);
/// registerShareScriptModule, then ShareHelper's SaveScreenShot, which gives
/// back the name and then whether the file was written.
int openShareScriptModule(lua_State* L);

}  // namespace gx
