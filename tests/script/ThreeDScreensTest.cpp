// The README's recipe for screens with 3D effects, run as written in a real
// engine state, through a chain of screens and transitions: each frame is
// drawn under the projection and depth test the recipe promises, the
// projection and depth test being the director's state after the frame
// (nothing changes them between a scene switch and the frame's drawing).
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCTransitionScene.h"
#include "engine/platform/CCApplication.h"
#include "support/GLTestContext.h"
#include "support/GuideBlocks.h"
#include "support/ManualClock.h"
#include "support/TestGLView.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

class StillApplication : public CCApplication {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

// The test's screens: a layer, marked by the recipe when it has 3D effects,
// reached through a fade, a page turn, a flip or no transition.
constexpr const char* kScreens = R"(
local function screen(is3D)
  local scene = CCScene:create()
  local layer = CCLayer:create()
  if is3D then with3D(layer) end
  scene:addChild(layer)
  return scene
end
function go(how, is3D)
  local director = CCDirector:sharedDirector()
  local scene = screen(is3D)
  if how == "fade" then
    director:replaceScene(CCTransitionFade:create(0.25, scene))
  elseif how == "page turn" then
    director:replaceScene(pageTurn(0.25, scene, false))
  elseif how == "page turn back" then
    director:replaceScene(pageTurn(0.25, scene, true))
  elseif how == "flip" then
    director:replaceScene(CCTransitionFlipX:create(0.25, scene, kCCTransitionOrientationRightOver))
  else
    director:replaceScene(scene)
  end
end
CCDirector:sharedDirector():runWithScene(screen(false))
)";

struct Step {
  const char* how;
  bool to3D;
};

// From the first screen, a 2D one: every pair of neighbours with 3D effects
// on one side, both or neither, through each kind of change.
const Step kChain[] = {
    {"fade", true},       {"fade", true},       {"page turn", true}, {"page turn", false}, {"page turn back", true},
    {"page turn", true},  {"flip", false},      {"flip", true},      {"none", true},       {"fade", false},
    {"page turn", false}, {"none", false},      {"none", true},      {"page turn back", false}, {"page turn", true},
};

class ThreeDScreensTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    kmGLFreeAll();
  }
  void TearDown() override {
    kmGLFreeAll();
    GLTest::TearDown();
  }
};

TEST_F(ThreeDScreensTest, EveryFrameHasTheViewTheRecipePromises) {
  const std::vector<std::string> blocks = guideBlocks(GX_README_PATH, "### Screens with 3D effects");
  ASSERT_EQ(blocks.size(), 1u) << "the recipe is one block";
  StillApplication application;
  TestGLView view(256, 192);
  ManualClock clock;
  ScriptTestState state;
  CCDirector* director = CCDirector::sharedDirector();
  director->setOpenGLView(&view);
  // As the application sets it at launch.
  director->setProjection(kCCDirectorProjection2D);
  ASSERT_EQ(state.run(blocks[0]), "");
  ASSERT_EQ(state.run(kScreens), "");

  bool was3D = false;
  for (const Step& step : kChain) {
    const bool pageTurn = std::string(step.how).rfind("page turn", 0) == 0;
    ASSERT_EQ(state.run(std::string("go('") + step.how + "', " + (step.to3D ? "true" : "false") + ")"), "");
    int framesAfter = 0;
    for (int frame = 0; frame < 60 && framesAfter < 2; ++frame) {
      clock.advanceSeconds(1.0 / 60);
      director->mainLoop();
      const bool during = dynamic_cast<CCTransitionScene*>(director->getRunningScene()) != nullptr;
      framesAfter += !during;
      const bool threeD = during ? was3D || step.to3D : step.to3D;
      const bool depthTest = !threeD || (during && pageTurn);
      const std::string where = std::string(was3D ? "3D" : "2D") + " to " + (step.to3D ? "3D" : "2D") + " by " +
                                step.how + (during ? ", during" : ", after") + ", frame " + std::to_string(frame);
      EXPECT_EQ(director->getProjection(), threeD ? kCCDirectorProjection3D : kCCDirectorProjection2D) << where;
      EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depthTest ? GL_TRUE : GL_FALSE) << where;
    }
    ASSERT_EQ(framesAfter, 2) << step.how << ": the change did not end";
    was3D = step.to3D;
  }
}

}  // namespace
}  // namespace gx::test
