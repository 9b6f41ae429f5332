// A particle system's update runs from its enter to its exit: one that is
// never added, is turned down, or leaves the tree goes with its last
// reference, and one in the running tree runs by itself.
#include <gtest/gtest.h>

#include <functional>

#include "ParticleDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"
#include "engine/nodes/CCParticleBatchNode.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::test {
namespace {

class CCParticleSystemLifetimeTest : public ParticleStageTest {
 protected:
  void SetUp() override {
    ParticleStageTest::SetUp();
    texture = solidTexture(m_folder, "white.png", kWhite);
  }

  /// Four particles a second that live 100 s, none emitted yet.
  CCParticleSystemQuad* emitter() {
    CCParticleSystemQuad* system = restingSystem(50, texture, 4, CCPoint(100, 100));
    system->setEmissionRate(4);
    return system;
  }

  static void frame(float dt) { CCDirector::sharedDirector()->getScheduler()->update(dt); }
  static void drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

  CCTexture2D* texture = nullptr;
};

TEST_F(CCParticleSystemLifetimeTest, ASystemLetGoIsFreedWithItsLastReference) {
  CCTexture2D* other = solidTexture(m_folder, "red.png", kRed);
  CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(other, 4);
  batch->retain();
  batch->onEnter();
  struct Case {
    const char* name;
    std::function<void(CCParticleSystemQuad*)> letGo;
  };
  const Case cases[] = {
      {"never added (made ahead)", [](CCParticleSystemQuad*) {}},
      {"stopped with auto-remove, never added",
       [](CCParticleSystemQuad* s) {
         s->setAutoRemoveOnFinish(true);
         s->stopSystem();
       }},
      {"turned down by a batch node of another texture",
       [&](CCParticleSystemQuad* s) {
         batch->addChild(s);
         EXPECT_EQ(s->getParent(), nullptr);
       }},
      {"removed without cleanup", [&](CCParticleSystemQuad* s) {
         stage->addChild(s);
         frame(0.5f);
         stage->removeChild(s, false);
       }},
      {"removed with cleanup", [&](CCParticleSystemQuad* s) {
         stage->addChild(s);
         frame(0.5f);
         stage->removeChild(s, true);
       }},
      {"left a running batch node", [&](CCParticleSystemQuad* s) {
         s->setTexture(other);
         batch->addChild(s);
         ASSERT_EQ(s->getParent(), batch);
         frame(0.5f);
         batch->removeChild(s, false);
       }},
  };
  // What a first frame and the stage's first child make and keep (its child
  // list) is made before counting.
  frame(0.5f);
  stage->addChild(CCNode::create());
  stage->removeAllChildren();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drainPool();
    const unsigned int before = CCObject::liveObjectCount();
    testing::internal::CaptureStdout();
    c.letGo(emitter());
    testing::internal::GetCapturedStdout();
    drainPool();
    EXPECT_EQ(CCObject::liveObjectCount(), before);
  }
  batch->onExit();
  batch->release();
}

TEST_F(CCParticleSystemLifetimeTest, ASystemRunsWhileInTheRunningTreeAndPausesWithIt) {
  CCParticleSystemQuad* system = emitter();
  frame(0.5f);
  EXPECT_EQ(system->getParticleCount(), 0u) << "not in the tree: not stepped";

  // 4 a second in steps of 0.5 s: one particle, then two a step (the
  // counter keeps 0.25 s, not strictly past the interval).
  stage->addChild(system);
  frame(0.5f);
  EXPECT_EQ(system->getParticleCount(), 1u);
  system->pauseSchedulerAndActions();
  frame(0.5f);
  EXPECT_EQ(system->getParticleCount(), 1u) << "paused with the node";
  system->resumeSchedulerAndActions();
  frame(0.5f);
  EXPECT_EQ(system->getParticleCount(), 3u);

  // Moved with cleanup to another running parent, it runs on there.
  system->retain();
  system->removeFromParentAndCleanup(true);
  frame(0.5f);
  EXPECT_EQ(system->getParticleCount(), 3u);
  CCNode* other = CCNode::create();
  stage->addChild(other);
  other->addChild(system);
  system->release();
  frame(0.5f);
  EXPECT_EQ(system->getParticleCount(), 5u);
}

}  // namespace
}  // namespace gx::test
