/*
 * Covers the script handler entries and the timer that a scheduled entry owns. Entries come from
 * create() autoreleased, so draining the pool destroys those nobody retained, and that releases
 * their script handler in the engine.
 */
#include <gtest/gtest.h>

#include "support/EngineTest.h"
#include "support/RecordingScriptEngine.h"
#include "engine/core/CCSchedulerScriptHandlerEntry.h"
#include "engine/core/CCTimer.h"
#include "engine/core/CCTouchScriptHandlerEntry.h"

namespace gx {
namespace {

using test::RecordingScriptEngine;

class CCScriptHandlerEntryTest : public test::EngineTest {};

TEST_F(CCScriptHandlerEntryTest, EntriesOfEveryClassShareOneIdCounter) {
  CCScriptHandlerEntry* plain = CCScriptHandlerEntry::create(1);
  CCSchedulerScriptHandlerEntry* scheduled = CCSchedulerScriptHandlerEntry::create(2, 0.5f, true);
  CCTouchScriptHandlerEntry* touch = CCTouchScriptHandlerEntry::create(3, true, -7, true);
  // The counter runs on across tests, so only the differences between ids are fixed.
  EXPECT_GT(plain->getEntryId(), 0);
  EXPECT_EQ(scheduled->getEntryId(), plain->getEntryId() + 1);
  EXPECT_EQ(touch->getEntryId(), plain->getEntryId() + 2);

  EXPECT_EQ(scheduled->getHandler(), 2);
  EXPECT_TRUE(scheduled->isPaused());
  EXPECT_FALSE(scheduled->isMarkedForDeletion());
  EXPECT_FLOAT_EQ(scheduled->getTimer()->getInterval(), 0.5f);
  EXPECT_EQ(scheduled->getTimer()->getScriptHandler(), 2);
  EXPECT_TRUE(touch->isMultiTouches());
  EXPECT_EQ(touch->getPriority(), -7);
  EXPECT_TRUE(touch->getSwallowsTouches());
}

TEST_F(CCScriptHandlerEntryTest, DestroyingAnEntryReleasesItsHandlerAndTimer) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  CCSchedulerScriptHandlerEntry* entry = CCSchedulerScriptHandlerEntry::create(42, 1, false);
  CCTimer* timer = entry->getTimer();
  timer->retain();
  EXPECT_EQ(timer->retainCount(), 3u);  // the pool's, the entry's and ours
  // Drops the pool's references. The entry dies, releasing handler 42 and its own hold on the
  // timer, so the timer's count falls from 3 to 1.
  drainPool();
  ASSERT_EQ(engine->calls.size(), 1u);
  EXPECT_EQ(engine->calls[0].operation, "releaseScriptHandler");
  EXPECT_EQ(engine->calls[0].handler, 42);
  EXPECT_EQ(timer->retainCount(), 1u);
  timer->release();
}

TEST_F(CCScriptHandlerEntryTest, ScriptTimerFiresItsHandlerEveryInterval) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  CCTimer* timer = CCTimer::timerWithScriptHandler(9, 0.25f);
  // The first step only starts the clock, whatever its length. Then 0.125 + 0.125 reaches the
  // interval and fires, and 0.25 fires again: two calls. These fractions are exact in binary, so
  // rounding cannot shift a firing.
  for (float dt : {1.0f, 0.125f, 0.125f, 0.25f}) {
    timer->update(dt);
  }
  auto fired = engine->callsOf("fireScheduleEvent");
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].handler, 9);
  EXPECT_FLOAT_EQ(fired[0].elapsed, 0.25f);
  EXPECT_EQ(fired[0].object, nullptr);
}

}  // namespace
}  // namespace gx
