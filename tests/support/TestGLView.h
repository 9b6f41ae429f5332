#pragma once

#include "engine/platform/CCEGLViewProtocol.h"

namespace gx::test {

/// A GL view over the tests' shared offscreen context: its frame and design
/// size are what the test gives, `swapBuffers` presents the context and
/// counts, `end` only records that it was called, `setKeyboardVisible`
/// records the last request.
class TestGLView : public CCEGLViewProtocol {
 public:
  TestGLView(float width, float height) { setFrameSize(width, height); }

  void end() override { ++ends; }
  void swapBuffers() override;
  bool isReady() override { return true; }
  void setKeyboardVisible(bool visible) override { keyboardVisible = visible; }

  int swaps = 0;
  int ends = 0;
  bool keyboardVisible = false;
};

}  // namespace gx::test
