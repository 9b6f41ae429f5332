/*
 * These tests drive a layer multiplex inside a running scene and check which single layer it has
 * as its child. The fixture enters the scene by hand, so a layer that becomes the multiplex's
 * child starts running and one that is switched away stops. The tests then read back the child,
 * the enabled index, the list of layers and the retain counts. The fixture holds its own reference
 * to the three layers and the scene, so these can still be examined after the multiplex has
 * dropped them.
 */
#include "engine/nodes/CCLayerMultiplex.h"

#include <gtest/gtest.h>

#include "engine/actions/CCMoveBy.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCScene.h"
#include "support/EngineTest.h"

namespace gx::test {
namespace {

class CCLayerMultiplexTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (CCLayer*& layer : layers) {
      layer = CCLayer::create();
      // The extra reference keeps the pointer valid across pool drains and after a release by the
      // multiplex.
      layer->retain();
    }
    scene = CCScene::create();
    scene->retain();
    // Entered before any multiplex is added, so adding one to the scene makes it run at once.
    scene->onEnter();
  }
  void TearDown() override {
    // The exit comes before the releases, so the scene still exists while its children stop.
    scene->onExit();
    scene->release();
    for (CCLayer* layer : layers) {
      layer->release();
    }
    EngineTest::TearDown();
  }

  // The one child shown.
  CCNode* shown(CCLayerMultiplex* multiplex) {
    EXPECT_EQ(multiplex->getChildrenCount(), 1u);
    return static_cast<CCNode*>(multiplex->getChildren()->objectAtIndex(0));
  }

  CCLayer* layers[3] = {};
  CCScene* scene = nullptr;
};

TEST_F(CCLayerMultiplexTest, ShowsOneLayerAtATimeAndCleansUpTheOneItLeaves) {
  CCLayerMultiplex* multiplex = CCLayerMultiplex::create(layers[0], layers[1], layers[2], nullptr);
  ASSERT_NE(multiplex, nullptr);
  scene->addChild(multiplex);
  EXPECT_EQ(shown(multiplex), layers[0]);
  EXPECT_TRUE(layers[0]->isRunning());
  // The move lasts five seconds and no frame is advanced, so it cannot end by itself. A count of
  // zero later must come from the cleanup on leaving.
  layers[0]->runAction(CCMoveBy::create(5, CCPoint(1, 1)));

  multiplex->switchTo(2);
  EXPECT_EQ(shown(multiplex), layers[2]);
  EXPECT_EQ(multiplex->getEnabledLayer(), 2u);
  EXPECT_FALSE(layers[0]->isRunning());
  EXPECT_TRUE(layers[2]->isRunning());
  multiplex->switchTo(0);
  EXPECT_EQ(shown(multiplex), layers[0]);
  EXPECT_EQ(layers[0]->numberOfRunningActions(), 0u) << "cleaned up when it was left";
  multiplex->switchTo(0);
  EXPECT_EQ(shown(multiplex), layers[0]) << "the shown layer comes back";
}

TEST_F(CCLayerMultiplexTest, IndexesWithoutALayerChangeNothing) {
  CCLayerMultiplex* multiplex = CCLayerMultiplex::create(layers[0], layers[1], layers[2], nullptr);
  scene->addChild(multiplex);
  multiplex->switchTo(3);
  multiplex->switchToAndReleaseMe(7);
  EXPECT_EQ(shown(multiplex), layers[0]);
  EXPECT_EQ(multiplex->getEnabledLayer(), 0u);

  // Drained first, so autoreleases still pending from creation do not blur the difference measured
  // below.
  drainPool();
  const unsigned int before = layers[0]->retainCount();
  multiplex->switchToAndReleaseMe(1);
  EXPECT_EQ(shown(multiplex), layers[1]);
  EXPECT_EQ(multiplex->getLayers()[0], nullptr);
  drainPool();  // taken off, it lives to the end of the frame
  EXPECT_EQ(layers[0]->retainCount(), before - 2) << "neither child nor listed";
  multiplex->switchTo(0);  // the emptied slot
  EXPECT_EQ(shown(multiplex), layers[1]);
  multiplex->switchToAndReleaseMe(1);  // the shown one
  EXPECT_EQ(shown(multiplex), layers[1]);
  EXPECT_EQ(multiplex->getLayers()[1], layers[1]);
  multiplex->switchTo(2);
  EXPECT_EQ(shown(multiplex), layers[2]);
}

TEST_F(CCLayerMultiplexTest, ANullFirstLayerMakesNoMultiplex) {
  EXPECT_EQ(CCLayerMultiplex::create(nullptr, layers[1], nullptr), nullptr);
  EXPECT_EQ(CCLayerMultiplex::createWithLayer(nullptr), nullptr);
  CCLayerMultiplex* single = CCLayerMultiplex::createWithLayer(layers[1]);
  ASSERT_NE(single, nullptr);
  // A layer added later joins the list without being shown, so the list grows to two while the
  // child count stays one.
  single->addLayer(layers[2]);
  EXPECT_EQ(single->getLayers().size(), 2u);
  EXPECT_EQ(single->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace gx::test
