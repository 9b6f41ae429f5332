/*
 * Draws a node with a tiled effect into the frame buffer and judges the effect by counting red
 * pixels. The counts are compared with each other, from the plain node through the running effect
 * to the stopped grid, so no exact coverage is assumed.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "GridActionFixture.h"
#include "engine/actions/CCActionGrid.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "engine/nodes/CCLayerColor.h"

namespace gx::test {
namespace {

class CCGridEffectDrawingTest : public GridActionFixture {
 protected:
  /// Clears the frame to black, draws `node` and counts the red pixels.
  static int redPixelsOf(CCNode* node) {
    // Without blending the layer's colour reaches the frame unmixed, so the red thresholds below
    // hold.
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    node->visit();
    std::vector<unsigned char> pixels(256 * 256 * 4);
    glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int red = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
      red += pixels[i] > 200 && pixels[i + 1] < 50 && pixels[i + 2] < 50;
    return red;
  }
};

TEST_F(CCGridEffectDrawingTest, TilesTurnedOffLeaveTheScreenAndStoppedGridsDrawPlainly) {
  CCNode* node = CCNode::create();
  node->addChild(CCLayerColor::create(ccColor4B{255, 0, 0, 255}, 256, 256));
  const int plain = redPixelsOf(node);
  ASSERT_GT(plain, 0);

  CCTurnOffTiles* turnOff = CCTurnOffTiles::create(1, CCSize(2, 2), 1);
  turnOff->startWithTarget(node);
  // The full grid is the baseline for the half-finished state.
  turnOff->update(0);
  const int whole = redPixelsOf(node);
  EXPECT_GT(whole, 0);
  turnOff->update(0.5f);
  const int half = redPixelsOf(node);
  EXPECT_GT(half, 0);
  EXPECT_LT(half, whole);
  turnOff->update(1);
  EXPECT_EQ(redPixelsOf(node), 0);

  // The tiles are still turned off in the mesh; the node reappears because an inactive grid is not
  // used for drawing.
  CCStopGrid::create()->startWithTarget(node);
  EXPECT_EQ(redPixelsOf(node), plain);
}

}  // namespace
}  // namespace gx::test
