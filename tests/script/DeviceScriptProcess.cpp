// A process of its own for the device-function script tests: runs one Lua
// statement in a fresh engine state whose Documents folder is the first
// argument. Exit status 0 when the statement ran.
//
//   device_script_process DOCUMENTS_FOLDER STATEMENT
#include <cstdio>

#include "engine/core/CCScriptEngineManager.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/script/CCLuaEngine.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DOCUMENTS_FOLDER STATEMENT\n", argv[0]);
    return 2;
  }
  gx::DeviceFolders::setDocumentsDirectory(argv[1]);
  gx::CCLuaEngine* engine = gx::CCLuaEngine::sharedLuaEngine();
  gx::CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  const int failed = engine->runScriptString(argv[2]);
  gx::CCScriptEngineManager::purgeSharedManager();
  return failed == 0 ? 0 : 1;
}
