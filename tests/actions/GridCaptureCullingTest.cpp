// An effect grid captures the whole design at the content scale, whatever
// part of it the window shows: what it captures is culled against the
// design and clipped in the capture's own pixels. A lattice of sprites, of
// sprites in a batch node or of clipping lists under an effect looks as the
// same lattice of colour layers (never culled or clipped) does, at every
// window shape, policy and content scale.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/actions/CCActionGrid3D.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "support/GLTestContext.h"
#include "support/ShapedWindow.h"
#include "support/SolidTexture.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

using extension::CCScrollView;

// Opaque, so a pixel fully inside a cell should read back as exactly 255, 0, 0, 255, the value the
// test counts.
constexpr ccColor4B kRed = {255, 0, 0, 255};

// Cells of 48 points, 64 apart, over the whole 1024 x 768 design.
constexpr int kColumns = 16;
constexpr int kRows = 12;
constexpr float kPitch = 64;
constexpr float kSide = 48;

// The lower left corner of a cell. The 8 added is half the gap of 64 - 48, so the outermost cells
// stay inside the design: cellAt(15, 11) is (968, 712), and that cell ends at (1016, 760).
CCPoint cellAt(int column, int row) { return CCPoint(column * kPitch + 8, row * kPitch + 8); }

CCTexture2D* redTexture() { return solidTexture(kSide, kRed); }

struct Lattice {
  const char* name;
  std::function<CCNode*()> make;
};

// Builds the reference picture. It is kept out of kLattices because the others are compared with
// it.
CCNode* layers() {
  CCNode* node = CCNode::create();
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      CCLayerColor* cell = CCLayerColor::create(kRed, kSide, kSide);
      cell->setPosition(cellAt(column, row));
      node->addChild(cell);
    }
  }
  return node;
}

CCSprite* cellSprite(CCTexture2D* texture, int column, int row) {
  CCSprite* sprite = CCSprite::createWithTexture(texture);
  // A sprite is anchored at its centre by default, while cellAt gives a lower left corner; without
  // this each sprite would sit 24 points too far left and down from its reference layer.
  sprite->setAnchorPoint(CCPoint(0, 0));
  sprite->setPosition(cellAt(column, row));
  return sprite;
}

const Lattice kLattices[] = {
    {"sprites",
     [] {
       CCNode* node = CCNode::create();
       CCTexture2D* texture = redTexture();
       for (int column = 0; column < kColumns; ++column) {
         for (int row = 0; row < kRows; ++row) node->addChild(cellSprite(texture, column, row));
       }
       return node;
     }},
    {"a batch node",
     [] {
       CCNode* node = CCNode::create();
       // A batch node takes only sprites that use its own texture, so this one texture serves the
       // batch and its children.
       CCTexture2D* texture = redTexture();
       CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture);
       for (int column = 0; column < kColumns; ++column) {
         for (int row = 0; row < kRows; ++row) batch->addChild(cellSprite(texture, column, row));
       }
       node->addChild(batch);
       return node;
     }},
    {"clipping lists",
     [] {
       CCNode* node = CCNode::create();
       for (int column = 0; column < kColumns; ++column) {
         for (int row = 0; row < kRows; ++row) {
           CCScrollView* list = CCScrollView::create(CCSize(kSide, kSide));
           list->setPosition(cellAt(column, row));
           list->setClippingToBounds(true);
           // The content spans -200 to 200 around the list's corner on both axes, so it fills the
           // 48-point view and spills past every side. Only the clipping keeps the gaps between
           // cells free of red.
           CCLayerColor* content = CCLayerColor::create(kRed, 400, 400);
           content->setPosition(CCPoint(-200, -200));
           list->getContainer()->addChild(content);
           node->addChild(list);
         }
       }
       return node;
     }},
};

struct Effect {
  const char* name;
  std::function<CCActionInterval*()> make;
};

// A 16 x 12 grid over the 1024 x 768 design has steps of 64 points, one per cell. Amplitude 0
// leaves the waves' grid flat, while the twirl bends the picture about a point above the design's
// top edge at 768.
const Effect kEffects[] = {
    {"Waves3D of amplitude 0", [] { return CCWaves3D::create(1, CCSize(16, 12), 2, 0); }},
    {"Twirl", [] { return CCTwirl::create(1, CCSize(16, 12), CCPoint(700, 780), 1, 0.4f); }},
};

struct Shape {
  int width, height, policy;
  float scale;
};

// Portrait (3:4, 9:16), 16:9 and 21:9 windows under every policy, and two
// at content scale 2; small frames of the same shapes keep it quick.
const Shape kShapes[] = {
    {300, 400, kResolutionExactFit, 1}, {300, 400, kResolutionNoBorder, 1}, {300, 400, kResolutionShowAll, 1},
    {270, 480, kResolutionExactFit, 1}, {270, 480, kResolutionNoBorder, 1}, {270, 480, kResolutionShowAll, 1},
    {480, 270, kResolutionExactFit, 1}, {480, 270, kResolutionNoBorder, 1}, {480, 270, kResolutionShowAll, 1},
    {640, 270, kResolutionExactFit, 1}, {640, 270, kResolutionNoBorder, 1}, {640, 270, kResolutionShowAll, 1},
    {480, 270, kResolutionNoBorder, 2}, {270, 480, kResolutionShowAll, 2},
};

class GridCaptureCullingTest : public GLTest {
 protected:
  void TearDown() override {
    CCPoolManager::purgePoolManager();
    CCTextureCache::purgeSharedTextureCache();
    CCDirector* director = CCDirector::sharedDirector();
    // The director is shared, and the last shapes leave its scale at 2.
    director->setContentScaleFactor(1);
    director->setOpenGLView(nullptr);
    director->setDepthTest(false);
    GLTest::TearDown();
  }

  // `content` under `effect` half-way, drawn into a window of `shape`.
  static std::vector<Rgba> draw(const Shape& shape, const Effect& effect,
                                const std::function<CCNode*()>& content) {
    ShapedWindow window(shape.width, shape.height, shape.policy);
    CCDirector* director = CCDirector::sharedDirector();
    // The scale, view and projection are set before the content and the effect are made, so both
    // are built for this shape.
    director->setContentScaleFactor(shape.scale);
    director->setOpenGLView(window.takeView());
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
    CCNode* node = content();
    CCActionInterval* action = effect.make();
    // Started and updated by hand rather than run by the action manager, so the progress is
    // exactly 0.5 in every draw and no frame time enters the comparison.
    action->startWithTarget(node);
    action->update(0.5f);
    glClearColor(0, 0, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    node->visit();
    std::vector<Rgba> frame = window.read();
    director->setOpenGLView(nullptr);
    // Releases the autoreleased nodes and action of this draw, so neither may be used from here
    // on; the pixels were already read into the returned vector.
    CCPoolManager::purgePoolManager();
    return frame;
  }
};

TEST_F(GridCaptureCullingTest, WhatTheCaptureHoldsIsDrawnWhateverTheWindowShows) {
  for (const Effect& effect : kEffects) {
    for (const Shape& shape : kShapes) {
      const std::vector<Rgba> reference = draw(shape, effect, layers);
      const long red = std::count(reference.begin(), reference.end(), Rgba{255, 0, 0, 255});
      for (const Lattice& lattice : kLattices) {
        SCOPED_TRACE(testing::Message() << lattice.name << " under " << effect.name << ", " << shape.width
                                        << " x " << shape.height << ", policy " << shape.policy
                                        << ", content scale " << shape.scale);
        // Guards against two empty pictures passing as equal. Cells cover 48 x 48 of each 64 x 64,
        // about 0.56 of the design; at 640 x 270 under show-all the design fills 360 x 270,
        // roughly 54,000 red pixels against a bound of 21,600.
        ASSERT_GT(red, static_cast<long>(shape.width) * shape.height / 8) << "the cells show";
        const std::vector<Rgba> frame = draw(shape, effect, lattice.make);
        int unlike = 0;
        // Both frames come from the same shape, so one index fits both. A single differing pixel
        // fails the lattice, with no tolerance for rounding.
        for (size_t i = 0; i < frame.size(); ++i) unlike += frame[i] != reference[i];
        EXPECT_EQ(unlike, 0) << "of " << frame.size();
      }
    }
  }
}

}  // namespace
}  // namespace gx::test
