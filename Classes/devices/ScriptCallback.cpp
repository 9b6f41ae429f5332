#include "Classes/devices/ScriptStatement.h"

#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/platform/CCCommon.h"

namespace gx {

void runScriptStatement(const char* statement) {
  CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine();
  if (engine == nullptr) {
    CCLog("no script engine to run %s", statement);
    return;
  }
  if (engine->runScriptString(statement) != 0) CCLog("script statement %s failed", statement);
}

}  // namespace gx
