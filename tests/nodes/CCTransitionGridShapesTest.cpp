#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "core/DirectorTest.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionPageTurn.h"
#include "engine/nodes/CCTransitionTiles.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "support/ShapedWindow.h"

namespace gx::test {
namespace {

constexpr double kStep = 1.0 / 64;

struct Member {
  const char* name;
  std::function<CCTransitionScene*(float, CCScene*)> make;
};

const Member kMembers[] = {
    {"TurnOffTiles", [](float d, CCScene* s) { return CCTransitionTurnOffTiles::create(d, s); }},
    {"FadeTR", [](float d, CCScene* s) { return CCTransitionFadeTR::create(d, s); }},
    {"FadeBL", [](float d, CCScene* s) { return CCTransitionFadeBL::create(d, s); }},
    {"FadeUp", [](float d, CCScene* s) { return CCTransitionFadeUp::create(d, s); }},
    {"SplitCols", [](float d, CCScene* s) { return CCTransitionSplitCols::create(d, s); }},
    {"SplitRows", [](float d, CCScene* s) { return CCTransitionSplitRows::create(d, s); }},
    {"PageTurn", [](float d, CCScene* s) { return CCTransitionPageTurn::create(d, s, false); }},
};

// Distances to colour edges are counted this far: past every margin below.
constexpr int kEdgeCap = 8;

struct Shape {
  int width, height, policy;
  float scale;
};

// A design-wide backdrop with panels where the grids' turn shows them.
CCScene* outgoing() {
  CCScene* scene = CCScene::create();
  scene->addChild(CCLayerColor::create({40, 60, 140, 255}, 1024, 768));
  const struct {
    ccColor4B color;
    float x, y, w, h;
  } kPanels[] = {
      {{230, 40, 40, 255}, 200, 300, 150, 100},  {{240, 220, 40, 255}, 380, 420, 120, 160},
      {{40, 200, 60, 255}, 450, 150, 80, 80},    {{250, 250, 250, 255}, 120, 520, 90, 120},
      {{240, 130, 20, 255}, 700, 560, 200, 120}, {{20, 220, 220, 255}, 60, 60, 140, 90},
  };
  for (const auto& p : kPanels) {
    CCLayerColor* panel = CCLayerColor::create(p.color, p.w, p.h);
    panel->setPosition(CCPoint(p.x, p.y));
    scene->addChild(panel);
  }
  return scene;
}

class CCTransitionGridShapesTest : public DirectorTest {
 protected:
  // Half-way through `member` from the panels to a plain scene, in a window
  // of `shape`.
  std::vector<Rgba> halfWay(const Shape& shape, const Member& member) {
    ShapedWindow window(shape.width, shape.height, shape.policy);
    drawInto(window, kStep);
    director->setContentScaleFactor(shape.scale);
    director->setProjection(kCCDirectorProjection2D);
    director->runWithScene(outgoing());
    tick(kStep);
    CCScene* incoming = CCScene::create();
    incoming->addChild(CCLayerColor::create({120, 30, 120, 255}, 1024, 768));
    // The tiles are turned off in an order drawn from `rand`.
    std::srand(11);
    director->replaceScene(member.make(0.5f, incoming));
    // The change's frame, then the effect's first frame at time 0, then on
    // to a quarter of a second.
    for (int i = 0; i < 2 + 16; ++i) tick(kStep);
    std::vector<Rgba> frame = window.read();
    // A change half-way ends the transition.
    director->replaceScene(CCScene::create());
    tick(kStep);
    return frame;
  }
};

TEST_F(CCTransitionGridShapesTest, GridTransitionsShowTheDesignsPictureAtEveryShapeAndScale) {
  const Shape kShapes[] = {
      {800, 600, kResolutionNoBorder, 1},
      {1280, 720, kResolutionNoBorder, 1},
      {600, 800, kResolutionShowAll, 1},
      {1024, 768, kResolutionNoBorder, 2},
  };
  for (const Member& member : kMembers) {
    SCOPED_TRACE(member.name);
    const DesignPicture reference(halfWay({1024, 768, kResolutionNoBorder, 1}, member), kEdgeCap);
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << ", policy "
                                      << shape.policy << ", content scale " << shape.scale);
      const std::vector<Rgba> frame = halfWay(shape, member);
      ShapedWindow measure(shape.width, shape.height, shape.policy);
      // As for the effects: half a design pixel's diagonal, a capture texel
      // enlarged 1.81 times, the picture's own sampling and the viewport's
      // whole-pixel rounding.
      const float margin = 0.71f + 1.82f + 1 + measure.pointsPerPixel();
      const DesignLikeness likeness = compareWithDesign(measure, frame, reference, margin);
      EXPECT_EQ(likeness.unlike, 0) << "of " << likeness.compared;
      EXPECT_GT(likeness.compared, shape.width * shape.height / 4);
    }
  }
}

}  // namespace
}  // namespace gx::test
