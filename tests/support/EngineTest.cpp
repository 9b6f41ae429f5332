/*
 * SetUp only asks for the shared director so that it exists; all undoing is left to cleanStart.
 */
#include "support/EngineTest.h"

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "support/CleanStart.h"

namespace gx::test {

void EngineTest::drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

void EngineTest::SetUp() { CCDirector::sharedDirector(); }

void EngineTest::TearDown() { cleanStart(); }

}  // namespace gx::test
