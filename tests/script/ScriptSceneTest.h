#pragma once

#include <gtest/gtest.h>

#include "engine/core/CCDirector.h"
#include "engine/core/kmGLMatrixStack.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {

/// Fixture of the script tests that run scenes: the shared GL context is
/// current, the director draws through a small view, and `state` is a Lua
/// engine with the engine module installed.
class ScriptSceneTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    kmGLFreeAll();
    CCDirector::sharedDirector()->setOpenGLView(view);
  }
  void TearDown() override {
    CCDirector::sharedDirector()->setOpenGLView(nullptr);  // deletes the view
    kmGLFreeAll();
    GLTest::TearDown();
  }

  TestGLView* view = new TestGLView(256, 128);
  ScriptTestState state;
};

}  // namespace gx::test
