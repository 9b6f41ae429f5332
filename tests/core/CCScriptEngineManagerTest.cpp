/*
 * Checks who owns the script engine and how dying objects report to it. The manager deletes its
 * engine when another is installed or when it is purged, and sharedManager() afterwards provides
 * an empty manager. Engines signal their destruction through destroyedFlag, which points at a
 * local of the test.
 */
#include <gtest/gtest.h>

#include "support/EngineTest.h"
#include "support/RecordingScriptEngine.h"
#include "engine/core/CCObject.h"
#include "engine/core/CCScriptEngineManager.h"

namespace gx {
namespace {

using test::RecordingScriptEngine;

class CCScriptEngineManagerTest : public test::EngineTest {};

TEST_F(CCScriptEngineManagerTest, StartsWithoutAnEngine) {
  EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}

TEST_F(CCScriptEngineManagerTest, InstallingASecondEngineDeletesTheFirst) {
  bool firstDestroyed = false;
  bool secondDestroyed = false;
  RecordingScriptEngine* first = RecordingScriptEngine::install();
  first->destroyedFlag = &firstDestroyed;
  RecordingScriptEngine* second = RecordingScriptEngine::install();
  second->destroyedFlag = &secondDestroyed;
  EXPECT_TRUE(firstDestroyed);
  EXPECT_FALSE(secondDestroyed);
  EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), second);
  CCScriptEngineManager::purgeSharedManager();
  EXPECT_TRUE(secondDestroyed);
}

TEST_F(CCScriptEngineManagerTest, InstallingTheInstalledEngineAgainKeepsIt) {
  bool destroyed = false;
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  engine->destroyedFlag = &destroyed;
  // Replacing an engine deletes the old one, so installing the same pointer must be recognised or
  // the manager would keep a deleted engine.
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  EXPECT_FALSE(destroyed);
  ASSERT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), engine);
  EXPECT_EQ(engine->getScriptLanguage(), 1);  // still usable
  CCScriptEngineManager::purgeSharedManager();
  EXPECT_TRUE(destroyed);
}

TEST_F(CCScriptEngineManagerTest, PurgeDeletesTheEngineAndLeavesAFreshManager) {
  bool destroyed = false;
  RecordingScriptEngine::install()->destroyedFlag = &destroyed;
  CCScriptEngineManager::purgeSharedManager();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}

TEST_F(CCScriptEngineManagerTest, DestroyedObjectWithAScriptIdIsReleasedInTheEngine) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  auto* plain = new CCObject();
  auto* scripted = new CCObject();
  *scripted->getScriptIdAddress() = static_cast<int>(scripted->getObjectId());
  // Its script id is still 0, so its destruction makes no engine call.
  plain->release();
  // Saved before the release destroys the object; it is only compared, never dereferenced.
  const void* scriptedAddress = scripted;
  scripted->release();
  ASSERT_EQ(engine->calls.size(), 1u);
  EXPECT_EQ(engine->calls[0].operation, "releaseScriptObject");
  EXPECT_EQ(engine->calls[0].object, scriptedAddress);
}

TEST_F(CCScriptEngineManagerTest, ObjectWithAScriptIdDiesQuietlyWithoutAnEngine) {
  auto* scripted = new CCObject();
  *scripted->getScriptIdAddress() = 3;
  // The nonzero id asks for an engine call, but none is installed, so destruction must cope with a
  // null engine.
  scripted->release();
  EXPECT_EQ(CCScriptEngineManager::sharedManager()->getScriptEngine(), nullptr);
}

}  // namespace
}  // namespace gx
