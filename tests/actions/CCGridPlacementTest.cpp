#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/ccDrawTarget.h"
#include "support/GLTestContext.h"
#include "support/ShapedWindow.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

// A 45-degree turn and a 1.8149 enlargement put design point q of the node
// at rotate45(1.8149 q - (0, 796.5)): the window's centre shows q about
// (349, 389), so the node's panels sit around there.
CCNode* panels() {
  CCNode* node = CCNode::create();
  const struct {
    ccColor4B color;
    float x, y, w, h;
  } kPanels[] = {
      {{230, 40, 40, 255}, 200, 300, 150, 100},
      {{240, 220, 40, 255}, 380, 420, 120, 160},
      {{40, 200, 60, 255}, 450, 150, 80, 80},
      {{250, 250, 250, 255}, 120, 520, 90, 120},
  };
  for (const auto& p : kPanels) {
    CCLayerColor* panel = CCLayerColor::create(p.color, p.w, p.h);
    panel->setPosition(CCPoint(p.x, p.y));
    node->addChild(panel);
  }
  return node;
}

struct Effect {
  const char* name;
  std::function<CCActionInterval*()> make;
  float at;
};

const Effect kEffects[] = {
    {"Waves3D", [] { return CCWaves3D::create(1, CCSize(16, 12), 2, 30); }, 0.5f},
    {"Twirl", [] { return CCTwirl::create(1, CCSize(16, 12), CCPoint(700, 780), 1, 0.4f); }, 0.5f},
    {"TurnOffTiles", [] { return CCTurnOffTiles::create(1, CCSize(16, 12), 7); }, 0.5f},
    {"FadeOutTRTiles", [] { return CCFadeOutTRTiles::create(1, CCSize(16, 12)); }, 0.5f},
    {"SplitCols", [] { return CCSplitCols::create(1, 3); }, 0.2f},
};

// Distances to colour edges are counted this far: past every margin below.
constexpr int kEdgeCap = 8;

struct Shape {
  int width, height, policy;
  float scale;
};

class CCGridPlacementTest : public GLTest {
 protected:
  void TearDown() override {
    CCPoolManager::purgePoolManager();
    CCDirector* director = CCDirector::sharedDirector();
    director->setContentScaleFactor(1);
    director->setOpenGLView(nullptr);
    director->setDepthTest(false);
    GLTest::TearDown();
  }

  // Makes `window` the director's at content scale `scale`, 2D, no depth.
  static void use(ShapedWindow& window, float scale) {
    CCDirector* director = CCDirector::sharedDirector();
    director->setContentScaleFactor(scale);
    director->setOpenGLView(window.takeView());
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
  }

  // The panels under `effect` at its time, drawn into a window of `shape`.
  static std::vector<Rgba> draw(const Shape& shape, const Effect& effect) {
    ShapedWindow window(shape.width, shape.height, shape.policy);
    use(window, shape.scale);
    CCNode* node = panels();
    CCActionInterval* action = effect.make();
    action->startWithTarget(node);
    action->update(effect.at);
    glClearColor(0, 0, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    node->visit();
    std::vector<Rgba> frame = window.read();
    CCDirector::sharedDirector()->setOpenGLView(nullptr);
    return frame;
  }
};

// Each window pixel is compared with the 1024 x 768 picture at the design
// point it shows, away from colour edges: half a design pixel's diagonal
// (0.71), one texel of the capture enlarged 1.81 times by the placement, one
// more design point for the picture's own sampling, and one window pixel for
// the viewport's whole-pixel rounding.
TEST_F(CCGridPlacementTest, EffectsShowTheDesignsPictureAtEveryWindowShapePolicyAndScale) {
  const Shape kShapes[] = {
      {800, 600, kResolutionNoBorder, 1},  {1280, 720, kResolutionNoBorder, 1},
      {600, 800, kResolutionNoBorder, 1},  {1280, 720, kResolutionShowAll, 1},
      {600, 800, kResolutionShowAll, 1},   {1280, 720, kResolutionExactFit, 1},
      {2048, 1536, kResolutionNoBorder, 1}, {1024, 768, kResolutionNoBorder, 2},
      {800, 600, kResolutionShowAll, 2},
  };
  for (const Effect& effect : kEffects) {
    SCOPED_TRACE(effect.name);
    const DesignPicture reference(draw({1024, 768, kResolutionNoBorder, 1}, effect), kEdgeCap);
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << ", policy "
                                      << shape.policy << ", content scale " << shape.scale);
      const std::vector<Rgba> frame = draw(shape, effect);
      ShapedWindow measure(shape.width, shape.height, shape.policy);
      const float margin = 0.71f + 1.82f + 1 + measure.pointsPerPixel();
      const DesignLikeness likeness = compareWithDesign(measure, frame, reference, margin);
      EXPECT_EQ(likeness.unlike, 0) << "of " << likeness.compared;
      EXPECT_GT(likeness.compared, shape.width * shape.height / 4);
    }
  }
}

// A capture pass of a screen (a share or a blur) with an effect running:
// what is visited after the effect node still lands at the pass's scale.
TEST_F(CCGridPlacementTest, AGridInsideAPassGivesThePassItsOwnTargetBack) {
  ShapedWindow window(800, 600, kResolutionNoBorder);
  use(window, 1);
  CCRenderTexture* card = CCRenderTexture::create(512, 512);
  ASSERT_NE(card, nullptr);
  CCNode* effectNode = CCNode::create();
  CCLayerColor* red = CCLayerColor::create({255, 0, 0, 255}, 100, 80);
  red->setPosition(CCPoint(150, 400));
  effectNode->addChild(red);
  CCActionInterval* waves = CCWaves3D::create(1, CCSize(8, 8), 1, 10);
  waves->startWithTarget(effectNode);
  waves->update(0.25f);
  CCLayerColor* white = CCLayerColor::create({255, 255, 255, 255}, 40, 40);
  white->setPosition(CCPoint(300, 60));

  for (const bool withEffect : {false, true}) {
    SCOPED_TRACE(withEffect ? "after the effect" : "alone");
    card->beginWithClear(0, 0, 0, 1);
    const ccDrawTarget pass = ccDrawTarget::current();
    if (withEffect) effectNode->visit();
    const ccDrawTarget after = ccDrawTarget::current();
    EXPECT_EQ(after.framebuffer, pass.framebuffer);
    EXPECT_TRUE(std::equal(pass.viewport, pass.viewport + 4, after.viewport)) << "the pass's viewport";
    EXPECT_TRUE(std::equal(pass.projection.mat, pass.projection.mat + 16, after.projection.mat))
        << "the pass's projection";
    white->visit();
    EXPECT_EQ(readPixel(320, 80), (Rgba{255, 255, 255, 255})) << "the square's centre";
    EXPECT_EQ(readPixel(302, 62), (Rgba{255, 255, 255, 255})) << "inside its corner";
    EXPECT_EQ(readPixel(345, 80), (Rgba{0, 0, 0, 255})) << "right of it";
    if (withEffect) {
      std::vector<Rgba> pixels(512 * 512);
      glReadPixels(0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      EXPECT_NE(std::count(pixels.begin(), pixels.end(), Rgba{255, 0, 0, 255}), 0)
          << "the effect's picture is in the card";
    }
    card->end();
  }
}

}  // namespace
}  // namespace gx::test
