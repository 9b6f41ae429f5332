#pragma once

#include "engine/core/CCDirector.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "support/GLTestContext.h"
#include "support/ManualClock.h"
#include "support/ShapedWindow.h"
#include "support/TestGLView.h"

namespace gx::test {

/// Fixture of the director tests: the shared GL context is current, the
/// frame clock moves only when the test advances it, and a fresh director
/// draws through a view of `kWidth` x `kHeight` points. A test that ends the
/// director sets `director` to null; otherwise the director is destroyed
/// afterwards. The script-engine manager is purged and the matrix stacks
/// freed after each test.
class DirectorTest : public GLTest {
 protected:
  static constexpr float kWidth = 256;
  static constexpr float kHeight = 128;

  void SetUp() override {
    GLTest::SetUp();
    kmGLFreeAll();
    liveObjectsBefore = CCObject::liveObjectCount();
    director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
  }

  void TearDown() override {
    if (director) {
      director->release();
    }
    delete view;
    CCScriptEngineManager::purgeSharedManager();
    kmGLFreeAll();
    GLTest::TearDown();
  }

  /// Advances the clock by `seconds`, then runs one main-loop pass.
  void tick(double seconds = 1.0 / 60) {
    clock.advanceSeconds(seconds);
    director->mainLoop();
  }

  /// Ends the director (a tick of `step` lets the end happen) and makes a
  /// fresh one draw through `window`'s view, which the fixture then owns.
  void drawInto(ShapedWindow& window, double step) {
    director->end();
    tick(step);
    delete view;
    view = window.takeView();
    director = CCDirector::sharedDirector();
    director->setOpenGLView(view);
  }

  /// Engine objects alive before the director was made.
  unsigned int liveObjectsBefore = 0;
  ManualClock clock;
  TestGLView* view = new TestGLView(kWidth, kHeight);
  CCDirector* director = nullptr;
};

}  // namespace gx::test
