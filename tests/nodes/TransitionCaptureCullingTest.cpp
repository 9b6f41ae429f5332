// A transition shows the whole of the scene it leaves wherever its effect
// brings it: a grid transition captures the whole design (its sprites are
// culled against the design and its lists clipped in the capture's pixels)
// and a flip's turned scene culls by where it shows. The scene left is a
// lattice of sprites or (under a grid) of clipping lists, compared with the same lattice
// of colour layers (never culled or clipped), in windows of many shapes.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/DirectorTest.h"
#include "engine/core/CCPoolManager.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionFlip.h"
#include "engine/nodes/CCTransitionPageTurn.h"
#include "engine/nodes/CCTransitionTiles.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "support/ShapedWindow.h"
#include "support/SolidTexture.h"

namespace gx::test {
namespace {

using extension::CCScrollView;

constexpr double kStep = 1.0 / 64;
constexpr ccColor4B kRed = {255, 0, 0, 255};

// Cells of 48 points, 64 apart, over the design and a row and a column
// beyond each of its edges, where a turn brings them into view.
constexpr float kPitch = 64;
constexpr float kSide = 48;

CCPoint cellAt(int column, int row) { return CCPoint(column * kPitch + 8, row * kPitch + 8); }

template <typename MakeCell>
CCScene* lattice(MakeCell makeCell) {
  CCScene* scene = CCScene::create();
  scene->addChild(CCLayerColor::create({40, 60, 140, 255}, 1024, 768));
  for (int column = -1; column <= 16; ++column) {
    for (int row = -1; row <= 12; ++row) {
      CCNode* cell = makeCell();
      cell->setPosition(cellAt(column, row));
      scene->addChild(cell);
    }
  }
  return scene;
}

CCScene* layers() {
  return lattice([] { return CCLayerColor::create(kRed, kSide, kSide); });
}

CCScene* sprites() {
  CCTexture2D* texture = solidTexture(kSide, kRed);
  return lattice([texture] {
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    sprite->setAnchorPoint(CCPoint(0, 0));
    return sprite;
  });
}

CCScene* lists() {
  return lattice([] {
    CCScrollView* list = CCScrollView::create(CCSize(kSide, kSide));
    list->setClippingToBounds(true);
    CCLayerColor* content = CCLayerColor::create(kRed, 400, 400);
    content->setPosition(CCPoint(-200, -200));
    list->getContainer()->addChild(content);
    return list;
  });
}

struct Member {
  const char* name;
  std::function<CCTransitionScene*(float, CCScene*)> make;
  int ticks;  // frames after the change's: the effect's first at time 0
  // A turned list's clip is the box round where the turn shows it, not
  // its slanted outline: flips leave sprites alone.
  bool lists;
};

const Member kMembers[] = {
    {"TurnOffTiles", [](float d, CCScene* s) { return CCTransitionTurnOffTiles::create(d, s); }, 17, true},
    {"SplitCols", [](float d, CCScene* s) { return CCTransitionSplitCols::create(d, s); }, 9, true},
    {"PageTurn", [](float d, CCScene* s) { return CCTransitionPageTurn::create(d, s, false); }, 13, true},
    {"FadeTR", [](float d, CCScene* s) { return CCTransitionFadeTR::create(d, s); }, 17, true},
    {"FlipY",
     [](float d, CCScene* s) { return CCTransitionFlipY::create(d, s, kCCTransitionOrientationUpOver); },
     9, false},
    {"FlipAngular",
     [](float d, CCScene* s) {
       return CCTransitionFlipAngular::create(d, s, kCCTransitionOrientationRightOver);
     },
     9, false},
};

struct Shape {
  int width, height, policy;
  float scale;
};

// Portrait (3:4, 9:16), 16:9 and 21:9, under every policy, and content
// scale 2; small frames of those shapes.
const Shape kShapes[] = {
    {300, 400, kResolutionNoBorder, 1}, {270, 480, kResolutionShowAll, 1},
    {480, 270, kResolutionNoBorder, 1}, {640, 270, kResolutionExactFit, 1},
    {640, 270, kResolutionNoBorder, 1}, {480, 270, kResolutionNoBorder, 2},
};

class TransitionCaptureCullingTest : public DirectorTest {
 protected:
  // `member` from the scene `leaving` makes to a plain one, `member.ticks`
  // frames in, in a window of `shape` under the 3D projection.
  std::vector<Rgba> during(const Shape& shape, const Member& member, CCScene* (*leaving)()) {
    ShapedWindow window(shape.width, shape.height, shape.policy);
    drawInto(window, kStep);
    director->setContentScaleFactor(shape.scale);
    director->setProjection(kCCDirectorProjection3D);
    director->setDepthTest(false);
    director->runWithScene(leaving());
    tick(kStep);
    CCScene* incoming = CCScene::create();
    incoming->addChild(CCLayerColor::create({120, 30, 120, 255}, 1024, 768));
    // The tiles are turned off in an order drawn from `rand`.
    std::srand(11);
    director->replaceScene(member.make(0.5f, incoming));
    for (int i = 0; i < 1 + member.ticks; ++i) tick(kStep);
    std::vector<Rgba> frame = window.read();
    // A change under way ends the transition.
    director->replaceScene(CCScene::create());
    tick(kStep);
    director->setContentScaleFactor(1);
    return frame;
  }
};

TEST_F(TransitionCaptureCullingTest, TheSceneLeftShowsWholeWhereverTheEffectBringsIt) {
  const struct {
    const char* name;
    CCScene* (*make)();
  } kScenes[] = {{"sprites", sprites}, {"clipping lists", lists}};
  for (const Member& member : kMembers) {
    for (const Shape& shape : kShapes) {
      const std::vector<Rgba> reference = during(shape, member, layers);
      const long red = std::count(reference.begin(), reference.end(), Rgba{255, 0, 0, 255});
      // A few cells' pixels at least, at the window's scale.
      const float cell = kSide / ShapedWindow(shape.width, shape.height, shape.policy).pointsPerPixel();
      for (const auto& scene : kScenes) {
        if (scene.make == lists && !member.lists) continue;
        SCOPED_TRACE(testing::Message() << member.name << " leaving " << scene.name << ", " << shape.width
                                        << " x " << shape.height << ", policy " << shape.policy
                                        << ", content scale " << shape.scale);
        ASSERT_GT(red, 4 * cell * cell) << "the cells show";
        const std::vector<Rgba> frame = during(shape, member, scene.make);
        int unlike = 0;
        for (size_t i = 0; i < frame.size(); ++i) unlike += frame[i] != reference[i];
        EXPECT_EQ(unlike, 0) << "of " << frame.size();
      }
    }
  }
}

}  // namespace
}  // namespace gx::test
