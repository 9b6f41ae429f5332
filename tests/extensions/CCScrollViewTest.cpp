/*
 * Checks the scroll view's dragging, flinging, zooming, clipping and script events by playing
 * touches and frames by hand. Touches take their times from a manual clock, while flings and
 * animations advance as a test steps the shared scheduler, so offsets can be compared with
 * computed sums. A view made by addView sends its events to a Lua function that collects their
 * names, and takeNames reads and empties that list. After a lift or an animated call, a frame of 0
 * s comes before the timed ones, so that the first timed frame counts in full.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "ControlFixture.h"
#include "ParticleDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCObject.h"
#include "engine/core/CCScheduler.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "support/LuaChunk.h"
#include "support/ManualClock.h"

namespace gx::test {
namespace {

using namespace extension;

constexpr float kFrame = 1.0f / 16;  // exact in binary: 32 frames make the 2 s fling

// The view covers (50, 50) to (150, 150) of the window; its container is
// `content` points square.
class ScrollViewTest : public ControlTest {
 protected:
  // Defines the Lua side once the base fixture has set L: events appends each event's name to a
  // global list, and takeNames joins that list with spaces and starts an empty one. The chunk must
  // have run before addView, which looks up events by its global name.
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(runLuaChunk(L, "names = {} "
                             "function events(e) names[#names + 1] = e.name end "
                             "function takeNames() local t = table.concat(names, ' '); names = {}; return t end"),
              "");
  }

  // Places a view whose offsets run from 100 - content to 0 on each axis, so the default 400
  // allows -300 to 0. The closing takeNames drops what was heard during setup or left by an
  // earlier view, so the test starts with an empty list.
  CCScrollView* addView(float content = 400) {
    CCScrollView* view = CCScrollView::create(CCSize(100, 100));
    view->setPosition(CCPoint(50, 50));
    view->setContentSize(CCSize(content, content));
    view->registerScriptHandler(scriptFunction("events"));
    scene()->addChild(view);
    takeNames();
    return view;
  }

  // Calls the Lua function of the same name. The result is copied into a std::string before the
  // pop, because the pointer from lua_tostring is good only while its value is on the Lua stack.
  std::string takeNames() {
    lua_getglobal(L, "takeNames");
    lua_call(L, 0, 1);
    std::string names = lua_tostring(L, -1);
    lua_pop(L, 1);
    return names;
  }

  // A drag about (100, 100): `moves` steps of (dx, 0), `gapMs` apart, lifted
  // `liftMs` after the last move.
  void drag(float dx, int moves, int gapMs, int liftMs) {
    // Centres the path on x = 100: a dx of -10 with 4 moves starts at 120 and ends at 80, well
    // inside the view's 50 to 150.
    float x = 100 - dx * moves / 2;
    began(x, 100);
    for (int i = 0; i < moves; ++i) {
      // The clock counts microseconds. It advances before the move is sent, so the move carries
      // the later time.
      m_clock.advance(gapMs * 1000);
      x += dx;
      moved(x, 100);
    }
    m_clock.advance(liftMs * 1000);
    ended(x, 100);
    startFrame();
  }

  // A frame of 0 s: timers scheduled since the last frame start counting.
  static void startFrame() { CCDirector::sharedDirector()->getScheduler()->update(0); }

  // Steps the scheduler and leaves m_clock alone: frames(8) is half a second of animation during
  // which no touch time passes. Under a time scale of -1 the same call plays time backwards.
  void frames(int count) {
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    for (int i = 0; i < count; ++i) scheduler->update(kFrame);
  }

  // Only drag advances this clock, so touches a test sends directly with began, moved and ended
  // have no time between them.
  ManualClock m_clock;
};

// 500 x 10^(-t) points per second, summed over frames of 1/16 s.
float flungBy(int frameCount, float speed = 500) {
  // The speed drops before each step is taken: k starts at 1, so the first frame moves 500 x
  // 10^(-1/16) / 16 = 27.06 points, not 31.25. Changing where k starts would shift every expected
  // offset built on this sum.
  double sum = 0;
  for (int k = 1; k <= frameCount; ++k) sum += speed * std::pow(10.0, -k / 16.0) / 16;
  return static_cast<float>(sum);
}

TEST_F(ScrollViewTest, FlingFollowsTheFingerAndSlowsTenfoldPerSecond) {
  CCScrollView* view = addView();
  view->setDeaccelerateable(true);
  drag(-10, 4, 20, 0);  // six samples over 80 ms and 40 points: 500 points per second
  EXPECT_EQ(view->getContentOffset().x, -40);
  // Four moves give four scroll events and the lift gives the touch end. The 0 s frame at the end
  // of drag adds no event, so the fling has not moved yet.
  EXPECT_EQ(takeNames(), "scrolldidscroll scrolldidscroll scrolldidscroll scrolldidscroll scrolldidtouchend");
  // Float sums of about 240 points in 32 steps: well within 0.002.
  const struct {
    // Frames played since the previous row, so the rows look at the fling after 1, 2, 8, 16 and 32
    // frames. The first is -40 - 27.06 = -67.06.
    int frames;
    float offset;
  } checkpoints[] = {{1, -67.06139f}, {1, -90.49558f}, {6, -178.05148f}, {8, -221.70719f}, {16, -239.87791f}};
  for (const auto& c : checkpoints) {
    frames(c.frames);
    EXPECT_NEAR(view->getContentOffset().x, c.offset, 0.002);
  }
  frames(4);
  EXPECT_NEAR(view->getContentOffset().x, -239.87791f, 0.002) << "the fling ended after 2 s";
  EXPECT_EQ(view->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, FlingStopsAtALimitOnItsPath) {
  CCScrollView* view = addView(250);  // lower limit -150
  view->setDeaccelerateable(true);
  drag(-10, 4, 20, 0);
  // Five steps take the offset from -40 to -143.58. The sixth would add 500 x 10^(-6/16) / 16 =
  // 13.18 points and reach -156.76, so it is cut to the limit, and the frames after it must not
  // move the content again.
  frames(5);
  EXPECT_NEAR(view->getContentOffset().x, -143.57966f, 0.002);
  frames(1);
  EXPECT_EQ(view->getContentOffset().x, -150);
  frames(30);
  EXPECT_EQ(view->getContentOffset().x, -150);
}

// The speed is the distance dragged over the time from touch to lift. The first case covers 80
// points in 80 + 80 ms, which is 500 points per second; the fifth covers 29.9 points in 100 ms,
// which is 299 and too slow; the sixth covers 50 points in 2 ms, which is 25000.
TEST_F(ScrollViewTest, WhatStartsAFling) {
  const struct {
    const char* name;
    bool deaccelerateable;
    float dx;
    int moves, gapMs, liftMs;
    float firstStep;  // 0: no fling
  } cases[] = {
      {"a lift 80 ms after the last move", true, -20, 4, 20, 80, flungBy(1)},
      {"a lift 81 ms after the last move", true, -20, 4, 20, 81, 0},
      {"one quick move", true, -10, 1, 20, 0, flungBy(1)},
      {"no move", true, 0, 0, 20, 0, 0},
      {"299 points per second", true, -14.95f, 2, 50, 0, 0},
      {"25000 points per second, cut to 10000", true, -25, 2, 1, 0, flungBy(1, 10000)},
      {"not deaccelerateable", false, -10, 4, 20, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a view of its own, so neither an offset nor a fling left by the case before
    // can reach it.
    scene()->removeAllChildrenWithCleanup(true);
    // Content this large puts the lower limit at -9900, so even the first step at 10000 points per
    // second, 541 points, is not cut short by it.
    CCScrollView* view = addView(10000);
    view->setDeaccelerateable(c.deaccelerateable);
    drag(c.dx, c.moves, c.gapMs, c.liftMs);
    const float lifted = view->getContentOffset().x;
    frames(1);
    EXPECT_NEAR(lifted - view->getContentOffset().x, c.firstStep, 0.01);
  }
}

// The drag ends at 40 with speed to the right, yet the first step lands on the limit 0 instead of
// adding 27.06 points. With bouncing off, an offset is clamped on both axes as it is set: the
// limits are -300 and 0, so (30, -500) becomes (0, -300).
TEST_F(ScrollViewTest, ABouncedDragIsPulledBackByTheFirstFlingStep) {
  CCScrollView* view = addView();
  view->setDeaccelerateable(true);
  drag(10, 4, 20, 0);
  EXPECT_EQ(view->getContentOffset().x, 40) << "bounceable: beyond the upper limit";
  frames(1);
  EXPECT_EQ(view->getContentOffset().x, 0);
  view->setBounceable(false);
  view->setContentOffset(CCPoint(30, -500));
  EXPECT_TRUE(view->getContentOffset().equals(CCPoint(0, -300)));
}

TEST_F(ScrollViewTest, TimePlayedBackwardsHoldsAFlingAndItsPullBack) {
  // A fling of 500 points per second to the left, a second of time played
  // backwards (a time scale of -1) after `framesBefore` frames, then forward
  // to the fling's end and beyond.
  const struct {
    const char* name;
    float start;  // the offset the drag starts from
    int framesBefore;
    // The offset expected on each backward frame, and the one after the fling has run out. Both
    // cases travel flungBy(32) = 199.88 points: from -40 the fling ends at -239.88, from the
    // pulled-back 0 it ends at -199.88.
    float held, end;
  } cases[] = {
      {"inside the limits, half a second in", 0, 8, -178.05148f, -239.87791f},
      // Bounceable: the drag ends at 40, beyond the upper limit 0. The first
      // fling step, played backwards, only pulls it back; the whole fling
      // follows forward.
      {"dragged beyond a limit, from the lift", 80, 0, 0, -flungBy(32)},
  };
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scene()->removeAllChildrenWithCleanup(true);
    CCScrollView* view = addView();
    view->setDeaccelerateable(true);
    view->setContentOffset(CCPoint(c.start, 0));
    drag(-10, 4, 20, 0);
    frames(c.framesBefore);
    scheduler->setTimeScale(-1);
    for (int i = 0; i < 16; ++i) {
      frames(1);
      EXPECT_NEAR(view->getContentOffset().x, c.held, 0.002) << "frame " << i << " played backwards";
    }
    // The scheduler is shared, so the scale must be 1 again for the next case as well as for the
    // rest of this one. The first case has 24 of its 32 frames left and the second all 32, so 36
    // frames run past both ends.
    scheduler->setTimeScale(1);
    frames(36);
    EXPECT_NEAR(view->getContentOffset().x, c.end, 0.002);
  }
}

// After the lift each frame takes 0.02 off the zoom, starting from 1.95 in a range that ends at
// 2.0. The step to 1.79 is the eighth and last, and the frame after it sends only an end event. So
// scrolldidtouchend is heard twice: for the lift and for the end of the stepping.
TEST_F(ScrollViewTest, AutoScaleStepsDownBelowTheTopOfTheRange) {
  CCScrollView* view = addView();
  view->setScaleRange(0.5f, 2.0f);
  view->setAutoScale(true);
  view->setZoomScale(1.95f);
  EXPECT_EQ(takeNames(), "scrolldidscale scrolldidscroll");
  began(100, 100);
  ended(100, 100);
  startFrame();
  EXPECT_EQ(takeNames(), "scrolldidtouchend");
  for (float expected : {1.93f, 1.91f, 1.89f, 1.87f, 1.85f, 1.83f, 1.81f, 1.79f}) {
    frames(1);
    EXPECT_NEAR(view->getZoomScale(), expected, 1e-5);
    EXPECT_EQ(takeNames(), "scrolldidscale scrolldidscroll");
  }
  frames(1);
  EXPECT_EQ(takeNames(), "scrolldidtouchend");
  frames(3);
  EXPECT_NEAR(view->getZoomScale(), 1.79f, 1e-5);
  EXPECT_EQ(takeNames(), "");
}

// Two frames bring the zoom from 1.95 to 1.91. The backward frames must neither change it nor send
// an event, and the next forward frame takes one ordinary step of 0.02, with nothing made up for
// the time held.
TEST_F(ScrollViewTest, TimePlayedBackwardsHoldsTheAutoScale) {
  CCScrollView* view = addView();
  view->setScaleRange(0.5f, 2.0f);
  view->setAutoScale(true);
  view->setZoomScale(1.95f);
  began(100, 100);
  ended(100, 100);
  startFrame();
  frames(2);
  EXPECT_NEAR(view->getZoomScale(), 1.91f, 1e-5);
  takeNames();
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  scheduler->setTimeScale(-1);
  frames(5);
  EXPECT_NEAR(view->getZoomScale(), 1.91f, 1e-5);
  EXPECT_EQ(takeNames(), "");
  scheduler->setTimeScale(1);
  frames(1);
  EXPECT_NEAR(view->getZoomScale(), 1.89f, 1e-5);
}

TEST_F(ScrollViewTest, ScriptsHearScrollsZoomsAndEnds) {
  CCScrollView* view = addView();
  view->setScaleRange(0.5f, 3.0f);
  view->setZoomScale(2.0f);
  EXPECT_EQ(view->getZoomScale(), 2.0f);
  // Setting the scale the view already has sends nothing, and 9.0 is cut to 3.0. The three calls
  // therefore leave two pairs of names, one for 2.0 and one for 3.0.
  view->setZoomScale(2.0f);
  view->setZoomScale(9.0f);
  EXPECT_EQ(view->getZoomScale(), 3.0f) << "clamped to the range";
  EXPECT_EQ(takeNames(), "scrolldidscale scrolldidscroll scrolldidscale scrolldidscroll");
  view->setZoomScale(1.0f, true);
  startFrame();
  frames(9);
  EXPECT_EQ(view->getZoomScale(), 1.0f);
  std::string names = takeNames();
  // 17 is the length of scrolldidtouchend. Only the tail is compared, so the test does not depend
  // on how many steps the zoom took.
  EXPECT_EQ(names.substr(names.size() - 17), "scrolldidtouchend") << names;
  view->setContentOffset(CCPoint(-100, -50), true);
  startFrame();
  frames(9);
  EXPECT_TRUE(view->getContentOffset().equals(CCPoint(-100, -50)));
  names = takeNames();
  EXPECT_EQ(names.substr(0, 15), "scrolldidscroll");
  EXPECT_EQ(names.substr(names.size() - 18), "scrolldidscrollend") << names;
  // A drag stops an animated scroll.
  view->setContentOffset(CCPoint(0, 0), true);
  startFrame();
  frames(1);
  began(100, 100);
  frames(1);
  // The offset is read one frame after the touch, and nine more frames, longer than the same
  // animation needed above, must leave it there.
  const CCPoint stopped = view->getContentOffset();
  frames(9);
  EXPECT_TRUE(view->getContentOffset().equals(stopped));
  ended(100, 100);
}

TEST_F(ScrollViewTest, AContainerReplacedOrTakenAwayEndsItsAnimatedScroll) {
  for (const bool replaced : {true, false}) {
    SCOPED_TRACE(replaced ? "replaced" : "taken away");
    CCScrollView* view = addView();
    view->setContentOffset(CCPoint(-100, -50), true);
    startFrame();
    frames(2);
    // Two frames of the animation give two scroll events. Once the container is gone, 20 frames
    // may add only the end event: the script hears no more scrolling but is still told that it is
    // over.
    EXPECT_EQ(takeNames(), "scrolldidscroll scrolldidscroll");
    if (replaced) {
      view->setContainer(CCLayer::create());
    } else {
      view->getContainer()->removeFromParentAndCleanup(true);
    }
    frames(20);
    EXPECT_EQ(takeNames(), "scrolldidscrollend");
    if (replaced) {
      EXPECT_TRUE(view->getContentOffset().equals(CCPointZero)) << "the new container stays put";
    }
    scene()->removeChild(view, true);
  }
}

// A second animated scroll or zoom given while the first runs replaces it:
// the list ends at the second's offset or scale and hears one end, the
// second's.
TEST_F(ScrollViewTest, ANewAnimatedScrollOrZoomReplacesOneUnderWay) {
  using Scroll = std::function<void(CCScrollView*, CCPoint)>;
  const Scroll inDuration = [](CCScrollView* view, CCPoint to) { view->setContentOffsetInDuration(to, 0.3f); };
  const Scroll animated = [](CCScrollView* view, CCPoint to) { view->setContentOffset(to, true); };
  const struct {
    const char* name;
    Scroll second;
  } cases[] = {{"setContentOffsetInDuration", inDuration}, {"setContentOffset animated", animated}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCScrollView* view = addView();
    view->setContentOffsetInDuration(CCPoint(0, -200), 0.5f);
    startFrame();
    frames(6);
    // Six frames are 0.375 s of the 0.5 s scroll, so the content is already beyond -100 and the
    // second scroll has to bring it back. A first scroll left running would pull it on towards
    // -200 instead.
    const float under = view->getContentOffset().y;
    ASSERT_LT(under, -100) << "the first scroll is past the second's offset";
    c.second(view, CCPoint(0, -100));
    startFrame();
    // 0.55 s at most, 9 frames; the first would have ended after 2 more.
    frames(12);
    EXPECT_EQ(view->getContentOffset().y, -100);
    EXPECT_EQ(view->getContainer()->numberOfRunningActions(), 0u);
    const std::string names = takeNames();
    // The first match has to be the last 18 characters, the length of the name. One comparison
    // thus shows that the end event came once and that nothing followed it.
    EXPECT_EQ(names.find("scrolldidscrollend"), names.size() - 18) << names;
    scene()->removeChild(view, true);
  }
  SCOPED_TRACE("setZoomScaleInDuration");
  CCScrollView* view = addView();
  view->setScaleRange(0.5f, 2.0f);
  view->setZoomScaleInDuration(2.0f, 1.0f);
  startFrame();
  frames(4);
  // The second zoom starts 0.25 s into the first. The 20 frames after it are 1.25 s, so a first
  // zoom still running would show up as a wrong scale or an earlier end event.
  view->setZoomScaleInDuration(0.75f, 0.25f);
  startFrame();
  frames(20);  // past the first zoom's end
  EXPECT_EQ(view->getZoomScale(), 0.75f);
  const std::string names = takeNames();
  EXPECT_EQ(names.find("scrolldidtouchend"), names.size() - 17) << names;
}

TEST_F(ScrollViewTest, PinchZoomsAboutTheMidpoint) {
  CCScrollView* view = addView();
  view->setScaleRange(0.5f, 3.0f);
  began(80, 100, 1);
  began(120, 100, 2);
  EXPECT_FALSE(view->isDragging());
  moved(60, 100, 1);
  moved(140, 100, 2);
  // The fingers go from 40 to 80 points apart, so the scale doubles. The midpoint lies 50 points
  // inside the view; the content point under it moves from 50 to 100 in the scaled content, so the
  // offset has to be 50 - 100 = -50.
  EXPECT_NEAR(view->getZoomScale(), 2.0f, 1e-5);
  // The point under the midpoint (100, 100) stays there.
  EXPECT_NEAR(view->getContentOffset().x, -50, 1e-3);
  began(110, 110, 3);
  began(90, 90, 4);  // a fourth finger is refused
  ended(110, 110, 3);
  ended(60, 100, 1);
  ended(140, 100, 2);
  ended(90, 90, 4);
}

// Logs each visibility change before passing it to the base class, which shows whether hiding the
// view reaches a node inside its content.
class VisibilityProbe : public CCNode {
 public:
  static VisibilityProbe* create() {
    auto* probe = new VisibilityProbe();
    probe->autorelease();
    return probe;
  }
  void onVisibleChanged(bool visible) override {
    log += visible ? "shown " : "hidden ";
    CCNode::onVisibleChanged(visible);
  }
  std::string log;
};

TEST_F(ScrollViewTest, VisibilityReachesTheContentAndEndsADrag) {
  CCScrollView* view = addView();
  VisibilityProbe* probe = VisibilityProbe::create();
  view->addChild(probe);
  EXPECT_EQ(probe->getParent(), view->getContainer());
  began(100, 100);
  EXPECT_TRUE(view->isDragging());
  // Hidden and shown again while the finger is still down: the drag must be over without a lift,
  // and the lift sent at the end belongs to a touch the view has already let go.
  view->setVisible(false);
  view->setVisible(true);
  EXPECT_FALSE(view->isDragging());
  EXPECT_EQ(probe->log, "hidden shown ");
  ended(100, 100);
}

// Drawing order matters here. The inner view covers window (100, 100) to (200, 200) but may show
// only up to 150, where the outer one ends. The blue layer is drawn after it and must be cut by
// the outer view again, so (148, 60) is blue and (152, 60) black. The yellow layer is drawn last,
// outside both views, and must not be cut at all.
TEST_F(ScrollViewTest, ClipsToTheViewAlsoWhenNested) {
  CCScrollView* outer = addView(100);
  outer->getContainer()->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255), 100, 100));
  CCScrollView* inner = CCScrollView::create(CCSize(100, 100));
  inner->setContentSize(CCSize(100, 100));
  inner->setPosition(CCPoint(50, 50));  // window (100, 100) to (200, 200)
  inner->getContainer()->addChild(CCLayerColor::create(ccc4(0, 255, 0, 255), 100, 100));
  outer->addChild(inner);
  CCLayerColor* later = CCLayerColor::create(ccc4(0, 0, 255, 255), 200, 20);
  later->setPosition(CCPoint(0, 0));  // window (50, 50) to (250, 70)
  outer->addChild(later, 5);
  CCLayerColor* beside = CCLayerColor::create(ccc4(255, 255, 0, 255), 20, 20);
  beside->setPosition(CCPoint(200, 200));
  scene()->addChild(beside, 10);

  const std::vector<Rgba> frame = LabelTest::drawFrame(scene());
  const struct {
    int x, y;
    Rgba color;
  } pixels[] = {
      {60, 100, {255, 0, 0, 255}},    {45, 100, kBlack},  {155, 100, kBlack},
      {120, 120, {0, 255, 0, 255}},   {145, 145, {0, 255, 0, 255}},
      {155, 120, kBlack},             {120, 155, kBlack},  {180, 180, kBlack},
      {100, 60, {0, 0, 255, 255}},    {148, 60, {0, 0, 255, 255}},
      {152, 60, kBlack},              {210, 210, {255, 255, 0, 255}},
  };
  for (const auto& p : pixels) {
    // Row 0 is the bottom of the 256-pixel-wide window, so window points index the frame directly
    // as y * 256 + x.
    EXPECT_TRUE(colorNear(frame[static_cast<size_t>(p.y) * 256 + static_cast<size_t>(p.x)], p.color, 0))
        << "at (" << p.x << ", " << p.y << ")";
  }
  EXPECT_FALSE(CCDirector::sharedDirector()->getOpenGLView()->isScissorTestOn());
}

// A level list scrolls to the player's level as its screen is built: the
// screen built ahead and dropped, or a popup closed mid-scroll, goes with its
// list whichever animation was under way; left on stage, the animation ends
// and says so once.
TEST_F(ScrollViewTest, AListLeftWhileItScrollsGoesWithItsScreen) {
  struct Animation {
    const char* name;
    std::function<void(CCScrollView*)> start;
    std::string endEvent;
  } const animations[] = {
      {"setContentOffsetInDuration",
       [](CCScrollView* view) { view->setContentOffsetInDuration(CCPoint(-100, -200), 0.5f); },
       "scrolldidscrollend"},
      {"setContentOffset animated",
       [](CCScrollView* view) { view->setContentOffset(CCPoint(-100, -200), true); }, "scrolldidscrollend"},
      {"setZoomScaleInDuration",
       [](CCScrollView* view) {
         view->setScaleRange(0.5f, 2.0f);
         view->setZoomScaleInDuration(1.5f, 0.5f);
       },
       "scrolldidtouchend"},
  };
  // A list set aside without cleanup is kept, paused, by its own work until
  // the game cleans it up: then it goes like the others.
  enum class Leave { kBuiltAheadAndDropped, kSetAsideThenCleanedUp, kClosedWithCleanup };
  const std::pair<const char*, Leave> leaves[] = {
      {"built ahead and dropped", Leave::kBuiltAheadAndDropped},
      {"set aside mid-scroll, then cleaned up", Leave::kSetAsideThenCleanedUp},
      {"closed mid-scroll", Leave::kClosedWithCleanup}};
  for (const Animation& animation : animations) {
    for (const auto& [leaveName, leave] : leaves) {
      SCOPED_TRACE(testing::Message() << animation.name << ", " << leaveName);
      // Plays one visit from building to release. A popup built ahead is held by the autorelease
      // pool alone; the other two are retained before they leave the scene, so they outlast the
      // removal and can be cleaned up or released ten frames later. Draining the pool comes last,
      // since objects still waiting in it would count as alive.
      const auto screen = [&] {
        CCLayer* popup = CCLayer::create();
        CCScrollView* view = CCScrollView::create(CCSize(100, 100));
        view->setContentSize(CCSize(400, 400));
        for (int row = 0; row < 4; ++row) {
          CCLayerColor* cell = CCLayerColor::create(ccColor4B{40, 80, 160, 255}, 90, 90);
          cell->setPosition(CCPoint(5, row * 100.0f));
          view->addChild(cell);
        }
        popup->addChild(view);
        if (leave != Leave::kBuiltAheadAndDropped) scene()->addChild(popup);
        animation.start(view);
        startFrame();
        frames(3);
        if (leave != Leave::kBuiltAheadAndDropped) {
          // The running action may sit on the view or on its container, depending on the
          // animation, so both counts are added.
          EXPECT_NE(view->numberOfRunningActions() + view->getContainer()->numberOfRunningActions(), 0u)
              << "closed while it scrolls";
          popup->retain();
          popup->removeFromParentAndCleanup(leave == Leave::kClosedWithCleanup);
        }
        frames(10);
        if (leave != Leave::kBuiltAheadAndDropped) {
          if (leave == Leave::kSetAsideThenCleanedUp) popup->cleanup();
          popup->release();
        }
        drainPool();
      };
      screen();  // the first one makes what the engine keeps for every later one
      // Counted after the first visit, so that objects the engine makes once do not look like a
      // leak. One object kept per visit would raise the count by 10.
      const unsigned int before = CCObject::liveObjectCount();
      for (int i = 0; i < 10; ++i) screen();
      EXPECT_EQ(CCObject::liveObjectCount(), before);
    }
    SCOPED_TRACE(testing::Message() << animation.name << ", left on stage");
    CCScrollView* view = addView();
    animation.start(view);
    startFrame();
    frames(12);
    EXPECT_EQ(view->numberOfRunningActions() + view->getContainer()->numberOfRunningActions(), 0u);
    // The added space lets the last name match too, since the search is for the event name
    // followed by a space.
    const std::string names = takeNames() + " ";
    size_t ends = 0;
    for (size_t at = names.find(animation.endEvent + " "); at != std::string::npos;
         at = names.find(animation.endEvent + " ", at + 1)) {
      ++ends;
    }
    EXPECT_EQ(ends, 1u) << names;
    frames(5);
    EXPECT_EQ(takeNames().find("end"), std::string::npos) << "the end is heard once";
    scene()->removeChild(view, true);
  }
}

TEST_F(ScrollViewTest, AContainerTakenAwayOrRefusedLeavesTheViewSafe) {
  CCScrollView* view = addView();
  CCNode* container = view->getContainer();
  // The refusals are logged to stdout, so the capture has to start before the first refused call
  // and stop after the last.
  testing::internal::CaptureStdout();
  view->setContainer(nullptr);
  EXPECT_EQ(view->getContainer(), container);
  container->removeFromParentAndCleanup(true);
  // Draining the pool drops the references it still holds, so the calls below run without the old
  // container. They must neither crash nor move anything, and the offset then reads as zero.
  drainPool();
  view->setContentOffset(CCPoint(5, 5));
  view->setZoomScale(2);
  view->setContentOffset(CCPoint(5, 5), true);
  view->setZoomScaleInDuration(2, 1);
  view->addChild(CCNode::create());
  view->pause(nullptr);
  view->resume(nullptr);
  EXPECT_FALSE(view->isNodeVisible(CCNode::create()));
  began(100, 100);
  moved(90, 100);
  ended(90, 100);
  frames(3);
  LabelTest::drawFrame(scene());
  EXPECT_TRUE(view->getContentOffset().equals(CCPointZero));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: CCScrollView::setContainer"), std::string::npos) << log;
  EXPECT_NE(log.find("GX: CCScrollView::setContentOffset: the container is no longer in the view"),
            std::string::npos)
      << log;
  // A new container brings the view back.
  view->setContainer(CCLayer::create());
  // Gives the new container its size, so that (-5, -5) lies within the limits of -300 to 0.
  view->setContentSize(CCSize(400, 400));
  view->setContentOffset(CCPoint(-5, -5));
  EXPECT_TRUE(view->getContentOffset().equals(CCPoint(-5, -5)));
}

}  // namespace
}  // namespace gx::test
