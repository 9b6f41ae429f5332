#include "Classes/effects/Effects.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Classes/effects/SeaConfig.h"
#include "Classes/effects/SeaMath.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/script/CCLuaEngine.h"
#include "support/GLTestContext.h"
#include "support/PngFixtures.h"
#include "support/TemporaryFolder.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

// Pure functions: the values below are worked out by hand from the drawing rules.

SeaView unitView() {
  SeaView view;
  view.width = 100;
  view.height = 100;
  view.projection = 1;
  view.mapWidth = 1000;
  view.mapHeight = 0;
  return view;
}

TEST(SeaMathTest, ColorWash) {
  // The window point (0, H/2) is the map point (0, 0); the foci lie at
  // wx + 100 and wx + 700 on the x axis.
  struct Case {
    float worldX;
    ccColor4B expected;
  };
  const Case cases[] = {
      {-100, {128, 255, 155, 255}},  // distances 0 + 600: t = 0.52, light green
      {0, {92, 211, 183, 255}},      // 100 + 700: t = 0.36
      {10000, {0, 100, 255, 255}},   // far away: t clamps to 0, deep blue
  };
  for (const Case& c : cases) {
    SeaView view = unitView();
    view.worldX = c.worldX;
    const ccColor4B color = seaColorAt(view, 0, 50);
    EXPECT_EQ(color.r, c.expected.r) << c.worldX;
    EXPECT_EQ(color.g, c.expected.g) << c.worldX;
    EXPECT_EQ(color.b, c.expected.b) << c.worldX;
    EXPECT_EQ(color.a, 255) << c.worldX;
  }
}

TEST(SeaMathTest, LightFactor) {
  // cx = 0.4 W + 0.1 (wx + 0.4 MW - W/2) is 0 for these wx: the foci are
  // (0, 10) and (0, 90), 100 apart in sum from the map point (0, 0).
  SeaView view = unitView();
  view.worldX = -750;
  EXPECT_NEAR(lightFactorAt(view, 0, 50), 0.6 - 0.216, 1e-6);  // v = 0
  view.mapWidth = 10000;
  view.worldX = -4350;
  EXPECT_NEAR(lightFactorAt(view, 0, 50), 0.99, 1e-6);  // v = 0.9
}

TEST(SeaMathTest, LightLevelOverACycle) {
  struct Case {
    float time, phase, level;
  };
  const Case cases[] = {{0, 0, 0},   {0.5f, 0, 0},    {1, 0, 0},      {1.75f, 0, 0.5f}, {2.5f, 0, 1},
                        {3.25f, 0, 0.5f}, {4, 0, 0}, {2, 0.5f, 1}, {6.5f, 0, 1},
                        // Time played backwards: the cycle runs backwards.
                        {-0.5f, 0, 1.0f / 3}, {-1.5f, 0, 1}, {-4, 0, 0}, {-3, 0.5f, 1.0f / 3}};
  for (const Case& c : cases) {
    EXPECT_NEAR(lightLevel(c.time, c.phase, 1, 3), c.level, 1e-6) << c.time << " + " << c.phase;
  }
}

TEST(SeaMathTest, ProjectionAndGrid) {
  // L = 1 / ((W/H + 1) x 0.7778174593), M = L x W x 0.7778174593 = W / (W/H + 1).
  const SeaProjection p = seaProjection(256, 192, 0);
  EXPECT_NEAR(p.l, 0.5509922970, 1e-7);
  EXPECT_NEAR(p.m, 109.7142857, 1e-4);

  SeaView view;
  view.width = 256;
  view.height = 192;
  // Tiles of 32: GW = 320 > W, so the stretch belongs to the sea pass.
  SeaGrid grid = seaGrid(view, 32, 32, 10, 0, 0, 0, 5, 1);
  EXPECT_FLOAT_EQ(grid.gridWidth, 320);
  EXPECT_FLOAT_EQ(grid.originX, 10 - 320);  // 10 > -32
  EXPECT_FLOAT_EQ(grid.originY, -5 + 320);  // -5 < 32
  EXPECT_EQ(grid.columns, 11);              // 256 / 32 + 0.5, truncated, + 3
  EXPECT_FLOAT_EQ(grid.stretch, 1);
  view.worldX = 850;
  EXPECT_FLOAT_EQ(seaGrid(view, 32, 32, 0, 0, 0, 0, 0, 0.5f).stretch, 1.05f);  // 1 + 850 x 0.5 / 8500
  // At scale 0.5, GW = 160 <= W: 13 columns, no stretch in the sea pass.
  view.scaleX = 0.5f;
  grid = seaGrid(view, 32, 32, 0, 0, -400, 0, 0, 0.5f);
  EXPECT_EQ(grid.columns, 13);
  EXPECT_FLOAT_EQ(grid.stretch, 1);
  EXPECT_FLOAT_EQ(grid.originX, -160);  // remainder 0 > -16
}

class EffectsTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    CCDirector* director = CCDirector::sharedDirector();
    director->setContentScaleFactor(1);
    director->setOpenGLView(new TestGLView(256, 192));
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path()});
    writePng("newsea.png", 32, [](int x, int y) { return Rgba{40, static_cast<uint8_t>(60 + 4 * x), static_cast<uint8_t>(100 + 4 * y), 255}; });
    writePng("newsealight.png", 16, [](int, int) { return Rgba{255, 255, 255, 255}; });
    m_folder.makeFolder("sea");
    writePng("sea/Noise.png", 8, [](int, int) { return Rgba{90, 90, 90, 255}; });
    seaConfig() = SeaConfig();
    std::srand(7);
  }

  void TearDown() override {
    Effects::purgeSharedEffects();
    CCPoolManager::purgePoolManager();
    CCScriptEngineManager::purgeSharedManager();
    CCTextureCache::purgeSharedTextureCache();
    CCFileUtils::purgeSharedFileUtils();
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(nullptr);
    seaConfig() = SeaConfig();
    GLTest::TearDown();
  }

  template <typename ColorAt>
  void writePng(const std::string& name, int side, ColorAt colorAt) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const Rgba c = colorAt(x, y);
        pixels.insert(pixels.end(), c.begin(), c.end());
      }
    }
    const auto png = encodePng(PNG_FORMAT_RGBA, pixels, side, side);
    m_folder.write(name, std::string(png.begin(), png.end()));
  }

  /// One row of the work texture's pixels.
  static std::vector<Rgba> workRow(Effects* effects, int y) {
    std::vector<Rgba> row;
    effects->getWorkTexture()->begin();
    for (int x = 0; x < 256; x += 4) row.push_back(readPixel(x, y));
    effects->getWorkTexture()->end();
    return row;
  }

  TemporaryFolder m_folder;
};

TEST_F(EffectsTest, TuningComesFromLuaGlobals) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  lua_State* L = engine->getLuaState();
  ASSERT_EQ(luaL_dostring(L, "G_EFFECT_SEA_WAVES_NUM = 6.7; G_EFFECT_SEA_MOVE_XSPEED = 'fast';"
                             "G_EFFECT_SEA_X_INTERVAL = 999; G_EFFECT_SEA_LIGHT_DURATION = 5;"
                             "G_EFFECT_MAX_SEA_SPRITE = 1e20; G_MAP_SIZE_WIDTH = '7000'"),
            0);
  const int top = lua_gettop(L);
  CCNode* target = CCNode::create();
  Effects* effects = Effects::create();
  effects->startEffect(target, Effects::kSea);
  EXPECT_EQ(lua_gettop(L), top);
  const SeaConfig& config = seaConfig();
  EXPECT_EQ(config.wavesNum, 6);
  EXPECT_FLOAT_EQ(config.moveXSpeed, 30);    // a string keeps the default
  EXPECT_FLOAT_EQ(config.mapWidth, 8500);    // a numeric string is still a string
  EXPECT_FLOAT_EQ(config.xInterval, 32);     // the sea texture's width
  EXPECT_FLOAT_EQ(config.lightDuration, 5);
  EXPECT_EQ(config.maxSeaSprite, 1);         // out of range
  target->cleanup();
}

TEST_F(EffectsTest, FlagsStartEachEffectOnce) {
  CCNode* target = CCNode::create();
  Effects* effects = Effects::create();
  testing::internal::CaptureStdout();
  EXPECT_EQ(effects->startEffect(target, 0x101), 1);
  EXPECT_EQ(effects->getFlag(), 0x101u);
  EXPECT_TRUE(effects->isEnabled());
  CCSprite* mirror = effects->getMirrorSprite();
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(mirror->getParent(), target);
  EXPECT_EQ(mirror->getZOrder(), -1);
  EXPECT_FLOAT_EQ(effects->getScaleX(), 0.5f);  // the test effect halves the effect
  EXPECT_EQ(effects->getChildrenCount(), 1u);
  effects->stopEffect(1);
  EXPECT_FALSE(effects->isEnabled());
  EXPECT_EQ(effects->getFlag(), 0x101u);
  effects->startEffect(target, 1);
  EXPECT_TRUE(effects->isEnabled());
  EXPECT_EQ(effects->getMirrorSprite(), mirror);
  EXPECT_EQ(target->getChildrenCount(), 1u);
  EXPECT_EQ(effects->getChildrenCount(), 1u);
  effects->startEffect(target, 0);
  EXPECT_TRUE(effects->isEnabled());
  // The first start of each node is logged, not every start.
  Effects::create()->startEffect(CCNode::create(), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  size_t starts = 0;
  for (size_t at = log.find("GX: In startEffect."); at != std::string::npos;
       at = log.find("GX: In startEffect.", at + 1)) {
    ++starts;
  }
  EXPECT_EQ(starts, 2u) << log;
  target->cleanup();
}

TEST_F(EffectsTest, TheSeaMovesFrameByFrame) {
  CCNode* target = CCNode::create();
  Effects* effects = Effects::create();
  effects->startEffect(target, Effects::kSea);
  std::vector<std::vector<Rgba>> frames;
  for (int frame = 0; frame < 4; ++frame) {
    effects->update(0.25f);
    frames.push_back(workRow(effects, 96));
  }
  EXPECT_FLOAT_EQ(effects->getDriftX(), 30);
  EXPECT_NE(frames[3], frames[2]);
  // The wash tints the sea: the picture is not the sea texture drawn still.
  std::set<std::vector<uint8_t>> colors;
  int seaPixels = 0;
  for (const Rgba& pixel : frames[3]) {
    colors.insert({pixel[0], pixel[1], pixel[2]});
    seaPixels += pixel[0] == 40 && pixel[3] == 255;
  }
  EXPECT_GT(colors.size(), 4u);
  EXPECT_EQ(seaPixels, 0);
  target->cleanup();
}

TEST_F(EffectsTest, AScaleOfNothingKeepsTheLastPicture) {
  CCNode* target = CCNode::create();
  Effects* effects = Effects::create();
  effects->startEffect(target, Effects::kSea);
  effects->update(0.1f);
  const std::vector<Rgba> before = workRow(effects, 96);
  for (float scale : {0.0f, -1.0f, 1e-6f}) {
    effects->setScale(scale);
    effects->update(0.1f);
    EXPECT_EQ(workRow(effects, 96), before) << scale;
  }
  target->cleanup();
}

TEST_F(EffectsTest, TheWorkTextureCanBeReleasedAndMadeAgain) {
  CCNode* target = CCNode::create();
  Effects* effects = Effects::create();
  effects->startEffect(target, Effects::kSea);
  effects->releaseRenderTarget();
  EXPECT_EQ(effects->getWorkTexture(), nullptr);
  effects->startEffect(target, Effects::kSea);
  effects->update(0.1f);  // nothing to draw into
  effects->createRenderTarget();
  ASSERT_NE(effects->getWorkTexture(), nullptr);
  EXPECT_EQ(effects->getMirrorSprite()->getTexture(), effects->getWorkTexture()->getSprite()->getTexture());
  effects->update(0.1f);
  target->cleanup();
}

TEST_F(EffectsTest, TheTestEffectDrawsStripes) {
  CCNode* target = CCNode::create();
  Effects* effects = Effects::create();
  effects->startEffect(target, Effects::kTest);
  gl::clearColor(0, 0, 0, 1);
  gl::clear(GL_COLOR_BUFFER_BIT);
  effects->visit();
  std::set<std::vector<uint8_t>> colors;
  for (int x = 2; x < 256; x += 3) {
    const Rgba pixel = readPixel(x, 100);
    colors.insert({pixel[0], pixel[1], pixel[2]});
  }
  // Background and stripes, and the blends of their edges.
  EXPECT_GE(colors.size(), 2u);
  EXPECT_EQ(colors.count({0, 0, 0}), 0u);
  effects->stopEffect(0x100);
  gl::clear(GL_COLOR_BUFFER_BIT);
  effects->visit();
  EXPECT_EQ(readPixel(128, 100), (Rgba{0, 0, 0, 255}));
  target->cleanup();
}

// The world the game comes back to: the first target went (cleaned up as a
// replaced scene is, dropped without a cleanup, or kept aside as a pushed
// scene is) and the effect is started on a new one, or on the same one again
// after its cleanup. The sea shows on the target of the latest start.
TEST_F(EffectsTest, StartedAgainTheSeaShowsOnTheNewTarget) {
  enum class Went { kCleanedUp, kDropped, kKeptAside, kSameCleanedUp };
  for (Went went : {Went::kCleanedUp, Went::kDropped, Went::kKeptAside, Went::kSameCleanedUp}) {
    SCOPED_TRACE(static_cast<int>(went));
    CCNode* first = CCNode::create();
    first->retain();
    Effects* effects = Effects::create();
    effects->retain();
    effects->startEffect(first, Effects::kSea);
    CCSprite* firstMirror = effects->getMirrorSprite();
    ASSERT_NE(firstMirror, nullptr);
    effects->update(0.1f);
    CCNode* second = first;
    if (went == Went::kCleanedUp || went == Went::kSameCleanedUp) first->cleanup();
    if (went != Went::kSameCleanedUp) {
      second = CCNode::create();
      if (went == Went::kDropped) {
        first->release();
        first = nullptr;
      }
    }
    effects->startEffect(second, Effects::kSea);
    CCSprite* mirror = effects->getMirrorSprite();
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->getParent(), second);
    EXPECT_EQ(mirror->getZOrder(), -1);
    EXPECT_EQ(second->getChildrenCount(), 1u);
    EXPECT_EQ(mirror->numberOfRunningActions(), 1u) << "the waves";
    if (went == Went::kKeptAside) {
      EXPECT_EQ(first->getChildrenCount(), 1u) << "the kept node keeps its own mirror";
      EXPECT_EQ(firstMirror->getParent(), first);
    }
    // The new target draws the sea the effect paints.
    effects->update(0.1f);
    gl::clearColor(0, 0, 0, 1);
    gl::clear(GL_COLOR_BUFFER_BIT);
    second->visit();
    const Rgba pixel = readPixel(128, 96);
    EXPECT_NE(pixel, (Rgba{0, 0, 0, 255})) << "the screen stays black";
    second->cleanup();
    if (first && first != second) first->cleanup();
    if (first) first->release();
    effects->release();
  }
}

/// Counts its destruction.
class CountedEffects : public Effects {
 public:
  explicit CountedEffects(int* destroyed) : m_destroyed(destroyed) {}
  ~CountedEffects() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

TEST_F(EffectsTest, ADroppedEffectLivesWithItsTargetsWaves) {
  int destroyed = 0;
  CCNode* target = CCNode::create();
  target->retain();
  {
    auto* effects = new CountedEffects(&destroyed);
    effects->autorelease();
    effects->startEffect(target, Effects::kSea);
  }
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(destroyed, 0);
  target->cleanup();
  EXPECT_EQ(destroyed, 1);
  target->release();
}

}  // namespace
}  // namespace gx::test
