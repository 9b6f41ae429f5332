/*
 * Looks up the installed script engine on each call and asks it to run the named global, logging
 * instead when there is none.
 */
#include "Classes/devices/ScriptCallback.h"

#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/platform/CCCommon.h"

namespace gx {

void callScriptCallback(const char* name) {
  CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
  if (engine == nullptr) {
    CCLog("no script engine to call %s", name);
    return;
  }
  engine->callScriptGlobal(name);
}

}  // namespace gx
