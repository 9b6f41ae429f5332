/*
 * Checks how grid actions manage the grid of a node: when a start creates, reuses, replaces or
 * leaves it, and when an update may write to it. Starting an action settles which grid the node
 * has, and later updates work on that grid, so the tests depend on the order of starts, stops and
 * reuse counts. Other tests cover the modifiers that drive an effect's amplitude rate, and copies
 * of actions, which are compared through the meshes they produce. The director's design size and
 * the shared grid texture outlive a single action, so tests that change them restore the design or
 * run in a process of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GridActionFixture.h"
#include "TestActions.h"
#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCActionGrid.h"
#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/core/CCConfiguration.h"
#include "engine/core/CCDirector.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::test {
namespace {

class CCGridActionTest : public GridActionFixture {};

/// An interval action that records the amplitude rate it is given and the
/// progress of each update.
class AmplitudeProbe : public CCActionInterval {
 public:
  static AmplitudeProbe* create() {
    auto* probe = new AmplitudeProbe();
    probe->initWithDuration(1);
    probe->autorelease();
    return probe;
  }
  void setAmplitudeRate(float rate) override { this->rate = rate; }
  float getAmplitudeRate() override { return rate; }
  void update(float t) override { updates.push_back(t); }
  CCFiniteTimeAction* reverse() override { return create(); }
  CCObject* copyWithZone(CCZone*) override {
    // The caller owns the copy, so it is not autoreleased. The recorded rate and updates start
    // afresh.
    auto* copy = new AmplitudeProbe();
    copy->initWithDuration(m_duration);
    return copy;
  }

  // No case expects -1, so a modifier that never sets the rate is noticed.
  float rate = -1;
  std::vector<float> updates;
};

// Flattens the current mesh of the node's grid, of either kind, into floats that can be compared
// as a whole. A node without a grid gives an empty vector, so two such nodes compare as equal and
// callers have to rule that case out first.
std::vector<float> meshOf(CCNode* node) {
  std::vector<float> floats;
  if (auto* g = dynamic_cast<CCGrid3D*>(node->getGrid())) {
    const CCSize size = g->getGridSize();
    // Vertices sit on the corners of the cells, one more per side than there are cells: a 4 x 3
    // grid has 5 x 4 = 20 vertices and 60 floats.
    const size_t n = static_cast<size_t>((size.width + 1) * (size.height + 1));
    const auto* begin = reinterpret_cast<const float*>(g->vertices());
    floats.assign(begin, begin + n * 3);
  } else if (auto* t = dynamic_cast<CCTiledGrid3D*>(node->getGrid())) {
    const CCSize size = t->getGridSize();
    const size_t n = static_cast<size_t>(size.width * size.height);
    const auto* begin = reinterpret_cast<const float*>(t->tiles());
    // Tiles share no corners: each has four of three floats, so a 4 x 3 grid has 12 tiles and 144
    // floats.
    floats.assign(begin, begin + n * 12);
  }
  return floats;
}

TEST_F(CCGridActionTest, ANewGridIsActiveOfTheActionsKindAndSizeOnTheSharedTexture) {
  CCNode* first = CCNode::create();
  CCWaves3D::create(1, CCSize(4, 3), 2, 10)->startWithTarget(first);
  CCGrid3D* grid = grid3D(first);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->isActive());
  EXPECT_EQ(grid->getGridSize().width, 4);
  EXPECT_EQ(grid->getGridSize().height, 3);
  // Both kinds of grid draw through this one texture, as the second node below confirms.
  CCTexture2D* shared = CCGridAction::sharedGridTexture();
  EXPECT_EQ(grid->getTexture(), shared);
  EXPECT_EQ(shared->getContentSize().width, 256);
  EXPECT_FALSE(grid->isTextureFlipped());

  CCNode* second = CCNode::create();
  CCFadeOutTRTiles::create(1, CCSize(2, 2))->startWithTarget(second);
  ASSERT_NE(tiled(second), nullptr);
  EXPECT_TRUE(tiled(second)->isActive());
  EXPECT_EQ(tiled(second)->getTexture(), shared);
}

/// Designs that a texture cannot hold at their content scale: one side past
/// the largest texture at scale 1, and at the largest scale a director takes.
struct OversizedDesign {
  float width;
  float scale;
};

std::vector<OversizedDesign> oversizedDesigns() {
  const auto most = static_cast<float>(CCConfiguration::sharedConfiguration()->getMaxTextureSize());
  // With a limit of 4096 these are 4097 at scale 1 and 513 at scale 8. The second fits unscaled
  // but needs 513 x 8 = 4104 pixels, so it shows that the scale is counted.
  return {{most + 1, 1}, {std::floor(most / 8) + 1, 8}};
}

// Changes the shared director, so the setting lasts beyond the call and a test that stays in this
// process has to put 256 and 1 back.
void useDesign(float width, float scale) {
  CCDirector* director = CCDirector::sharedDirector();
  director->getOpenGLView()->setDesignResolutionSize(width, 256, kResolutionExactFit);
  director->setContentScaleFactor(scale);
}

// The shared texture holds the design at the content scale, whatever the
// window's frame: a design that makes no such texture gets no grid. The
// texture is kept for the process: each design is tried in a fresh one (the
// "threadsafe" style runs the test again in a new process).
TEST_F(CCGridActionTest, AWindowNoTextureCanHoldGetsNoGridTextureAndTheEffectRunsWithout) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const OversizedDesign& design : oversizedDesigns()) {
    SCOPED_TRACE(design.width);
    // The statement runs in the child process and reports through its exit code: 0 only if there
    // is neither a shared texture nor a grid on the node. The empty pattern accepts whatever is
    // written to stderr.
    EXPECT_EXIT(
        {
          useDesign(design.width, design.scale);
          CCNode* node = CCNode::create();
          CCWaves3D* waves = CCWaves3D::create(1, CCSize(4, 3), 2, 10);
          waves->startWithTarget(node);
          waves->update(0.5f);
          std::exit(CCGridAction::sharedGridTexture() == nullptr && node->getGrid() == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
}

TEST_F(CCGridActionTest, AGridOfItsOwnNeedsAWindowATextureCanHold) {
  for (const OversizedDesign& design : oversizedDesigns()) {
    SCOPED_TRACE(design.width);
    useDesign(design.width, design.scale);
    EXPECT_EQ(CCGrid3D::create(CCSize(4, 3)), nullptr);
    EXPECT_EQ(CCTiledGrid3D::create(CCSize(4, 3)), nullptr);
  }
  // Restores the design for later tests, and shows that the nulls above came from the design and
  // not from the grid size.
  useDesign(256, 1);
  EXPECT_NE(CCGrid3D::create(CCSize(4, 3)), nullptr);
}

TEST_F(CCGridActionTest, ReuseFoldsTheMeshWhileTheCountLastsThenKeepsTheGrid) {
  CCNode* node = CCNode::create();
  CCWaves3D* waves = CCWaves3D::create(1, CCSize(2, 2), 1, 10);
  waves->startWithTarget(node);
  CCGrid3D* grid = grid3D(node);
  const ccVertex3F flat = grid->originalVertex(CCPoint(1, 1));
  waves->update(0.25f);
  const ccVertex3F moved = grid->vertex(CCPoint(1, 1));
  // If the vertex had not moved, the comparison of originals below could not tell a folded mesh
  // from an untouched one.
  ASSERT_NE(moved.z, flat.z);

  CCReuseGrid::create(2)->startWithTarget(node);
  EXPECT_EQ(grid->getReuseGrid(), 2);
  // A start on an active grid of the same kind and size uses up one reuse and makes the deformed
  // mesh the new original, so this effect builds on the shape the first one left.
  CCWaves3D::create(1, CCSize(2, 2), 1, 10)->startWithTarget(node);
  EXPECT_EQ(grid3D(node), grid);
  EXPECT_EQ(grid->getReuseGrid(), 1);
  EXPECT_EQ(grid->originalVertex(CCPoint(1, 1)).z, moved.z);
  CCWaves3D::create(1, CCSize(2, 2), 1, 10)->startWithTarget(node);
  EXPECT_EQ(grid->getReuseGrid(), 0);
  // With the count used up, a matching active grid is still kept rather than replaced.
  CCWaves3D::create(1, CCSize(2, 2), 1, 10)->startWithTarget(node);
  EXPECT_EQ(grid3D(node), grid);
  EXPECT_TRUE(grid->isActive());
}

TEST_F(CCGridActionTest, StopGridLeavesTheGridInactiveAndTheNextEffectReplacesIt) {
  CCNode* node = CCNode::create();
  CCWaves3D::create(1, CCSize(2, 2), 1, 10)->startWithTarget(node);
  CCGridBase* old = node->getGrid();
  // Keeps the old grid alive after the node drops it. Its retain count can then still be read, and
  // the new grid cannot be allocated at the same address, which would defeat the pointer
  // comparison.
  old->retain();
  CCStopGrid::create()->startWithTarget(node);
  EXPECT_EQ(node->getGrid(), old);
  EXPECT_FALSE(old->isActive());

  const unsigned int held = old->retainCount();
  CCWaves3D::create(1, CCSize(2, 2), 1, 10)->startWithTarget(node);
  EXPECT_NE(node->getGrid(), old);
  EXPECT_TRUE(node->getGrid()->isActive());
  // The node has given up its one reference to the replaced grid.
  EXPECT_EQ(old->retainCount(), held - 1);
  old->release();
}

TEST_F(CCGridActionTest, AnInactiveGridWithAReuseCountStaysInactiveAndUnfolded) {
  CCNode* node = CCNode::create();
  CCWaves3D* waves = CCWaves3D::create(1, CCSize(2, 2), 1, 10);
  waves->startWithTarget(node);
  waves->update(0.25f);
  CCGrid3D* grid = grid3D(node);
  CCStopGrid::create()->startWithTarget(node);
  // The count is set after the stop, which gives the combination under test: inactive, but with a
  // reuse left.
  grid->setReuseGrid(1);
  const float original = grid->originalVertex(CCPoint(1, 1)).z;
  // The start keeps the grid but does nothing else to it: the reuse is not spent, the deformed
  // mesh is not folded into the original and the grid is not switched on again.
  CCWaves3D::create(1, CCSize(2, 2), 1, 10)->startWithTarget(node);
  EXPECT_EQ(grid3D(node), grid);
  EXPECT_FALSE(grid->isActive());
  EXPECT_EQ(grid->getReuseGrid(), 1);
  EXPECT_EQ(grid->originalVertex(CCPoint(1, 1)).z, original);
}

TEST_F(CCGridActionTest, AGridOfAnotherKindOrSizeIsReplacedEvenWithAReuseCount) {
  CCNode* node = CCNode::create();
  CCWaves3D* small = CCWaves3D::create(1, CCSize(2, 2), 1, 10);
  small->startWithTarget(node);
  // A reuse count would keep a matching grid, so the replacements below are due to the kind and
  // the size alone.
  node->getGrid()->setReuseGrid(3);

  CCShakyTiles3D* shaky = CCShakyTiles3D::create(1, CCSize(3, 3), 2, true);
  shaky->startWithTarget(node);
  ASSERT_NE(tiled(node), nullptr);
  EXPECT_EQ(tiled(node)->getGridSize().width, 3);
  shaky->update(0.5f);

  // Now the kind changes back and the size grows. The first effect is then of the same kind as the
  // node's grid but expects 2 x 2 cells instead of 8 x 6.
  CCWaves3D* large = CCWaves3D::create(1, CCSize(8, 6), 1, 10);
  large->startWithTarget(node);
  ASSERT_NE(grid3D(node), nullptr);
  EXPECT_EQ(grid3D(node)->getGridSize().width, 8);
  large->update(0.5f);
  // The first effect no longer owns the node's grid: it leaves it alone.
  const std::vector<float> before = meshOf(node);
  // One stale effect differs from the grid in size and the other in kind. Neither may write to it,
  // so the whole mesh has to stay as it was.
  small->update(0.75f);
  shaky->update(0.75f);
  EXPECT_EQ(meshOf(node), before);
}

TEST_F(CCGridActionTest, AGridWithAZeroSideRunsWithoutEffect) {
  CCNode* node = CCNode::create();
  CCWaves3D* waves = CCWaves3D::create(1, CCSize(0, 4), 1, 10);
  // Creation succeeds with a zero side; it is the start that finds no grid can be made and logs
  // it.
  ASSERT_NE(waves, nullptr);
  // The engine's log goes to stdout. Each capture must be ended by GetCapturedStdout before the
  // next one begins.
  testing::internal::CaptureStdout();
  waves->startWithTarget(node);
  waves->update(0.5f);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(node->getGrid(), nullptr);
  EXPECT_NE(log.find("GX: "), std::string::npos);

  CCShuffleTiles* shuffle = CCShuffleTiles::create(1, CCSize(3, 0), 7);
  CCTurnOffTiles* turnOff = CCTurnOffTiles::create(1, CCSize(3, 0), 7);
  testing::internal::CaptureStdout();
  shuffle->startWithTarget(node);
  turnOff->startWithTarget(node);
  shuffle->update(1);
  turnOff->update(1);
  testing::internal::GetCapturedStdout();
  // 3 x 0 cells make no tiles, so there is nothing to shuffle and the order stays empty through
  // start and update.
  EXPECT_TRUE(shuffle->getTileOrder().empty());
  EXPECT_TRUE(turnOff->getTileOrder().empty());
}

TEST_F(CCGridActionTest, AccessorsWithoutAMatchingGridLogAndGiveZeros) {
  CCWaves3D* waves = CCWaves3D::create(1, CCSize(2, 2), 1, 10);
  CCFadeOutUpTiles* fade = CCFadeOutUpTiles::create(1, CCSize(2, 2));
  testing::internal::CaptureStdout();
  // The effect has not been started, so it has no target to take a grid from.
  const ccVertex3F v = waves->vertex(CCPoint(1, 1));
  waves->setVertex(CCPoint(1, 1), ccVertex3F{1, 2, 3});
  const ccQuad3 q = fade->originalTile(CCPoint(0, 0));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
  EXPECT_EQ(v.x + v.y + v.z, 0);
  EXPECT_EQ(q.tr.x + q.tr.y, 0);

  // A tiled effect on a node whose grid is 3D does not reach into it.
  CCNode* node = CCNode::create();
  waves->startWithTarget(node);
  // The qualified call skips the grid action's own start. The effect gets its target, but the
  // node's 3D grid is not replaced by a tiled one.
  fade->CCActionInterval::startWithTarget(node);
  testing::internal::CaptureStdout();
  fade->setTile(CCPoint(0, 0), ccQuad3{});
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
  // No update has run since the start, so a vertex that differs from its original could only come
  // from the setTile call.
  EXPECT_EQ(waves->vertex(CCPoint(1, 1)).x, waves->originalVertex(CCPoint(1, 1)).x);
}

TEST_F(CCGridActionTest, ModifiersDriveTheRateAndRunTheirEffect) {
  // The expected rates use the exponent 2. Accel-deccel climbs to 1 at the middle and falls again:
  // 0.25 gives (2 x 0.25)^2 = 0.25, and 0.75 gives (2 - 1.5)^2 = 0.25. Accel gives 0.5^2 and
  // deccel (1 - 0.5)^2, both 0.25.
  struct Case {
    const char* name;
    std::function<CCAccelDeccelAmplitude*(CCActionInterval*)> make;
    float t;
    float rate;
  } const cases[] = {
      {"accel-deccel 0.25", [](CCActionInterval* a) { return CCAccelDeccelAmplitude::create(a, 1); }, 0.25f, 0.25f},
      {"accel-deccel 0.5", [](CCActionInterval* a) { return CCAccelDeccelAmplitude::create(a, 1); }, 0.5f, 1},
      {"accel-deccel 0.75", [](CCActionInterval* a) { return CCAccelDeccelAmplitude::create(a, 1); }, 0.75f, 0.25f},
      {"accel 0.5", [](CCActionInterval* a) { return CCAccelAmplitude::create(a, 1); }, 0.5f, 0.25f},
      {"deccel 0.5", [](CCActionInterval* a) { return CCDeccelAmplitude::create(a, 1); }, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AmplitudeProbe* probe = AmplitudeProbe::create();
    CCAccelDeccelAmplitude* modifier = c.make(probe);
    modifier->setRate(2);
    modifier->startWithTarget(CCNode::create());
    modifier->update(c.t);
    EXPECT_FLOAT_EQ(probe->rate, c.rate);
    // Only the amplitude is shaped; the progress reaches the inner action unchanged, and once per
    // update.
    EXPECT_EQ(probe->updates, std::vector<float>{c.t});
    // With the exponent 0 the curve is flat: each base here is above zero, and its power 0 is 1.
    modifier->setRate(0);
    modifier->update(c.t);
    EXPECT_EQ(probe->rate, 1);
  }
}

TEST_F(CCGridActionTest, ModifiersRefuseANullActionAndReverseWithRateOne) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(CCAccelDeccelAmplitude::create(nullptr, 1), nullptr);
  EXPECT_EQ(CCAccelAmplitude::create(nullptr, 1), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);

  CCAccelAmplitude* modifier = CCAccelAmplitude::create(AmplitudeProbe::create(), 2);
  // A rate other than 1 is needed to tell a reset rate from one carried over to the reversed
  // modifier.
  modifier->setRate(3);
  auto* reversed = dynamic_cast<CCAccelAmplitude*>(modifier->reverse());
  ASSERT_NE(reversed, nullptr);
  EXPECT_EQ(reversed->getRate(), 1);
  EXPECT_EQ(reversed->getDuration(), 2);
}

// Runs `make()`'s action and a copy of it on two nodes through the same
// progress, from the same random seed, and compares the meshes.
void expectCopyActsAlike(const std::function<CCFiniteTimeAction*()>& make) {
  CCFiniteTimeAction* original = make();
  // The copy is made before the original starts, so it is the configuration that is compared, not
  // a running state.
  auto* copy = static_cast<CCFiniteTimeAction*>(original->copy());
  copy->autorelease();
  // Dereferencing makes typeid report the dynamic types, so a copy that came out as a base class
  // would fail here.
  EXPECT_EQ(typeid(*copy), typeid(*original));
  CCNode* a = CCNode::create();
  CCNode* b = CCNode::create();
  CCFiniteTimeAction* actions[2] = {original, copy};
  CCNode* nodes[2] = {a, b};
  for (int k = 0; k < 2; ++k) {
    // Effects that shake or shuffle draw from rand(). Seeding it again before each run gives both
    // actions the same numbers.
    srand(11);
    actions[k]->startWithTarget(nodes[k]);
    actions[k]->update(0.3f);
    actions[k]->update(0.6f);
  }
  // Has to stop the test: two nodes without grids would give equal empty meshes and the comparison
  // below would pass without checking anything.
  ASSERT_NE(a->getGrid(), nullptr);
  EXPECT_EQ(meshOf(a), meshOf(b));
  EXPECT_EQ(a->getGrid()->isActive(), b->getGrid()->isActive());
}

TEST_F(CCGridActionTest, EveryEffectAndModifierCopiesIntoItsOwnKind) {
  const CCSize s(4, 3);
  CCNode* reference = CCNode::create();
  reference->setScale(1.5f);
  // Each entry is a factory, so the action is made inside the comparison. The last six wrap an
  // effect in another action, which checks that copying the wrapper copies the effect within it
  // too.
  const std::vector<std::pair<const char*, std::function<CCFiniteTimeAction*()>>> cases = {
      {"waves 3D", [&] { return CCWaves3D::create(1, s, 2, 10); }},
      {"flip x", [] { return CCFlipX3D::create(1); }},
      {"flip y", [] { return CCFlipY3D::create(1); }},
      {"lens", [&] { return CCLens3D::create(1, s, CCPoint(100, 100), 200); }},
      {"ripple", [&] { return CCRipple3D::create(1, s, CCPoint(100, 100), 300, 2, 20); }},
      {"shaky", [&] { return CCShaky3D::create(1, s, 4, true); }},
      {"liquid", [&] { return CCLiquid::create(1, s, 2, 20); }},
      {"waves", [&] { return CCWaves::create(1, s, 2, 20, true, true); }},
      {"twirl", [&] { return CCTwirl::create(1, s, CCPoint(100, 100), 2, 5); }},
      {"page turn", [&] { return CCPageTurn3D::create(1, s); }},
      {"shaky tiles", [&] { return CCShakyTiles3D::create(1, s, 4, true); }},
      {"shattered tiles", [&] { return CCShatteredTiles3D::create(1, s, 4, true); }},
      {"shuffle", [&] { return CCShuffleTiles::create(1, s, 5); }},
      {"fade TR", [&] { return CCFadeOutTRTiles::create(1, s); }},
      {"fade BL", [&] { return CCFadeOutBLTiles::create(1, s); }},
      {"fade up", [&] { return CCFadeOutUpTiles::create(1, s); }},
      {"fade down", [&] { return CCFadeOutDownTiles::create(1, s); }},
      {"turn off", [&] { return CCTurnOffTiles::create(1, s, 9); }},
      {"waves tiles", [&] { return CCWavesTiles3D::create(1, s, 2, 20); }},
      {"jump tiles", [&] { return CCJumpTiles3D::create(1, s, 2, 20); }},
      {"split rows", [] { return CCSplitRows::create(1, 3); }},
      {"split cols", [] { return CCSplitCols::create(1, 3); }},
      {"accel-deccel", [&] { return CCAccelDeccelAmplitude::create(CCWaves3D::create(1, s, 2, 10), 1); }},
      {"accel", [&] { return CCAccelAmplitude::create(CCLiquid::create(1, s, 2, 10), 1); }},
      {"deccel", [&] { return CCDeccelAmplitude::create(CCRipple3D::create(1, s, CCPoint(), 400, 2, 10), 1); }},
      {"in a repeat", [&] { return CCRepeat::create(CCFadeOutUpTiles::create(1, s), 2); }},
      {"in an ease", [&] { return CCEaseIn::create(CCPageTurn3D::create(1, s), 2); }},
      {"in a reverse", [&] { return CCReverseTime::create(CCFadeOutBLTiles::create(1, s)); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    expectCopyActsAlike(make);
  }
}

TEST_F(CCGridActionTest, CopiesOfTheGridControlsStillControlTheGrid) {
  CCNode* node = CCNode::create();
  CCWaves3D::create(1, CCSize(2, 2), 1, 10)->startWithTarget(node);
  // The copy belongs to the test and is released at the end, unlike the autoreleased action it was
  // made from.
  auto* reuse = static_cast<CCFiniteTimeAction*>(CCReuseGrid::create(2)->copy());
  reuse->startWithTarget(node);
  EXPECT_EQ(node->getGrid()->getReuseGrid(), 2);
  auto* stop = static_cast<CCFiniteTimeAction*>(CCStopGrid::create()->copy());
  stop->startWithTarget(node);
  EXPECT_FALSE(node->getGrid()->isActive());
  reuse->release();
  stop->release();
}

}  // namespace
}  // namespace gx::test
