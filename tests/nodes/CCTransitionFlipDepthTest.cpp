// The flips with the depth test on, as the client draws: the turned scene
// shows whole, as its own drawing order paints it (the same frame with the
// depth test off), in a window with the GL view's depth buffer.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/DirectorTest.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionFlip.h"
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
    {"FlipX", [](float d, CCScene* s) { return CCTransitionFlipX::create(d, s, kCCTransitionOrientationRightOver); }},
    {"FlipY", [](float d, CCScene* s) { return CCTransitionFlipY::create(d, s, kCCTransitionOrientationUpOver); }},
    {"FlipAngular",
     [](float d, CCScene* s) { return CCTransitionFlipAngular::create(d, s, kCCTransitionOrientationLeftOver); }},
    {"ZoomFlipX",
     [](float d, CCScene* s) { return CCTransitionZoomFlipX::create(d, s, kCCTransitionOrientationLeftOver); }},
    {"ZoomFlipY",
     [](float d, CCScene* s) { return CCTransitionZoomFlipY::create(d, s, kCCTransitionOrientationDownOver); }},
    {"ZoomFlipAngular",
     [](float d, CCScene* s) { return CCTransitionZoomFlipAngular::create(d, s, kCCTransitionOrientationRightOver); }},
};

// A backdrop under a lattice of overlapping tiles, all at one depth.
CCScene* tiles(GLubyte red) {
  CCScene* scene = CCScene::create();
  scene->addChild(CCLayerColor::create({red, 60, 140, 255}, 1024, 768));
  for (int y = 0; y < 768; y += 48) {
    for (int x = 0; x < 1024; x += 48) {
      CCLayerColor* tile = CCLayerColor::create(
          {static_cast<GLubyte>(x / 4), static_cast<GLubyte>(y / 3), static_cast<GLubyte>(red + 100), 255}, 64, 64);
      tile->setPosition(CCPoint(static_cast<float>(x), static_cast<float>(y)));
      scene->addChild(tile);
    }
  }
  return scene;
}

class CCTransitionFlipDepthTest : public DirectorTest {
 protected:
  // The frame `steps` steps into a half-second `member`, drawn with the
  // depth test as given.
  std::vector<Rgba> frameOf(const Member& member, int steps, bool depthTest) {
    ShapedWindow window(1024, 768, kResolutionNoBorder);
    drawInto(window, kStep);
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(depthTest);
    director->runWithScene(tiles(20));
    tick(kStep);
    director->replaceScene(member.make(0.5f, tiles(90)));
    // The change's frame, then the effect's first frame at time 0.
    for (int i = 0; i < 2 + steps; ++i) tick(kStep);
    std::vector<Rgba> frame = window.read();
    director->replaceScene(CCScene::create());
    tick(kStep);
    return frame;
  }
};

TEST_F(CCTransitionFlipDepthTest, TheTurnedSceneShowsWholeWithTheDepthTestOn) {
  // A quarter of the way (the outgoing scene turning) and three quarters
  // (the incoming one).
  for (const Member& member : kMembers) {
    for (int steps : {8, 24}) {
      SCOPED_TRACE(testing::Message() << member.name << ", step " << steps);
      const std::vector<Rgba> tested = frameOf(member, steps, true);
      const std::vector<Rgba> inOrder = frameOf(member, steps, false);
      int unlike = 0;
      for (size_t i = 0; i < tested.size(); ++i) unlike += tested[i] != inOrder[i];
      EXPECT_EQ(unlike, 0);
    }
  }
}

}  // namespace
}  // namespace gx::test
