// A node cleaned up inside its own step (an action's call-back, its timer,
// its update) and given work there: the work holds it only once it is added
// back. Dropped by the game, it goes at the end of that frame with its work;
// added back, its work keeps it and runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/StageTest.h"
#include "actions/TestActions.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCSequence.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

// A unit with an opacity to fade, hooks into its own timers and update, and
// a flag that its death sets.
class Unit : public test::RGBANode {
 public:
  static Unit* create(bool* destroyed) {
    auto* unit = new Unit();
    unit->m_destroyed = destroyed;
    unit->autorelease();
    return unit;
  }
  ~Unit() override { *m_destroyed = true; }

  void update(float) override {
    if (onUpdate) onUpdate();
  }
  void tick(float) {
    if (onTick) onTick();
  }
  void tock(float) {}
  void cleanup() override {
    CCNode::cleanup();
    if (onCleanup) onCleanup();
  }

  std::function<void()> onUpdate;
  std::function<void()> onTick;
  std::function<void()> onCleanup;

 private:
  bool* m_destroyed = nullptr;
};

const SEL_SCHEDULE kTick = static_cast<SEL_SCHEDULE>(&Unit::tick);
const SEL_SCHEDULE kTock = static_cast<SEL_SCHEDULE>(&Unit::tock);

// The receiver of a native call-back.
class Callback : public CCObject {
 public:
  explicit Callback(std::function<void()> body) : m_body(std::move(body)) {}
  void fire() { m_body(); }

 private:
  std::function<void()> m_body;
};

CCCallFunc* callBack(std::function<void()> body) {
  auto* receiver = new Callback(std::move(body));
  receiver->autorelease();
  return CCCallFunc::create(receiver, static_cast<SEL_CallFunc>(&Callback::fire));
}

// A unit's death: after a delay its call-back runs `body`.
CCSequence* death(std::function<void()> body) {
  return CCSequence::createWithTwoActions(CCDelayTime::create(0.1f), callBack(std::move(body)));
}

class OwnCleanupTest : public test::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    stage->addChild(CCNode::create());  // the stage's list of children is made once
    stage->removeAllChildren();
    frame();
  }
};

// What happens to the unit once the call has given it work: the game lets
// go of it, or adds it back before the frame ends.
enum class Then { Dropped, AddedBack };

using Give = std::function<void()>;

// A way for the unit on the stage to be cleaned up and given work: once,
// in the coming frames, the call cleans it up and calls `give`, which runs
// a fade on it.
struct Sender {
  const char* name;
  std::function<void(Unit* unit, CCNode* stage, const Give& give)> arrange;
};

void cleanUp(Unit* unit) { unit->removeFromParentAndCleanup(true); }

const std::vector<Sender>& senders() {
  static const std::vector<Sender> table = {
      {"its death call-back runs an action",
       [](Unit* u, CCNode*, const Give& give) {
         u->runAction(death([u, give] {
           cleanUp(u);
           give();
         }));
       }},
      {"its death call-back adds an action through the manager",
       [](Unit* u, CCNode*, const Give& give) {
         u->runAction(death([u, give] {
           cleanUp(u);
           CCDirector::sharedDirector()->getActionManager()->addAction(CCDelayTime::create(1), u, false);
           give();
         }));
       }},
      {"its death call-back runs its walk again",
       [](Unit* u, CCNode*, const Give& give) {
         CCAction* walk = CCSequence::createWithTwoActions(CCMoveBy::create(1, CCPoint(10, 0)),
                                                            CCMoveBy::create(1, CCPoint(0, 10)));
         walk->retain();
         u->runAction(walk);
         u->runAction(death([u, walk, give] {
           cleanUp(u);
           u->runAction(walk);
           walk->release();
           give();
         }));
       }},
      {"an action that runs itself again after the cleanup",
       [](Unit* u, CCNode*, const Give& give) {
         auto log = std::make_shared<std::vector<std::string>>();
         test::RecordingAction* action = test::RecordingAction::create("again", log.get());
         action->onStep = [u, action, give, log](float) {
           if (log->size() == 2) {  // its start and this first step
             cleanUp(u);
             u->runAction(action);
             give();
           }
         };
         u->runAction(action);
       }},
      {"its cleanup, from its death call-back",
       [](Unit* u, CCNode*, const Give& give) {
         u->onCleanup = give;
         u->runAction(death([u] { cleanUp(u); }));
       }},
      {"its timer runs an action",
       [](Unit* u, CCNode*, const Give& give) {
         u->onTick = [u, give] {
           cleanUp(u);
           give();
         };
         u->schedule(kTick, 0.1f);
       }},
      {"its timer schedules another timer",
       [](Unit* u, CCNode*, const Give& give) {
         u->onTick = [u, give] {
           cleanUp(u);
           u->schedule(kTock, 0.1f);
           give();
         };
         u->schedule(kTick, 0.1f);
       }},
      {"its update schedules itself again",
       [](Unit* u, CCNode*, const Give& give) {
         u->onUpdate = [u, give, once = true]() mutable {
           if (once) {
             once = false;
             cleanUp(u);
             u->scheduleUpdate();
             give();
           }
         };
         u->scheduleUpdate();
       }},
      {"another node's death call-back",
       [](Unit* u, CCNode* stage, const Give& give) {
         CCNode* other = CCNode::create();
         stage->addChild(other);
         other->runAction(death([u, other, give] {
           cleanUp(u);
           give();
           other->removeFromParentAndCleanup(true);
         }));
       }},
  };
  return table;
}

TEST_F(OwnCleanupTest, AUnitCleanedUpAndGivenWorkIsKeptByItOnlyWhenAddedBack) {
  const unsigned int before = CCObject::liveObjectCount();
  for (const Sender& sender : senders()) {
    for (Then then : {Then::Dropped, Then::AddedBack}) {
      SCOPED_TRACE(std::string(sender.name) + (then == Then::Dropped ? ", dropped" : ", added back"));
      bool destroyed = false;
      bool given = false;
      Unit* unit = Unit::create(&destroyed);
      stage->addChild(unit);
      sender.arrange(unit, stage, [&] {
        if (given) return;  // a cleanup handler hears later cleanups too
        given = true;
        unit->runAction(CCFadeOut::create(0.2f));
        EXPECT_EQ(unit->getOpacity(), 255);  // still alive to use
      });
      // The call comes within 0.1 s: seven frames of 1/60 s.
      for (int i = 0; i < 8 && !given; ++i) {
        step();
        ASSERT_FALSE(destroyed) << "alive to the frame's end";
        if (given && then == Then::AddedBack) stage->addChild(unit);
        drainPool();
      }
      ASSERT_TRUE(given);
      if (then == Then::Dropped) {
        EXPECT_TRUE(destroyed) << "freed at the end of the frame it was let go in";
      } else {
        // The fade's 0.2 s end within 13 frames.
        for (int i = 0; i < 13; ++i) frame();
        ASSERT_FALSE(destroyed) << "its work keeps it";
        EXPECT_EQ(unit->getParent(), stage);
        EXPECT_EQ(unit->getOpacity(), 0) << "its fade ran";
        unit->removeFromParentAndCleanup(true);
        frame();
        EXPECT_TRUE(destroyed) << "freed with its screen";
      }
      if (!destroyed) {  // let go of here, so that the next case starts clean
        unit->stopAllActions();
        CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(unit);
        frame();
      }
      EXPECT_EQ(CCObject::liveObjectCount(), before);
    }
  }
}

// Kept by nothing but its actions (entered with no parent), a unit whose
// death call-back cleans it up and fades it is let go of by that step: it
// lives on to the frame's end, so the call-back and whatever follows in the
// frame may still use it, and goes then.
TEST_F(OwnCleanupTest, AUnitLetGoOfByItsOwnStepLivesToTheFramesEnd) {
  bool destroyed = false;
  bool faded = false;
  Unit* unit = Unit::create(&destroyed);
  unit->onEnter();
  unit->runAction(death([unit, &faded] {
    unit->onExit();
    unit->cleanup();
    unit->runAction(CCFadeOut::create(0.2f));
    unit->setOpacity(128);
    faded = true;
  }));
  drainPool();
  for (int i = 0; i < 8 && !faded; ++i) {
    step();
    ASSERT_FALSE(destroyed);
    EXPECT_EQ(unit->getOpacity(), faded ? 128 : 255);
    drainPool();
  }
  ASSERT_TRUE(faded);
  EXPECT_TRUE(destroyed);
  if (!destroyed) {
    unit->stopAllActions();
    drainPool();
  }
}

}  // namespace
}  // namespace gx
