#pragma once

#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCScheduler.h"
#include "support/EngineTest.h"

namespace gx::test {

/// A node in play that the test's nodes are added to, and frames stepped
/// as the director steps them.
class StageTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    stage = CCNode::create();
    stage->retain();
    stage->onEnter();
  }
  void TearDown() override {
    stage->onExit();
    stage->cleanup();
    stage->release();
    EngineTest::TearDown();
  }
  static void step() { CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60); }
  // A frame as the director runs it: the scheduler's step (actions first),
  // then the pool.
  static void frame() {
    step();
    drainPool();
  }

  CCNode* stage = nullptr;
};

}  // namespace gx::test
