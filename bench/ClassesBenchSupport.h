#pragma once

#include "engine/platform/CCEGLViewProtocol.h"

namespace gx::bench {

/// A view that only gives the director its frame size.
class FrameView : public CCEGLViewProtocol {
 public:
  FrameView(float width, float height) { setFrameSize(width, height); }
  void end() override {}
  void swapBuffers() override {}
  bool isReady() override { return true; }
  void setKeyboardVisible(bool) override {}
};

/// An offscreen context made current and a 1024 x 768 view on the director,
/// once per process; false when no context can be had.
bool setUpWindow();

/// A side x side texture of one colour cached under `key`, as if loaded from
/// a file of that name.
void cacheSolidTexture(const char* key, int side, unsigned char r, unsigned char g, unsigned char b);

}  // namespace gx::bench
