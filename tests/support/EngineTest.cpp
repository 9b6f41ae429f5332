#include "support/EngineTest.h"

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"

namespace gx::test {

void EngineTest::drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

void EngineTest::SetUp() { CCDirector::sharedDirector(); }

void EngineTest::TearDown() {
  CCDirector::sharedDirector()->release();
  CCScriptEngineManager::purgeSharedManager();
}

}  // namespace gx::test
