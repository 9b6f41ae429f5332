/*
 * Drives the scheduler by calling update() by hand and compares the order of the callbacks with an
 * expected log. One pass runs the update callbacks by priority, then the selector timers, then the
 * script entries. A timer's first step only starts its clock, so timers with interval 0 fire from
 * their second pass on, which is why many tests call update() more than once. Much of the coverage
 * is about callbacks that change the schedule while a pass is running. Reference counts show when
 * the scheduler has let go of a target.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "support/RecordingScriptEngine.h"
#include "core/SchedulerProbe.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCScriptEngineManager.h"

namespace gx {
namespace {

using test::RecordingScriptEngine;
using test::SchedulerProbe;
using Log = std::vector<std::string>;

// Supplies the director's scheduler and a set of probes that write "name.update", "name.tick" and
// "name.tock" to one shared log. The shared log is what makes the order between different targets
// visible.
class CCSchedulerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scheduler = CCDirector::sharedDirector()->getScheduler();
  }
  // Unscheduling comes first, so that the only reference left is the one from `new`. A higher
  // count here means that the scheduler, or the test, leaked a reference. The probes go before the
  // base class tears down.
  void TearDown() override {
    for (SchedulerProbe* probe : probes) {
      scheduler->unscheduleAllForTarget(probe);
      EXPECT_EQ(probe->retainCount(), 1u);
      probe->release();
    }
    EngineTest::TearDown();
  }
  // The fixture keeps the creation reference and releases it in TearDown, so tests must not
  // release a probe themselves.
  SchedulerProbe* probe(const char* name) {
    probes.push_back(new SchedulerProbe(name, &log));
    return probes.back();
  }

  CCScheduler* scheduler = nullptr;
  std::vector<SchedulerProbe*> probes;
  Log log;
};

TEST_F(CCSchedulerTest, UpdatesRunByPriorityThenRegistration) {
  SchedulerProbe* a = probe("a5");
  SchedulerProbe* b = probe("b5");
  SchedulerProbe* c = probe("c5");
  SchedulerProbe* d = probe("d-1");
  SchedulerProbe* e = probe("e0");
  SchedulerProbe* f = probe("fmin");
  SchedulerProbe* g = probe("g7");
  // Registration is deliberately out of priority order. Only a, b and c share a priority, and they
  // must keep the order in which they were added.
  scheduler->scheduleUpdateForTarget(a, 5, false);
  scheduler->scheduleUpdateForTarget(g, 7, false);
  scheduler->scheduleUpdateForTarget(b, 5, false);
  scheduler->scheduleUpdateForTarget(d, -1, false);
  scheduler->scheduleUpdateForTarget(e, 0, false);
  scheduler->scheduleUpdateForTarget(c, 5, false);
  scheduler->scheduleUpdateForTarget(f, INT_MIN, false);
  scheduler->update(0.1f);
  EXPECT_EQ(log, (Log{"fmin.update", "d-1.update", "e0.update", "a5.update", "b5.update",
                      "c5.update", "g7.update"}));
  EXPECT_FLOAT_EQ(a->times[0], 0.1f);
}

TEST_F(CCSchedulerTest, SchedulingAnUpdateAgainKeepsPriorityAndPaused) {
  SchedulerProbe* a = probe("a");
  SchedulerProbe* b = probe("b");
  scheduler->scheduleUpdateForTarget(a, 5, true);
  scheduler->scheduleUpdateForTarget(b, 1, false);
  // Ignored, because a is already scheduled: it stays paused at priority 5. Had the new values
  // been taken, a.update would come first in the log.
  scheduler->scheduleUpdateForTarget(a, -5, false);
  scheduler->update(0.1f);
  EXPECT_EQ(log, (Log{"b.update"}));
  // One reference from the fixture and one from the scheduler; the second call added none.
  EXPECT_EQ(a->retainCount(), 2u);
}

TEST_F(CCSchedulerTest, PauseAndResumeTargetCoverTimersAndUpdates) {
  SchedulerProbe* a = probe("a");
  scheduler->scheduleUpdateForTarget(a, 0, false);
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), a, 0, kCCRepeatForever, 0, false);
  scheduler->update(0.1f);
  scheduler->pauseTarget(a);
  scheduler->update(0.1f);
  // The first pass ran the update but only started the timer's clock, and the second pass was
  // paused, so there is no tick yet.
  EXPECT_EQ(log, (Log{"a.update"}));
  scheduler->resumeTarget(a);
  scheduler->update(0.1f);
  EXPECT_EQ(log, (Log{"a.update", "a.update", "a.tick"}));
}

TEST_F(CCSchedulerTest, ATargetsFirstTimerSetsPausedForTheRecord) {
  SchedulerProbe* a = probe("a");
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), a, 0, kCCRepeatForever, 0, true);
  // The record for a was created paused by the tick timer, and the false given here does not
  // resume it.
  scheduler->scheduleSelector(SchedulerProbe::tockSelector(), a, 0, kCCRepeatForever, 0, false);
  scheduler->update(0.1f);
  // A second pass is needed, because in the first one even a running timer would stay silent.
  scheduler->update(0.1f);
  EXPECT_TRUE(log.empty());
}

TEST_F(CCSchedulerTest, UpdateUnscheduledDuringThePassIsSkippedAndRemovedAtItsEnd) {
  SchedulerProbe* a = probe("a");
  SchedulerProbe* b = probe("b");
  SchedulerProbe* c = probe("c");
  scheduler->scheduleUpdateForTarget(a, 0, false);
  scheduler->scheduleUpdateForTarget(b, 0, false);
  scheduler->scheduleUpdateForTarget(c, 0, false);
  // Removes one update that is still to come and the one that is running. The walk must go on to c
  // in both cases.
  a->onUpdate = [&](float) {
    scheduler->unscheduleUpdateForTarget(b);
    scheduler->unscheduleUpdateForTarget(a);
    EXPECT_EQ(b->retainCount(), 2u);  // only marked while the pass runs
  };
  scheduler->update(0.1f);
  EXPECT_EQ(log, (Log{"a.update", "c.update"}));
  EXPECT_EQ(a->retainCount(), 1u);
  EXPECT_EQ(b->retainCount(), 1u);
  scheduler->update(0.1f);
  EXPECT_EQ(log, (Log{"a.update", "c.update", "c.update"}));
}

// Unscheduled and scheduled again during the pass, an update takes its new
// paused state at once and its new priority from the next pass.
TEST_F(CCSchedulerTest, UpdateScheduledAgainInThePassTakesItsNewPriorityAndPaused) {
  struct Case {
    int priority;
    bool paused;
    Log log;
  };
  // Three passes run and b is moved in the first. The first row therefore reads a, b, then b, a,
  // then b, a: b keeps its old place after a once, then runs ahead of it at priority -3.
  const Case cases[] = {
      // Resumed at its old place, after a, in the pass that moved it.
      {-3, false, {"a.update", "b.update", "b.update", "a.update", "b.update", "a.update"}},
      {-3, true, {"a.update", "a.update", "a.update"}},
      // Ahead of the walk, as any update scheduled during the pass.
      {3, false, {"a.update", "b.update", "a.update", "b.update", "a.update", "b.update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    SCOPED_TRACE(c.paused);
    log.clear();
    SchedulerProbe* a = probe("a");
    SchedulerProbe* b = probe("b");
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleUpdateForTarget(b, 3, true);
    a->onUpdate = [&](float) {
      scheduler->unscheduleUpdateForTarget(b);
      scheduler->scheduleUpdateForTarget(b, c.priority, c.paused);
      // Makes the move happen once. Otherwise later passes would move b again and never show the
      // settled order.
      a->onUpdate = nullptr;
    };
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(log, c.log);
    // Unscheduling and scheduling within one pass must leave exactly one scheduler reference,
    // neither two nor none.
    EXPECT_EQ(b->retainCount(), 2u);
    // Probes live until TearDown, so they are unscheduled here to keep them out of the next case's
    // log.
    scheduler->unscheduleAllForTarget(a);
    scheduler->unscheduleAllForTarget(b);
  }
}

// An update moved to another priority during the pass (unscheduled and
// scheduled again, as a script's new update function does) runs exactly once
// in that pass, at its old place unless it ran already, and at its new
// priority from the next pass.
TEST_F(CCSchedulerTest, AnUpdateMovedDuringThePassRunsOnceAndMovesForTheNextPass) {
  struct Case {
    const char* name;
    int moverPriority;
    int movedPriority;  // of "b"; the mover moves itself when it is "a"
    int to;
    bool moveSelf;
    Log firstPass;
    Log secondPass;
  };
  // In the first row b has already run at -5 when a moves it to 5, so it must not run again later
  // in that pass. In the second row b has not run yet, so it still runs once at its old place
  // after a, and leads from the next pass.
  const Case cases[] = {
      {"another, -5 to 5", 0, -5, 5, false, {"b.update", "a.update"}, {"a.update", "b.update"}},
      {"another, 5 to -5", 0, 5, -5, false, {"a.update", "b.update"}, {"b.update", "a.update"}},
      {"its own, 0 to 5", 0, 3, 5, true, {"a.update", "b.update"}, {"b.update", "a.update"}},
      {"its own, 0 to -5", 0, -3, -5, true, {"b.update", "a.update"}, {"a.update", "b.update"}},
      {"its own, same priority", 0, 3, 0, true, {"a.update", "b.update"}, {"a.update", "b.update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SchedulerProbe* a = probe("a");
    SchedulerProbe* b = probe("b");
    scheduler->scheduleUpdateForTarget(a, c.moverPriority, false);
    scheduler->scheduleUpdateForTarget(b, c.movedPriority, false);
    a->onUpdate = [&, a, b](float) {
      SchedulerProbe* moved = c.moveSelf ? a : b;
      scheduler->unscheduleUpdateForTarget(moved);
      scheduler->scheduleUpdateForTarget(moved, c.to, false);
      a->onUpdate = nullptr;
    };
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, c.firstPass);
    log.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(log, c.secondPass);
    scheduler->unscheduleAllForTarget(a);
    scheduler->unscheduleAllForTarget(b);
  }
}

TEST_F(CCSchedulerTest, TimerThatUnschedulesItselfFinishesAndTheNextTimerStillRuns) {
  SchedulerProbe* a = probe("a");
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), a, 0, kCCRepeatForever, 0, false);
  scheduler->scheduleSelector(SchedulerProbe::tockSelector(), a, 0, kCCRepeatForever, 0, false);
  // Removes the running timer from the list being walked. The pass must neither skip tock nor run
  // it twice.
  a->onTick = [&](float) { scheduler->unscheduleSelector(SchedulerProbe::tickSelector(), a); };
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  EXPECT_EQ(log, (Log{"a.tick", "a.tock", "a.tock"}));
}

TEST_F(CCSchedulerTest, TimerThatUnschedulesItsWholeTargetLeavesTheOtherTargetsRunning) {
  SchedulerProbe* a = probe("a");
  SchedulerProbe* b = probe("b");
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), a, 0, kCCRepeatForever, 0, false);
  scheduler->scheduleSelector(SchedulerProbe::tockSelector(), a, 0, kCCRepeatForever, 0, false);
  scheduler->scheduleUpdateForTarget(a, 0, false);
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), b, 0, kCCRepeatForever, 0, false);
  // Drops the record whose timers are being walked, together with a's update. The scheduler has to
  // keep what it is using valid until the callback returns.
  a->onTick = [&](float) { scheduler->unscheduleAllForTarget(a); };
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  // Updates run before timers, so a.update of the second pass is logged before the tick that
  // removes it. The tock of a is dropped at once, while b still gets its turn.
  EXPECT_EQ(log, (Log{"a.update", "a.update", "a.tick", "b.tick"}));
  EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(CCSchedulerTest, TimerThatUnschedulesAnotherTargetStopsItInTheSamePass) {
  SchedulerProbe* a = probe("a");
  SchedulerProbe* b = probe("b");
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), a, 0, kCCRepeatForever, 0, false);
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), b, 0, kCCRepeatForever, 0, false);
  // b's timer started its clock in the first pass and was due in this one, but a comes first and
  // removes it.
  a->onTick = [&](float) { scheduler->unscheduleAllForTarget(b); };
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  EXPECT_EQ(log, (Log{"a.tick"}));
  EXPECT_EQ(b->retainCount(), 1u);
}

TEST_F(CCSchedulerTest, CallbacksThatUnscheduleEverythingLeaveACleanScheduler) {
  // Selects the phase that clears the scheduler: 0 is an update, 1 a selector timer and 2 a script
  // entry. Each phase walks its own collection, so each is tested separately.
  for (int where = 0; where < 3; ++where) {
    SCOPED_TRACE(where);
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    SchedulerProbe* a = probe("a");
    SchedulerProbe* b = probe("b");
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleUpdateForTarget(b, 1, false);
    scheduler->scheduleSelector(SchedulerProbe::tickSelector(), a, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleSelector(SchedulerProbe::tockSelector(), a, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleSelector(SchedulerProbe::tickSelector(), b, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleScriptFunc(7, 0, false);
    scheduler->scheduleScriptFunc(8, 0, false);
    scheduler->scheduleScriptFunc(9, 0, false);
    // Drops the pool's references to the script entries, so that removal by the scheduler is what
    // destroys them and releases their handlers.
    drainPool();
    auto everything = [&](float) { scheduler->unscheduleAll(); };
    if (where == 0) a->onUpdate = everything;
    if (where == 1) a->onTick = everything;
    if (where == 2) {
      engine->onCall = [&](const test::ScriptCall& call) {
        // Entries run newest first, 9, 8, 7, so handler 8 clears the list with one entry behind it
        // and one still ahead.
        if (call.operation == "fireScheduleEvent" && call.handler == 8) scheduler->unscheduleAll();
      };
    }
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    engine->onCall = nullptr;
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
    // Every script entry is gone, and with it its handler id.
    EXPECT_EQ(engine->callsOf("releaseScriptHandler").size(), 3u);
    log.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(log.empty());
    // The last recorded call is still a handler release, so the extra pass fired no script
    // function.
    test::ScriptCall last = engine->calls.back();
    EXPECT_EQ(last.operation, "releaseScriptHandler");
    CCScriptEngineManager::purgeSharedManager();
  }
}

TEST_F(CCSchedulerTest, WorkScheduledDuringThePassRunsAndStaysScheduled) {
  SchedulerProbe* a = probe("a");
  SchedulerProbe* b = probe("b");
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), a, 0, kCCRepeatForever, 0, false);
  // Runs in the second pass, after that pass's updates are done, so b.update first appears in the
  // third. The new timers start their clocks in the second pass and fire in the third, after
  // a.tick.
  a->onTick = [&](float) {
    scheduler->scheduleSelector(SchedulerProbe::tockSelector(), a, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleSelector(SchedulerProbe::tickSelector(), b, 0, kCCRepeatForever, 0, false);
    scheduler->scheduleUpdateForTarget(b, 0, false);
    a->onTick = nullptr;
  };
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  // New timers join the pass but their first step only starts their clock.
  EXPECT_EQ(log, (Log{"a.tick", "b.update", "a.tick", "a.tock", "b.tick"}));
}

TEST_F(CCSchedulerTest, ScriptEntriesRunNewestFirstAndUnscheduledOnesNeverFireAgain) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  const int first = scheduler->scheduleScriptFunc(11, 0, false);
  const int second = scheduler->scheduleScriptFunc(12, 0, false);
  scheduler->scheduleScriptFunc(13, 0, true);
  // Leaves the scheduler as the owner of the entries, so the removal tested below releases the
  // handler straight away.
  drainPool();
  EXPECT_EQ(second, first + 1);
  // Only starts the clocks. The next pass then reports 0.5 elapsed, not 0.75.
  scheduler->update(0.25f);
  scheduler->update(0.5f);
  // Two calls, not three: the entry for handler 13 was scheduled paused.
  ASSERT_EQ(engine->callsOf("fireScheduleEvent").size(), 2u);
  EXPECT_EQ(engine->callsOf("fireScheduleEvent")[0].handler, 12);
  EXPECT_EQ(engine->callsOf("fireScheduleEvent")[1].handler, 11);
  EXPECT_FLOAT_EQ(engine->callsOf("fireScheduleEvent")[1].elapsed, 0.5f);

  engine->calls.clear();
  scheduler->unscheduleScriptEntry(second);
  // An id that is not scheduled is ignored.
  scheduler->unscheduleScriptEntry(999);
  EXPECT_TRUE(engine->calls.empty());  // only marked
  scheduler->update(0.5f);
  // Entry 12 is removed on its turn, which releases its handler, and then 11 fires as usual.
  ASSERT_EQ(engine->calls.size(), 2u);
  EXPECT_EQ(engine->calls[0].operation, "releaseScriptHandler");
  EXPECT_EQ(engine->calls[0].handler, 12);
  EXPECT_EQ(engine->calls[1].handler, 11);
}

TEST_F(CCSchedulerTest, ScriptEntryUnscheduledDuringTheFrameIsRemovedWithoutFiringAgain) {
  struct Case {
    // If true, 22 marks 21 before its turn, so 21 never fires. If false, 21 marks 22 after it has
    // run, so 22 has fired once and is removed in the next pass.
    bool newerRemovesOlder;
    std::vector<int> fired;
  };
  // Newest first: a marked entry is removed on its next turn, which for the
  // older entry is later in the same frame.
  for (const Case& c : {Case{true, {22, 22}}, Case{false, {22, 21, 21}}}) {
    SCOPED_TRACE(c.newerRemovesOlder);
    RecordingScriptEngine* engine = RecordingScriptEngine::install();
    const int older = scheduler->scheduleScriptFunc(21, 0, false);
    const int newer = scheduler->scheduleScriptFunc(22, 0, false);
    // Starts both clocks before the callback is installed, so the two passes below both fire.
    scheduler->update(0);
    engine->onCall = [&](const test::ScriptCall& call) {
      if (call.operation != "fireScheduleEvent") return;
      if (c.newerRemovesOlder && call.handler == 22) scheduler->unscheduleScriptEntry(older);
      if (!c.newerRemovesOlder && call.handler == 21) scheduler->unscheduleScriptEntry(newer);
    };
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    std::vector<int> fired;
    for (const test::ScriptCall& call : engine->callsOf("fireScheduleEvent")) {
      fired.push_back(call.handler);
    }
    EXPECT_EQ(fired, c.fired);
    engine->onCall = nullptr;
    scheduler->unscheduleAll();
    CCScriptEngineManager::purgeSharedManager();
  }
}

TEST_F(CCSchedulerTest, MinPriorityZeroKeepsNegativeUpdatesButRemovesEveryTimer) {
  SchedulerProbe* system = probe("system");
  SchedulerProbe* lowWithTimer = probe("low");
  SchedulerProbe* zero = probe("zero");
  SchedulerProbe* high = probe("high");
  scheduler->scheduleUpdateForTarget(system, INT_MIN, false);
  scheduler->scheduleUpdateForTarget(lowWithTimer, -1, false);
  scheduler->scheduleSelector(SchedulerProbe::tickSelector(), lowWithTimer, 0, kCCRepeatForever, 0,
                              false);
  scheduler->scheduleUpdateForTarget(zero, 0, false);
  scheduler->scheduleUpdateForTarget(high, 4, false);
  // Priority -1 is below the limit, yet "low" loses its update as well: having a timer gets the
  // whole target unscheduled. "system" has no timer, so its update stays.
  scheduler->unscheduleAllWithMinPriority(0);
  scheduler->update(0.1f);
  // A surviving timer would show up only in this second pass.
  scheduler->update(0.1f);
  EXPECT_EQ(log, (Log{"system.update", "system.update"}));
  EXPECT_EQ(lowWithTimer->retainCount(), 1u);
}

TEST_F(CCSchedulerTest, UnscheduleIgnoresNullsAndUnknownTargets) {
  SchedulerProbe* a = probe("a");
  scheduler->unscheduleSelector(SchedulerProbe::tickSelector(), nullptr);
  scheduler->unscheduleSelector(nullptr, a);
  scheduler->unscheduleSelector(SchedulerProbe::tickSelector(), a);
  scheduler->unscheduleUpdateForTarget(nullptr);
  scheduler->unscheduleAllForTarget(nullptr);
  // Pausing a target the scheduler does not know leaves no trace, so the update scheduled next
  // runs normally.
  scheduler->pauseTarget(a);
  scheduler->scheduleUpdateForTarget(a, 0, false);
  scheduler->update(0.1f);
  EXPECT_EQ(log, (Log{"a.update"}));
}

TEST_F(CCSchedulerTest, DestroyingTheSchedulerReleasesEveryTargetAndEntry) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  // A separate scheduler, because the director's shared one must survive the test.
  auto* own = new CCScheduler();
  SchedulerProbe* a = probe("a");
  own->scheduleUpdateForTarget(a, 2, false);
  own->scheduleSelector(SchedulerProbe::tickSelector(), a, 1, 3, 0, false);
  own->scheduleScriptFunc(5, 1, false);
  drainPool();
  // One reference from the fixture, one for the update and one for the timers.
  EXPECT_EQ(a->retainCount(), 3u);
  own->release();
  EXPECT_EQ(a->retainCount(), 1u);
  ASSERT_EQ(engine->callsOf("releaseScriptHandler").size(), 1u);
  EXPECT_EQ(engine->callsOf("releaseScriptHandler")[0].handler, 5);
}

}  // namespace
}  // namespace gx
