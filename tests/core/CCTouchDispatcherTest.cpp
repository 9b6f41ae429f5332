/*
 * Runs the touch dispatcher through scripted scenes and compares the calls its delegates receive
 * with an expected log. A table case gets a fresh Bench, registers some of its recorders, sends
 * touch phases through it and may set callbacks that change the registrations in the middle of a
 * dispatch. Recorders and marks write to one log, so a single vector comparison checks who was
 * called, with which touch and in what order. Once the bench is gone the live object count must be
 * back at its earlier value, which turns a case into a check of reference counts too. The tests
 * after the table look at claims, set identity and delegate ownership directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CoreTestObjects.h"
#include "TouchRecorder.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/CCTouchHandler.h"

namespace gx::test {
namespace {

// A dispatcher with four recording delegates A, B, C (targeted or standard
// as the case registers them) and S, and the touches of the case by id.
// A touch set iterates its members in address order, so the ids follow the
// addresses: touch 0 has the lowest, and a set of several touches is
// dispatched in id order whatever order the allocator hands them out in.
struct Bench {
  // Valid ids run from 0 to 3; send looks them up with at(), so another id throws instead of
  // adding a null touch to the map.
  static constexpr int kTouches = 4;

  // The member initializers have already made the dispatcher and the recorders when this body
  // runs, so only the touches are left to build.
  Bench() {
    dispatcher->init();
    std::vector<CCTouch*> made;
    for (int i = 0; i < kTouches; ++i) made.push_back(new CCTouch());
    // std::less gives a total order over pointers from separate allocations, which the built-in
    // comparison does not promise.
    std::sort(made.begin(), made.end(), std::less<CCTouch*>());
    for (int id = 0; id < kTouches; ++id) touches[id] = made[static_cast<size_t>(id)];
  }
  // The dispatcher goes first so that its handlers drop their references to delegates and touches
  // before the bench drops its own. The pool is purged last because autoreleased objects would
  // otherwise still be counted as alive when DispatchCases compares the totals.
  ~Bench() {
    dispatcher->release();
    for (auto& entry : touches) entry.second->release();
    for (TouchRecorder* recorder : {a, b, c, s}) recorder->release();
    CCPoolManager::purgePoolManager();
  }

  // Sends one phase for the touches with these ids.
  void send(int phase, std::vector<int> ids) {
    // The bench owns this set only for the length of the call. A handler that claims a touch has
    // to retain the touch itself, not rely on the set.
    CCSet* set = new CCSet();
    for (int id : ids) {
      CCTouch* touch = touches.at(id);
      // The id set here is what callbacks read through getID() and what ends up in the log text.
      touch->setTouchInfo(id, 0, 0);
      set->addObject(touch);
    }
    switch (phase) {
      case CCTOUCHBEGAN:
        dispatcher->touchesBegan(set, nullptr);
        break;
      case CCTOUCHMOVED:
        dispatcher->touchesMoved(set, nullptr);
        break;
      case CCTOUCHENDED:
        dispatcher->touchesEnded(set, nullptr);
        break;
      // CCTOUCHCANCELLED lands here, and so would any value other than the three phases above.
      default:
        dispatcher->touchesCancelled(set, nullptr);
        break;
    }
    set->release();
  }
  // Writes a divider into the recorders' log, so that the expected list can pin down on which side
  // of a step a call happened.
  void mark(const std::string& text) { log.push_back("-- " + text); }

  // The recorders are given the address of this member, so a Bench has to stay where it was built;
  // a copy's recorders would still write to the first one's log.
  std::vector<std::string> log;
  CCTouchDispatcher* dispatcher = new CCTouchDispatcher();
  TouchRecorder* a = new TouchRecorder("A", &log);
  TouchRecorder* b = new TouchRecorder("B", &log);
  TouchRecorder* c = new TouchRecorder("C", &log);
  TouchRecorder* s = new TouchRecorder("S", &log);
  std::map<int, CCTouch*> touches;
};

// One scene: run registers delegates and sends touches on a fresh bench, and expected is the whole
// log, so a surplus call fails as much as a missing one. "A began 0" is a targeted call for touch
// 0; "S touchesBegan 0" is the standard call with a set holding touch 0.
struct DispatchCase {
  const char* name;
  std::function<void(Bench&)> run;
  std::vector<std::string> expected;
};

// Two rules run through the expected logs: targeted handlers are served before standard ones, and
// a lower priority number is served earlier.
const DispatchCase kCases[] = {
    {"a swallowing claimer keeps the touch from later targeted and standard handlers",
     [](Bench& t) {
       t.a->claims = t.b->claims = true;
       // A at -128 is asked before B at 0. Since it claims and swallows, B and S stay silent for
       // all three phases although B would claim too.
       t.dispatcher->addTargetedDelegate(t.a, -128, true);
       t.dispatcher->addTargetedDelegate(t.b, 0, true);
       t.dispatcher->addStandardDelegate(t.s, 0);
       t.send(CCTOUCHBEGAN, {0});
       t.send(CCTOUCHMOVED, {0});
       t.send(CCTOUCHENDED, {0});
     },
     {"A began 0", "A moved 0", "A ended 0"}},
    {"a claim without swallowing lets later handlers see the touch",
     [](Bench& t) {
       t.a->claims = t.b->claims = true;
       t.dispatcher->addTargetedDelegate(t.a, -1, false);
       t.dispatcher->addTargetedDelegate(t.b, 0, false);
       t.dispatcher->addStandardDelegate(t.s, 0);
       t.send(CCTOUCHBEGAN, {0});
       t.send(CCTOUCHENDED, {0});
     },
     {"A began 0", "B began 0", "S touchesBegan 0", "A ended 0", "B ended 0", "S touchesEnded 0"}},
    {"an unclaimed touch goes to standard handlers only, in every phase",
     [](Bench& t) {
       t.dispatcher->addTargetedDelegate(t.a, 0, true);
       t.dispatcher->addStandardDelegate(t.s, 0);
       t.send(CCTOUCHBEGAN, {0});
       t.send(CCTOUCHMOVED, {0});
       t.send(CCTOUCHCANCELLED, {0});
     },
     {"A began 0", "S touchesBegan 0", "S touchesMoved 0", "S touchesCancelled 0"}},
    {"standard handlers get the touches that were not swallowed, and nothing when all were",
     [](Bench& t) {
       // The answer is decided inside the callback, so it can differ by touch: touch 0 is declined
       // and travels on, touch 1 is claimed and swallowed.
       t.a->onBegan = [&t](CCTouch* touch) { t.a->claims = touch->getID() == 1; };
       t.dispatcher->addTargetedDelegate(t.a, 0, true);
       t.dispatcher->addStandardDelegate(t.s, 0);
       t.dispatcher->addStandardDelegate(t.b, 1);
       t.send(CCTOUCHBEGAN, {0, 1});
       // Only the swallowed touch ends, which leaves nothing for S and B; they must get no call at
       // all, not one with an empty set.
       t.send(CCTOUCHENDED, {1});
     },
     {"A began 0", "A began 1", "S touchesBegan 0", "B touchesBegan 0", "A ended 1"}},
    {"equal priorities serve the latest addition first; a second add of a delegate is ignored",
     [](Bench& t) {
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       t.dispatcher->addTargetedDelegate(t.b, 0, false);
       t.dispatcher->addTargetedDelegate(t.c, -1, false);
       // Had this second add counted, A would lead at -5. The log shows it last, behind C at -1
       // and behind B, which was added later at the same priority.
       t.dispatcher->addTargetedDelegate(t.a, -5, true);
       t.send(CCTOUCHBEGAN, {0});
     },
     {"C began 0", "B began 0", "A began 0"}},
    {"a delegate registered in one list is not added to the other; one removal lets it go",
     [](Bench& t) {
       t.dispatcher->addStandardDelegate(t.a, 0);
       // The first registration wins in both directions: A stays standard and B stays targeted, so
       // each is heard once for touch 0.
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       t.dispatcher->addTargetedDelegate(t.b, 0, false);
       t.dispatcher->addStandardDelegate(t.b, 0);
       t.send(CCTOUCHBEGAN, {0});
       t.dispatcher->removeDelegate(t.a);
       t.dispatcher->removeDelegate(t.b);
       t.send(CCTOUCHBEGAN, {1});
       t.mark(std::to_string(t.dispatcher->referencesTo(t.a) + t.dispatcher->referencesTo(t.b)));
     },
     {"B began 0", "A touchesBegan 0", "-- 0"}},
    {"setPriority re-sorts; the same priority changes nothing",
     [](Bench& t) {
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       t.dispatcher->addTargetedDelegate(t.b, 0, false);
       // Treating this as a fresh insertion would put A ahead of B. The order only turns when the
       // priority really changes to -1 below.
       t.dispatcher->setPriority(0, t.a);
       t.send(CCTOUCHBEGAN, {0});
       t.dispatcher->setPriority(-1, t.a);
       t.send(CCTOUCHBEGAN, {1});
     },
     {"B began 0", "A began 0", "A began 1", "B began 1"}},
    {"a delegate added during a dispatch hears nothing of it and is registered afterwards",
     [](Bench& t) {
       // B's priority of -10 would place it before the running handler, so inserting it at once
       // would disturb the loop. It first shows up, ahead of A, with touch 1.
       t.a->onBegan = [&t](CCTouch*) { t.dispatcher->addTargetedDelegate(t.b, -10, false); };
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       t.send(CCTOUCHBEGAN, {0});
       t.a->onBegan = nullptr;
       t.send(CCTOUCHBEGAN, {1});
     },
     {"A began 0", "B began 1", "A began 1"}},
    {"a delegate removed during a dispatch hears the rest of it and is gone afterwards",
     [](Bench& t) {
       // The callback stays set, so touch 1 removes B again when it is no longer registered; that
       // has to pass without effect.
       t.a->onBegan = [&t](CCTouch*) { t.dispatcher->removeDelegate(t.b); };
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       t.dispatcher->addTargetedDelegate(t.b, 1, false);
       t.send(CCTOUCHBEGAN, {0});
       t.send(CCTOUCHBEGAN, {1});
     },
     {"A began 0", "B began 0", "A began 1"}},
    {"remove then add during a dispatch registers the new settings",
     [](Bench& t) {
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       t.dispatcher->addTargetedDelegate(t.b, 1, false);
       t.dispatcher->addTargetedDelegate(t.c, 10, false);
       // A has already been served when B moves it to priority 5 with swallowing on. Touch 1 then
       // meets B at 1, A at 5 and never gets to C at 10.
       t.b->onBegan = [&t](CCTouch*) {
         t.dispatcher->removeDelegate(t.a);
         t.dispatcher->addTargetedDelegate(t.a, 5, true);
       };
       t.send(CCTOUCHBEGAN, {0});
       t.b->onBegan = nullptr;
       // Swallowing takes effect only for a touch that is claimed, so A has to claim here for the
       // new setting to show as C's silence.
       t.a->claims = true;
       t.send(CCTOUCHBEGAN, {1});
     },
     {"A began 0", "B began 0", "C began 0", "B began 1", "A began 1"}},
    {"a claimer removed and added again in its began keeps the touch, with its new settings",
     [](Bench& t) {
       t.a->claims = true;
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       t.dispatcher->addTargetedDelegate(t.b, 1, false);
       t.dispatcher->addStandardDelegate(t.s, 0);
       // Touch 0 is still handled with the settings its dispatch began with: A claims without
       // swallowing, and B and S hear it. The claim then passes to the new registration, whose
       // swallowing hides the later move and end from S.
       t.a->onBegan = [&t](CCTouch*) {
         t.dispatcher->removeDelegate(t.a);
         t.dispatcher->addTargetedDelegate(t.a, 5, true);
       };
       t.send(CCTOUCHBEGAN, {0});
       t.a->onBegan = nullptr;
       t.send(CCTOUCHMOVED, {0});
       t.send(CCTOUCHENDED, {0});
       // The end has closed the claim, so this move is an unclaimed touch again and reaches S.
       t.send(CCTOUCHMOVED, {0});
     },
     {"A began 0", "B began 0", "S touchesBegan 0", "A moved 0", "A ended 0", "S touchesMoved 0"}},
    {"a claimer re-registered twice in another touch's began keeps its claim",
     [](Bench& t) {
       t.a->onBegan = [&t](CCTouch* touch) { t.a->claims = touch->getID() == 0; };
       t.dispatcher->addTargetedDelegate(t.a, 0, true);
       t.dispatcher->addTargetedDelegate(t.b, -1, false);
       t.send(CCTOUCHBEGAN, {0});
       t.b->onBegan = [&t](CCTouch*) {
         // Two rounds in one dispatch make sure that the claim on touch 0 survives a removal and
         // addition that follow an earlier pair, not just a single replacement.
         for (int i = 0; i < 2; ++i) {
           t.dispatcher->removeDelegate(t.a);
           t.dispatcher->addTargetedDelegate(t.a, 0, true);
         }
       };
       t.send(CCTOUCHBEGAN, {1});
       t.send(CCTOUCHMOVED, {0, 1});
       t.send(CCTOUCHCANCELLED, {0});
     },
     {"B began 0", "A began 0", "B began 1", "A began 1", "A moved 0", "A cancelled 0"}},
    {"a claimer removed during a dispatch and not added again loses its claims",
     [](Bench& t) {
       t.a->claims = true;
       t.dispatcher->addTargetedDelegate(t.a, 0, true);
       t.dispatcher->addStandardDelegate(t.s, 0);
       // A still swallows touch 0 in the running dispatch, so S misses the began. The claim goes
       // with the handler afterwards, so S hears the end of a touch whose start it never saw.
       t.a->onBegan = [&t](CCTouch*) { t.dispatcher->removeDelegate(t.a); };
       t.send(CCTOUCHBEGAN, {0});
       t.send(CCTOUCHENDED, {0});
     },
     {"A began 0", "S touchesEnded 0"}},
    {"add then remove during a dispatch leaves the delegate without any handler",
     [](Bench& t) {
       t.dispatcher->addStandardDelegate(t.a, 0);
       t.dispatcher->addTargetedDelegate(t.b, 0, false);
       // The removal must cover both the waiting targeted add and the older standard registration.
       // A still hears touch 0 as a standard delegate, then nothing.
       t.b->onBegan = [&t](CCTouch*) {
         t.dispatcher->addTargetedDelegate(t.a, -1, false);
         t.dispatcher->removeDelegate(t.a);
       };
       t.send(CCTOUCHBEGAN, {0});
       t.b->onBegan = nullptr;
       t.send(CCTOUCHBEGAN, {1});
     },
     {"B began 0", "A touchesBegan 0", "B began 1"}},
    {"removing a stranger then adding it during a dispatch registers it",
     [](Bench& t) {
       t.dispatcher->addTargetedDelegate(t.b, 0, false);
       t.b->onBegan = [&t](CCTouch*) {
         // C is not registered yet, so there is nothing to remove, and the request must not cancel
         // the add that follows it.
         t.dispatcher->removeDelegate(t.c);
         t.dispatcher->addTargetedDelegate(t.c, 1, false);
       };
       t.send(CCTOUCHBEGAN, {0});
       t.b->onBegan = nullptr;
       t.send(CCTOUCHBEGAN, {1});
     },
     {"B began 0", "B began 1", "C began 1"}},
    {"a priority change during a dispatch waits for its end: every handler is called once",
     [](Bench& t) {
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       t.dispatcher->addTargetedDelegate(t.b, 1, false);
       t.dispatcher->addTargetedDelegate(t.c, 2, false);
       // Sorting on the spot would move C to the front while A is being served, and the loop could
       // serve one handler twice or skip another.
       t.a->onBegan = [&t](CCTouch*) { t.dispatcher->setPriority(-10, t.c); };
       t.send(CCTOUCHBEGAN, {0});
       t.a->onBegan = nullptr;
       t.send(CCTOUCHBEGAN, {1});
     },
     {"A began 0", "B began 0", "C began 0", "C began 1", "A began 1", "B began 1"}},
    {"removeAllHandlers during a dispatch drops what came before it, keeps what came after",
     [](Bench& t) {
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       // The call drops A itself and B's waiting add, while C's add comes later and stands. With A
       // gone, this callback does not run for touch 1.
       t.a->onBegan = [&t](CCTouch*) {
         t.dispatcher->addTargetedDelegate(t.b, 0, false);
         t.dispatcher->removeAllHandlers();
         t.dispatcher->addStandardDelegate(t.c, 0);
       };
       t.send(CCTOUCHBEGAN, {0});
       t.send(CCTOUCHBEGAN, {1});
     },
     {"A began 0", "C touchesBegan 1"}},
    {"with dispatching off, new touches and moves reach nobody but claimers still hear the end",
     [](Bench& t) {
       t.a->claims = true;
       t.dispatcher->addTargetedDelegate(t.a, 0, false);
       t.dispatcher->addStandardDelegate(t.s, 0);
       t.send(CCTOUCHBEGAN, {0});
       t.dispatcher->setDispatchEvents(false);
       t.mark("off");
       t.send(CCTOUCHBEGAN, {1});
       t.send(CCTOUCHMOVED, {0, 1});
       // Only touch 0 was claimed before the switch, so it alone is reported; touch 1 began while
       // dispatching was off and has no claimer.
       t.send(CCTOUCHENDED, {0, 1});
       t.dispatcher->setDispatchEvents(true);
       t.mark("on");
       t.send(CCTOUCHMOVED, {0});
       t.send(CCTOUCHBEGAN, {2});
     },
     {"A began 0", "S touchesBegan 0", "-- off", "A ended 0", "-- on", "S touchesMoved 0", "A began 2",
      "S touchesBegan 2"}},
    {"a cancel while dispatching is off ends the claim too",
     [](Bench& t) {
       t.a->claims = true;
       t.dispatcher->addTargetedDelegate(t.a, 0, true);
       t.send(CCTOUCHBEGAN, {0});
       t.dispatcher->setDispatchEvents(false);
       t.send(CCTOUCHCANCELLED, {0});
       t.dispatcher->setDispatchEvents(true);
       t.send(CCTOUCHMOVED, {0});
     },
     {"A began 0", "A cancelled 0"}},
};

TEST(CCTouchDispatcherTest, DispatchCases) {
  for (const DispatchCase& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    // The inner scope destroys the bench before the second count, so a claim, handler or touch
    // retained once too often shows up as a difference.
    const unsigned int liveBefore = CCObject::liveObjectCount();
    {
      Bench bench;
      testCase.run(bench);
      EXPECT_EQ(bench.log, testCase.expected);
    }
    EXPECT_EQ(CCObject::liveObjectCount(), liveBefore) << "handlers, claims and touches are all freed";
  }
}

TEST(CCTouchDispatcherTest, ClaimsHoldTouchesUntilTheirEnd) {
  Bench bench;
  bench.a->claims = true;
  bench.dispatcher->addTargetedDelegate(bench.a, 0, true);
  bench.send(CCTOUCHBEGAN, {0});
  // The cast relies on this list holding targeted handlers only, and index 0 on A being the single
  // registration.
  auto* handler = static_cast<CCTargetedTouchHandler*>(bench.dispatcher->getTargetedHandlers()->objectAtIndex(0));
  CCTouch* touch = bench.touches[0];
  EXPECT_TRUE(handler->getClaimedTouches()->containsObject(touch));
  // One reference is the bench's and one the claim's; the set that send made is already released.
  EXPECT_EQ(touch->retainCount(), 2u);
  bench.send(CCTOUCHENDED, {0});
  EXPECT_EQ(handler->getClaimedTouches()->count(), 0u);
  EXPECT_EQ(touch->retainCount(), 1u);
}

TEST(CCTouchDispatcherTest, StandardHandlersAloneGetTheVerySetGiven) {
  Bench bench;
  bench.dispatcher->addStandardDelegate(bench.s, 0);
  CCSet* set = new CCSet();
  CCTouch* touch = new CCTouch();
  set->addObject(touch);
  bench.dispatcher->touchesBegan(set, nullptr);
  // This compares addresses, not contents: with no targeted handler to take touches out, the
  // dispatcher passes on the caller's set itself. The check has to come before the set is
  // released.
  EXPECT_EQ(bench.s->lastSet, set);
  set->release();
  touch->release();
}

TEST(CCTouchDispatcherTest, HandlersKeepTheirDelegatesAlive) {
  int destroyed = 0;
  // Joins the object that reports its destruction through the counter with the touch interface, so
  // that the test can see the moment the last reference goes.
  struct Delegate : TrackedObject, CCTouchDelegate {
    using TrackedObject::TrackedObject;
  };
  Bench bench;
  auto* delegate = new Delegate(&destroyed);
  bench.dispatcher->addTargetedDelegate(delegate, 0, false);
  bench.dispatcher->addStandardDelegate(delegate, 0);
  delegate->release();
  // Draining the pool rules out that a pending autorelease is what keeps the delegate alive; after
  // this only the dispatcher can be holding it.
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(destroyed, 0);
  // The standard add above was ignored as a second registration, so one removal is enough to
  // destroy the delegate, and the pointer must not be used after it.
  bench.dispatcher->removeDelegate(delegate);
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace gx::test
