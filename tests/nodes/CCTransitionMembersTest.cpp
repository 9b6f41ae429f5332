// Every ready-made transition, run by the director over two solid scenes
// with a fixed frame step: who runs at the end, what each scene is left
// with, and what the effects draw at chosen frames.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/DirectorTest.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCSequence.h"
#include "engine/core/CCCamera.h"
#include "engine/core/CCConfiguration.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/CCSet.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCTransitionFade.h"
#include "engine/nodes/CCTransitionFlip.h"
#include "engine/nodes/CCTransitionMoveIn.h"
#include "engine/nodes/CCTransitionPageTurn.h"
#include "engine/nodes/CCTransitionProgress.h"
#include "engine/nodes/CCTransitionSlideIn.h"
#include "engine/nodes/CCTransitionTiles.h"
#include "engine/nodes/CCTransitionZoom.h"
#include "engine/rendering/CCGridBase.h"
#include "support/RecordingScriptEngine.h"

namespace gx::test {
namespace {

using Make = std::function<CCTransitionScene*(float, CCScene*)>;

// `make` takes the duration in seconds and the incoming scene; `name` is the key that `member`
// looks up and the label in failure traces.
struct Member {
  const char* name;
  Make make;
};

// The list is built on the first call and lives until the program ends, so references and pointers
// to its entries stay valid. Each maker fixes the extra arguments of its effect, such as the
// orientation, the fade's colour or the page's direction, so that the tests can treat them alike.
const std::vector<Member>& members() {
  static const std::vector<Member> all = {
      {"RotoZoom", [](float d, CCScene* s) { return CCTransitionRotoZoom::create(d, s); }},
      {"JumpZoom", [](float d, CCScene* s) { return CCTransitionJumpZoom::create(d, s); }},
      {"MoveInL", [](float d, CCScene* s) { return CCTransitionMoveInL::create(d, s); }},
      {"MoveInR", [](float d, CCScene* s) { return CCTransitionMoveInR::create(d, s); }},
      {"MoveInT", [](float d, CCScene* s) { return CCTransitionMoveInT::create(d, s); }},
      {"MoveInB", [](float d, CCScene* s) { return CCTransitionMoveInB::create(d, s); }},
      {"SlideInL", [](float d, CCScene* s) { return CCTransitionSlideInL::create(d, s); }},
      {"SlideInR", [](float d, CCScene* s) { return CCTransitionSlideInR::create(d, s); }},
      {"SlideInT", [](float d, CCScene* s) { return CCTransitionSlideInT::create(d, s); }},
      {"SlideInB", [](float d, CCScene* s) { return CCTransitionSlideInB::create(d, s); }},
      {"ShrinkGrow", [](float d, CCScene* s) { return CCTransitionShrinkGrow::create(d, s); }},
      {"FlipX", [](float d, CCScene* s) { return CCTransitionFlipX::create(d, s, kCCTransitionOrientationRightOver); }},
      {"FlipY", [](float d, CCScene* s) { return CCTransitionFlipY::create(d, s, kCCTransitionOrientationUpOver); }},
      {"FlipAngular", [](float d, CCScene* s) { return CCTransitionFlipAngular::create(d, s, kCCTransitionOrientationLeftOver); }},
      {"ZoomFlipX", [](float d, CCScene* s) { return CCTransitionZoomFlipX::create(d, s, kCCTransitionOrientationLeftOver); }},
      {"ZoomFlipY", [](float d, CCScene* s) { return CCTransitionZoomFlipY::create(d, s, kCCTransitionOrientationDownOver); }},
      {"ZoomFlipAngular", [](float d, CCScene* s) { return CCTransitionZoomFlipAngular::create(d, s, kCCTransitionOrientationRightOver); }},
      {"Fade", [](float d, CCScene* s) { return CCTransitionFade::create(d, s, ccColor3B{255, 255, 255}); }},
      {"CrossFade", [](float d, CCScene* s) { return CCTransitionCrossFade::create(d, s); }},
      {"TurnOffTiles", [](float d, CCScene* s) { return CCTransitionTurnOffTiles::create(d, s); }},
      {"SplitCols", [](float d, CCScene* s) { return CCTransitionSplitCols::create(d, s); }},
      {"SplitRows", [](float d, CCScene* s) { return CCTransitionSplitRows::create(d, s); }},
      {"FadeTR", [](float d, CCScene* s) { return CCTransitionFadeTR::create(d, s); }},
      {"FadeBL", [](float d, CCScene* s) { return CCTransitionFadeBL::create(d, s); }},
      {"FadeUp", [](float d, CCScene* s) { return CCTransitionFadeUp::create(d, s); }},
      {"FadeDown", [](float d, CCScene* s) { return CCTransitionFadeDown::create(d, s); }},
      {"PageTurn", [](float d, CCScene* s) { return CCTransitionPageTurn::create(d, s, false); }},
      {"PageTurnBackwards", [](float d, CCScene* s) { return CCTransitionPageTurn::create(d, s, true); }},
      {"ProgressRadialCCW", [](float d, CCScene* s) { return CCTransitionProgressRadialCCW::create(d, s); }},
      {"ProgressRadialCW", [](float d, CCScene* s) { return CCTransitionProgressRadialCW::create(d, s); }},
      {"ProgressHorizontal", [](float d, CCScene* s) { return CCTransitionProgressHorizontal::create(d, s); }},
      {"ProgressVertical", [](float d, CCScene* s) { return CCTransitionProgressVertical::create(d, s); }},
      {"ProgressInOut", [](float d, CCScene* s) { return CCTransitionProgressInOut::create(d, s); }},
      {"ProgressOutIn", [](float d, CCScene* s) { return CCTransitionProgressOutIn::create(d, s); }},
  };
  return all;
}

// A power of two, so adding steps up in a double is exact: 32 steps make 0.5 with no rounding, and
// `advanceTo` stops on the very frame asked for.
constexpr double kStep = 1.0 / 64;

class CCTransitionMembersTest : public DirectorTest {
 protected:
  // The script engine has to be in place before a scene is made, since `events` reads what it
  // records.
  void SetUp() override {
    DirectorTest::SetUp();
    engine = RecordingScriptEngine::install();
    director->setProjection(kCCDirectorProjection2D);
  }

  // A retained scene filled with one colour (the top half with `top` when
  // given), whose node events are recorded under `name`.
  CCScene* scene(const std::string& name, ccColor4B color, const ccColor4B* top = nullptr) {
    // The extra retain keeps the scene alive after the director drops it, so a test can still
    // inspect it. The test has to release it, and then take its entry out of `names`.
    CCScene* s = CCScene::create();
    s->retain();
    s->registerScriptHandler(1);
    // The size is read from the director at each call, so the fill also fits a window made by
    // `restart`.
    CCSize size = director->getWinSize();
    s->addChild(CCLayerColor::create(color, size.width, size.height));
    if (top) {
      CCLayerColor* upper = CCLayerColor::create(*top, size.width, size.height / 2);
      upper->setPosition(CCPoint(0, size.height / 2));
      s->addChild(upper);
    }
    names.push_back({s, name});
    return s;
  }

  // The node events since the last call, as "name:event".
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const ScriptCall& call : engine->callsOf("fireNodeEvent")) {
      for (const auto& [node, name] : names) {
        if (node != call.object) continue;
        if (call.event == kCCNodeOnEnter) out.push_back(name + ":enter");
        if (call.event == kCCNodeOnExit) out.push_back(name + ":exit");
        if (call.event == kCCNodeOnCleanup) out.push_back(name + ":cleanup");
      }
    }
    engine->calls.clear();
    return out;
  }

  // Steps frames until `scene` runs; false after `frames` frames.
  bool runUntil(CCScene* scene, int frames = 200) {
    for (int i = 0; i < frames; ++i) {
      if (director->getRunningScene() == scene) return true;
      tick(kStep);
    }
    return director->getRunningScene() == scene;
  }

  // Starts `transition` at the next frame; the frame after that is the
  // effect's first, at time 0.
  void start(CCTransitionScene* transition, bool push = false) {
    if (push) {
      director->pushScene(transition);
    } else {
      director->replaceScene(transition);
    }
    tick(kStep);
    tick(kStep);
  }

  // Advances the effect, started with `start`, to `seconds` into it.
  void advanceTo(double seconds, double& now) {
    // `now` belongs to the caller and is carried between calls. A time that is not a whole number
    // of steps is passed by less than one step.
    while (now < seconds) {
      tick(kStep);
      now += kStep;
    }
  }

  // Ends the director and starts a new one with a window of `width` x
  // `height` points.
  void restart(float width, float height) {
    director->end();
    // The end is carried out in this frame, so the old view must not be deleted before it.
    tick(kStep);
    delete view;
    view = new TestGLView(width, height);
    // The fixture's pointer has to be fetched again, and the projection chosen in SetUp has to be
    // set again on the new director. `names` is left as it is; the callers clear it.
    director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
    director->setProjection(kCCDirectorProjection2D);
  }

  const Member& member(const std::string& name) {
    for (const Member& m : members()) {
      if (name == m.name) return m;
    }
    // An unknown name fails the test without stopping it, and the first member is returned so that
    // the reference is still valid.
    ADD_FAILURE() << "no member " << name;
    return members()[0];
  }

  // The transitions switch touch dispatching off while they run, so this shows whether one has
  // given it back.
  bool dispatching() const { return director->getTouchDispatcher()->isDispatchEvents(); }

  // The comparisons are exact, so an effect has to put the final values back and not merely come
  // close to them. A grid may stay attached to the scene as long as it is inactive.
  static void expectReset(CCScene* s, const std::string& which) {
    EXPECT_EQ(s->getPosition().x, 0) << which;
    EXPECT_EQ(s->getPosition().y, 0) << which;
    EXPECT_EQ(s->getScaleX(), 1) << which;
    EXPECT_EQ(s->getScaleY(), 1) << which;
    EXPECT_EQ(s->getRotation(), 0) << which;
    EXPECT_FALSE(s->getCamera()->isDirty()) << which << ": default camera";
    EXPECT_TRUE(s->getGrid() == nullptr || !s->getGrid()->isActive()) << which;
  }

  RecordingScriptEngine* engine = nullptr;
  // The pointers are compared and never followed. An entry must go when its scene is freed, or a
  // later scene at the same address would also be reported under the old name.
  std::vector<std::pair<const void*, std::string>> names;
};

const ccColor4B kRed = {255, 0, 0, 255};
const ccColor4B kBlue = {0, 0, 255, 255};
const ccColor4B kGreen = {0, 255, 0, 255};

using Events = std::vector<std::string>;

TEST_F(CCTransitionMembersTest, EveryMemberReplacesAByBAndLeavesNothingBehind) {
  // Made first so that it is entry 0 of `names`; `names.resize(1)` at the end of a round then
  // forgets A and B and keeps this one.
  CCScene* idle = scene("idle", kGreen);
  director->runWithScene(idle);
  tick(kStep);
  for (const Member& member : members()) {
    SCOPED_TRACE(member.name);
    // One run first, so that what the engine makes once for good (shaders,
    // caches) is not counted.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      tick(kStep);
      tick(kStep);
      // Counted after two idle frames, so that objects waiting for their autorelease are not taken
      // for live ones.
      unsigned int before = CCObject::liveObjectCount();
      CCScene* a = scene("A", kRed);
      CCScene* b = scene("B", kBlue);
      director->replaceScene(a);
      tick(kStep);
      // Throws away the events of getting A on screen, so the list checked below starts with the
      // transition.
      events();
      CCTransitionScene* transition = member.make(1.0f, b);
      ASSERT_NE(transition, nullptr);
      start(transition);
      // While the effect runs, the transition itself is the director's running scene, not A or B.
      EXPECT_EQ(director->getRunningScene(), transition);
      EXPECT_FALSE(dispatching());
      ASSERT_TRUE(runUntil(b));
      tick(kStep);
      EXPECT_TRUE(dispatching());
      // B enters when the transition starts and A leaves when it ends. B must not enter a second
      // time when it takes over as the running scene.
      EXPECT_EQ(events(), Events({"B:enter", "A:exit", "A:cleanup"}));
      expectReset(a, "A");
      expectReset(b, "B");
      EXPECT_TRUE(b->isVisible());
      EXPECT_TRUE(a->isVisible());
      EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(a), 0u);
      EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(b), 0u);

      // B has to stop running before it is released, or the director would still hold it and the
      // count below would be too high.
      director->replaceScene(idle);
      tick(kStep);
      a->release();
      b->release();
      names.resize(1);
      // The director's and the pool's last references go during these frames; counting sooner
      // would find objects that are about to be freed.
      tick(kStep);
      tick(kStep);
      if (round == 1) {
        EXPECT_EQ(CCObject::liveObjectCount(), before);
      }
    }
  }
  idle->release();
}

TEST_F(CCTransitionMembersTest, EveryMemberMadeAheadStartsFromTheSceneRunningWhenItIsUsed) {
  CCScene* idle = scene("idle", kGreen);
  director->runWithScene(idle);
  tick(kStep);
  auto* touch = new CCTouch();
  touch->setTouchInfo(0, 10, 10);
  for (const Member& member : members()) {
    SCOPED_TRACE(member.name);
    CCScene* a = scene("A", kRed);
    CCScene* c = scene("C", kGreen);
    CCScene* b = scene("B", kBlue);
    CCLayer* layer = CCLayer::create();
    layer->registerScriptTouchHandler(3, false, 0, true);
    layer->setTouchEnabled(true);
    b->addChild(layer);
    director->replaceScene(a);
    tick(kStep);
    // Made while A runs, as a level prepares its way out, and used after a
    // plain change to C.
    CCTransitionScene* transition = member.make(0.3f, b);
    ASSERT_NE(transition, nullptr);
    // The director does not hold the transition yet, and several frames pass before it is used, so
    // without this the autorelease would free it.
    transition->retain();
    tick(kStep);
    director->replaceScene(c);
    tick(kStep);
    // The test gives up its own hold on A before the transition is used, so an effect that still
    // leaned on A would have no help from here.
    a->release();
    tick(kStep);
    events();
    start(transition);
    // The outgoing scene has to be C, which runs at the time of use, and not A, which ran when the
    // transition was made.
    EXPECT_EQ(transition->getOutScene(), c);
    // Sixty frames are about 0.94 seconds, three times the effect's 0.3.
    ASSERT_TRUE(runUntil(b, 60)) << "the effect ends";
    tick(kStep);
    EXPECT_EQ(events(), Events({"B:enter", "C:exit", "C:cleanup"}));
    EXPECT_TRUE(dispatching());
    expectReset(c, "C");
    EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(c), 0u);
    // Only calls caused by the tap may count below, since the check looks at the first one.
    engine->calls.clear();
    CCSet* set = new CCSet();
    set->addObject(touch);
    director->getTouchDispatcher()->touchesBegan(set, nullptr);
    // The touch is ended as well as begun because the same object is used again for the next
    // member.
    director->getTouchDispatcher()->touchesEnded(set, nullptr);
    set->release();
    ASSERT_FALSE(engine->callsOf("fireLayerTouchEvent").empty()) << "a tap reaches B";
    EXPECT_EQ(engine->callsOf("fireLayerTouchEvent")[0].object, static_cast<const void*>(layer));

    director->replaceScene(idle);
    tick(kStep);
    // The test's own reference goes once the effect is over and another scene runs.
    transition->release();
    c->release();
    b->release();
    names.resize(1);
    events();
  }
  touch->release();
  idle->release();
}

TEST_F(CCTransitionMembersTest, APushedTransitionLeavesAToComeBackTo) {
  CCScene* idle = scene("idle", kGreen);
  director->runWithScene(idle);
  tick(kStep);
  for (const char* name : {"Fade", "CrossFade", "TurnOffTiles", "PageTurn", "ProgressHorizontal"}) {
    SCOPED_TRACE(name);
    const Member* member = nullptr;
    for (const Member& m : members()) {
      if (std::string(m.name) == name) member = &m;
    }
    ASSERT_NE(member, nullptr);
    CCScene* a = scene("A", kRed);
    CCScene* b = scene("B", kBlue);
    director->replaceScene(a);
    tick(kStep);
    events();
    // Pushed rather than replaced, so A stays on the stack for the pop below.
    start(member->make(1.0f, b), true);
    ASSERT_TRUE(runUntil(b));
    tick(kStep);
    director->popScene();
    tick(kStep);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_TRUE(a->isVisible());
    // A exits when the effect ends but gets no cleanup, because it is still on the stack. The pop
    // then exits and cleans up B, and A enters again.
    EXPECT_EQ(events(), Events({"B:enter", "A:exit", "B:exit", "B:cleanup", "A:enter"}));
    EXPECT_TRUE(dispatching());
    director->replaceScene(idle);
    tick(kStep);
    a->release();
    b->release();
    names.resize(1);
  }
  idle->release();
}

TEST_F(CCTransitionMembersTest, AMemberReplacedHalfWayLeavesNothingBehind) {
  CCScene* idle = scene("idle", kGreen);
  director->runWithScene(idle);
  tick(kStep);
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    for (int round = 0; round < 2; ++round) {
      tick(kStep);
      unsigned int before = CCObject::liveObjectCount();
      CCScene* a = scene("A", kRed);
      CCScene* b = scene("B", kBlue);
      director->replaceScene(a);
      tick(kStep);
      start(m.make(1.0f, b));
      double now = 0;
      // Half of a one-second effect, 32 frames in, so its actions and any grid are still at work.
      advanceTo(0.5, now);
      director->replaceScene(idle);  // a script moves on before the end
      tick(kStep);
      // The change ends the effect and goes straight to the new scene, without first stopping at
      // B.
      EXPECT_EQ(director->getRunningScene(), idle);
      EXPECT_TRUE(dispatching());
      EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(a), 0u);
      EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(b), 0u);
      // A is on its way out, so only its grid, visibility and actions are checked; B gets the full
      // check because a game may show it again.
      EXPECT_TRUE(a->getGrid() == nullptr || !a->getGrid()->isActive());
      expectReset(b, "B, left as the effect's end leaves it");
      EXPECT_TRUE(b->isVisible());
      EXPECT_TRUE(a->isVisible());
      a->release();
      b->release();
      names.resize(1);
      tick(kStep);
      tick(kStep);
      if (round == 1) {
        EXPECT_EQ(CCObject::liveObjectCount(), before);
      }
    }
  }
  idle->release();
}

// Counts the scenes made and alive, their enters and exits, and the
// scenes that went without exiting as often as they entered.
struct SceneTally {
  // `made` less the scenes destroyed gives `alive`. The enter and exit totals cover the scenes
  // together, while `unbalanced` is judged scene by scene.
  int made = 0;
  int alive = 0;
  int entered = 0;
  int exited = 0;
  int unbalanced = 0;
};

class TalliedScene : public CCScene {
 public:
  // The scene is autoreleased and not retained here, so its life depends on the director and the
  // transition, which is what the test measures. The tally is borrowed and has to outlive the
  // scene.
  static TalliedScene* create(SceneTally* tally) {
    auto* scene = new TalliedScene(tally);
    scene->init();
    scene->autorelease();
    return scene;
  }
  ~TalliedScene() override {
    --m_tally->alive;
    // Compared for this scene alone, since in the totals a second exit of one scene could hide a
    // missing exit of another.
    if (m_enters != m_exits) ++m_tally->unbalanced;
  }
  void onEnter() override {
    CCScene::onEnter();
    ++m_enters;
    ++m_tally->entered;
  }
  void onExit() override {
    CCScene::onExit();
    ++m_exits;
    ++m_tally->exited;
  }

 private:
  explicit TalliedScene(SceneTally* tally) : m_tally(tally) {
    ++m_tally->made;
    ++m_tally->alive;
  }
  SceneTally* m_tally;
  int m_enters = 0;
  int m_exits = 0;
};

// A game that changes the scene every other frame through transitions of a
// tenth of a second: each change ends the transition before it, so no more
// than its two scenes live, and every scene that goes exits as it goes.
TEST_F(CCTransitionMembersTest, ChangesFasterThanTheTransitionsKeepOneTransitionsScenes) {
  CCScene* idle = scene("idle", kGreen);
  director->runWithScene(idle);
  tick(kStep);
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    // The scenes write to this tally as they are destroyed, so they must be gone before the loop
    // body ends; the change to the idle scene and the two frames after it see to that.
    SceneTally tally;
    director->replaceScene(TalliedScene::create(&tally));
    tick(kStep);
    // Reset once the first tallied scene is up, so releases from the previous member's run are not
    // counted.
    engine->releasedScenes = 0;
    for (int change = 1; change <= 12; ++change) {
      SCOPED_TRACE(change);
      director->replaceScene(m.make(0.1f, TalliedScene::create(&tally)));
      // Two frames are 1/32 of a second, less than a third of the effect, so it is still running
      // when the next change comes.
      tick(kStep);
      tick(kStep);
      EXPECT_EQ(tally.alive, 2) << "the transition's outgoing and incoming scenes";
      // One scene is made before the loop and one for each change: at change 3 four have been
      // made, two live and two have exited.
      EXPECT_EQ(tally.exited, tally.made - 2);
      EXPECT_EQ(engine->releasedScenes, change - 1) << "the script engine told of each that went";
    }
    EXPECT_EQ(tally.entered, tally.made);
    director->replaceScene(idle);
    tick(kStep);
    tick(kStep);
    EXPECT_EQ(tally.alive, 0);
    EXPECT_EQ(tally.exited, tally.made);
    EXPECT_EQ(tally.unbalanced, 0);
    EXPECT_TRUE(dispatching());
  }
  idle->release();
}

TEST_F(CCTransitionMembersTest, EffectsThatCannotBeMadeChangeTheSceneAtOnce) {
  struct Case {
    const char* name;
    Make make;
    float width;
  };
  // One more than the largest texture the device allows, so a snapshot as wide as the window
  // cannot be made.
  const float tooWide = CCConfiguration::sharedConfiguration()->getMaxTextureSize() + 1.0f;
  const std::vector<Case> cases = {
      {"plain progress", [](float d, CCScene* s) { return CCTransitionProgress::create(d, s); }, kWidth},
      {"cross-fade, too wide", member("CrossFade").make, tooWide},
      {"progress, too wide", member("ProgressHorizontal").make, tooWide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh director is needed for each case, because `runWithScene` starts the first scene and
    // the window's width differs.
    restart(c.width, 64);
    CCScene* a = scene("A", kRed);
    CCScene* b = scene("B", kBlue);
    director->runWithScene(a);
    tick(kStep);
    start(c.make(1.0f, b));
    tick(kStep);
    // Three frames have passed, where a one-second effect would take 64, so B can only be running
    // because the effect was skipped.
    EXPECT_EQ(director->getRunningScene(), b);
    EXPECT_TRUE(dispatching());
    EXPECT_TRUE(b->isVisible());
    a->release();
    b->release();
    names.clear();
  }
}

TEST_F(CCTransitionMembersTest, JumpZoomJumpsTheIncomingSceneWhateverElseItRuns) {
  for (bool ownAction : {false, true}) {
    SCOPED_TRACE(ownAction);
    CCScene* a = scene("A", kRed);
    CCScene* b = scene("B", kBlue);
    if (ownAction) {
      b->runAction(CCMoveBy::create(0, CCPoint(0, 0)));  // an older entry in the action manager
      // A delay of 100 seconds outlasts the effect, so B has an action of its own running
      // throughout the transition.
      b->runAction(CCSequence::create(CCDelayTime::create(100), nullptr));
    }
    director->runWithScene(a);
    tick(kStep);
    start(CCTransitionJumpZoom::create(1.0f, b));
    double now = 0;
    // The incoming jump lasts a quarter of a second from the half-way point, so 1/16 of a second
    // in it is a quarter done. B has then come a quarter of the width from the right edge, and
    // with two hops of 1/8 second each it is at the middle, and so the top, of the first.
    advanceTo(9.0 / 16, now);
    // A quarter into its first of two jumps over a quarter: the top of the jump.
    EXPECT_NEAR(b->getPosition().y, kWidth / 4, 1e-3);
    EXPECT_NEAR(b->getPosition().x, kWidth * 3 / 4, 1e-3);
    ASSERT_TRUE(runUntil(b));
    // Ends the director that still runs B, so the next round can call `runWithScene` on a new one.
    restart(kWidth, kHeight);
    a->release();
    b->release();
    names.clear();
  }
}

TEST_F(CCTransitionMembersTest, TileAndPageGridsFitTheWindow) {
  struct Case {
    float width, height;
    const char* name;
    float columns, rows;
  };
  // The tile effects use 12 rows and as many columns as the window's shape gives: 12 * 1024 / 768
  // = 16, 12 * 768 / 1024 = 9, and 12 * 40 / 600 = 0.8, which is raised to 1. The page turns use
  // 16 x 12 for a window wider than high and 12 x 16 otherwise, the square one included.
  const std::vector<Case> cases = {
      {1024, 768, "TurnOffTiles", 16, 12}, {768, 1024, "TurnOffTiles", 9, 12},
      {40, 600, "TurnOffTiles", 1, 12},    {1024, 768, "FadeTR", 16, 12},
      {768, 1024, "FadeDown", 9, 12},      {40, 600, "FadeUp", 1, 12},
      {1024, 768, "PageTurn", 16, 12},     {768, 1024, "PageTurn", 12, 16},
      {512, 512, "PageTurn", 12, 16},      {1024, 768, "PageTurnBackwards", 16, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.width)) + "x" +
                 std::to_string(int(c.height)));
    restart(c.width, c.height);
    CCScene* a = scene("A", kRed);
    CCScene* b = scene("B", kBlue);
    director->runWithScene(a);
    tick(kStep);
    start(member(c.name).make(1.0f, b));
    tick(kStep);
    // Turning backwards lays the incoming page down, so the grid is on B; the other effects here
    // bend or break up A.
    CCScene* page = std::string(c.name) == "PageTurnBackwards" ? b : a;
    ASSERT_NE(page->getGrid(), nullptr);
    EXPECT_EQ(page->getGrid()->getGridSize().width, c.columns);
    EXPECT_EQ(page->getGrid()->getGridSize().height, c.rows);
    EXPECT_TRUE(page->getGrid()->isActive());
    ASSERT_TRUE(runUntil(b));
    // The grid is still attached after the effect, so it can be asked whether it was switched off.
    EXPECT_FALSE(page->getGrid()->isActive());
    a->release();
    b->release();
    names.clear();
  }
}

TEST_F(CCTransitionMembersTest, EffectsDrawWhatTheirTimingPredicts) {
  const ccColor4B kYellow = {255, 255, 0, 255};
  CCScene* idle = scene("idle", kGreen);
  director->runWithScene(idle);
  tick(kStep);
  // Runs a member from A to B, calls `check` on the frame at `at` seconds, then lets the effect
  // finish and returns to the idle scene, so that each check starts from the same state.
  auto run = [&](const char* name, double at, const std::function<void()>& check) {
    SCOPED_TRACE(name);
    // A is red below and yellow above, so a snapshot drawn upside down can be told from an upright
    // one.
    CCScene* a = scene("A", kRed, &kYellow);
    CCScene* b = scene("B", kBlue);
    director->replaceScene(a);
    tick(kStep);
    start(member(name).make(1.0f, b));
    double now = 0;
    advanceTo(at, now);
    check();
    ASSERT_TRUE(runUntil(b));
    director->replaceScene(idle);
    tick(kStep);
    a->release();
    b->release();
    names.resize(1);
  };
  const int w = static_cast<int>(kWidth);
  const int h = static_cast<int>(kHeight);
  // Half-way the fade is at its full colour, so white has to hide both scenes, from corner to
  // corner.
  run("Fade", 0.5, [&] {
    for (auto [x, y] : {std::pair{1, 1}, {w - 2, h - 2}, {w / 2, h / 2}}) {
      EXPECT_EQ(readPixel(x, y), (Rgba{255, 255, 255, 255})) << x << "," << y;
    }
  });
  run("SlideInL", 0.5, [&] {
    // Eased out at rate 2, half the time moves the scenes sqrt(1/2) of the way.
    double seam = (kWidth - 0.5) * std::sqrt(0.5);
    // The pixels read lie just clear of the seam on both sides, so its rounding does not matter.
    // Row 10 is in the red half of A.
    int left = static_cast<int>(std::floor(seam)) - 1;
    int right = static_cast<int>(std::ceil(seam)) + 1;
    EXPECT_EQ(readPixel(left, 10), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(readPixel(right, 10), (Rgba{255, 0, 0, 255}));
  });
  run("CrossFade", 0.5, [&] {
    // The outgoing snapshot at opacity 255 - 255 / 2 over the incoming one.
    Rgba mid = readPixel(w / 2, 10);
    // 255 / 2 is 127 in whole numbers, so the opacity is 128: red comes to about 128 and the blue
    // beneath to about 127. The tolerance takes up the blending's rounding.
    EXPECT_NEAR(mid[0], 128, 2);
    EXPECT_NEAR(mid[2], 128, 2);
  });
  run("ProgressHorizontal", 0.5, [&] {
    // The bar fills from the left, so half-way B shows left of the middle and A right of it; two
    // pixels either way keep clear of the edge.
    EXPECT_EQ(readPixel(w / 2 - 2, 10), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(readPixel(w / 2 + 2, 10), (Rgba{255, 0, 0, 255}));
  });
  for (const char* name : {"ProgressRadialCCW", "ProgressRadialCW", "ProgressHorizontal",
                           "ProgressVertical", "ProgressOutIn"}) {
    // At time 0 no further frame is stepped after `start`, and the snapshot of A should still
    // cover the window. Yellow at the bottom would mean it was drawn upside down.
    run(name, 0, [&] {
      EXPECT_EQ(readPixel(w / 2, 2), (Rgba{255, 0, 0, 255})) << "bottom";
      EXPECT_EQ(readPixel(w / 2, h - 3), (Rgba{255, 255, 0, 255})) << "top";
      EXPECT_EQ(readPixel(2, h / 4), (Rgba{255, 0, 0, 255}));
      EXPECT_EQ(readPixel(w - 3, h * 3 / 4), (Rgba{255, 255, 0, 255}));
    });
  }
  idle->release();
}

TEST_F(CCTransitionMembersTest, TouchesReachTheIncomingSceneOnlyAfterTheSwitch) {
  CCScene* a = scene("A", kRed);
  CCScene* b = scene("B", kBlue);
  CCLayer* layer = CCLayer::create();
  layer->registerScriptTouchHandler(3, false, 0, true);
  layer->setTouchEnabled(true);
  b->addChild(layer);
  director->runWithScene(a);
  tick(kStep);
  auto* touch = new CCTouch();
  touch->setTouchInfo(0, 10, 10);
  // A whole tap, begun and ended, so that no touch is left open between the two calls.
  auto touchDown = [&] {
    CCSet* set = new CCSet();
    set->addObject(touch);
    director->getTouchDispatcher()->touchesBegan(set, nullptr);
    director->getTouchDispatcher()->touchesEnded(set, nullptr);
    set->release();
  };
  start(CCTransitionMoveInL::create(1.0f, b));
  double now = 0;
  advanceTo(0.5, now);
  // Clears what starting the effect recorded, so the check for emptiness is about the tap alone.
  engine->calls.clear();
  touchDown();
  EXPECT_TRUE(engine->callsOf("fireLayerTouchEvent").empty()) << "no touch during the effect";
  ASSERT_TRUE(runUntil(b));
  // No frame is stepped between the switch and this tap, so dispatching has to be back on as soon
  // as B is the running scene.
  touchDown();
  ASSERT_FALSE(engine->callsOf("fireLayerTouchEvent").empty());
  EXPECT_EQ(engine->callsOf("fireLayerTouchEvent")[0].object, static_cast<const void*>(layer));
  touch->release();
  a->release();
  b->release();
}

}  // namespace
}  // namespace gx::test
