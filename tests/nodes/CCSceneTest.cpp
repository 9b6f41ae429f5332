/*
 * Checks on a 320 by 200 test view that a new scene takes the window's size, has its anchor in the
 * middle, and is still positioned by its corner.
 */
#include <gtest/gtest.h>

#include "engine/core/CCDirector.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCScene.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

class CCSceneTest : public GLTest {
 protected:
  void TearDown() override {
    // The director was given the view, so it is released before the view is deleted.
    CCDirector::sharedDirector()->release();
    delete view;
    kmGLFreeAll();
    GLTest::TearDown();
  }

  TestGLView* view = new TestGLView(320, 200);
};

TEST_F(CCSceneTest, SceneIsPlacedByItsCornerAndTakesTheWindowSize) {
  CCDirector::sharedDirector()->setOpenGLView(view);
  CCScene* scene = CCScene::create();
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(scene->getAnchorPoint().x, 0.5f);
  EXPECT_EQ(scene->getAnchorPoint().y, 0.5f);
  EXPECT_EQ(scene->getContentSize().width, 320);
  EXPECT_EQ(scene->getContentSize().height, 200);
  // Half of 320 by 200 is (160, 100).
  EXPECT_EQ(scene->getAnchorPointInPoints().x, 160);
  EXPECT_EQ(scene->getAnchorPointInPoints().y, 100);

  // Ignoring the anchor point, a scene at (10, 20) has its corner there.
  scene->setPosition(CCPoint(10, 20));
  const CCAffineTransform t = scene->nodeToParentTransform();
  // If the anchor counted, the translation would be (10 - 160, 20 - 100) = (-150, -80).
  EXPECT_EQ(t.tx, 10);
  EXPECT_EQ(t.ty, 20);
}

}  // namespace
}  // namespace gx::test
