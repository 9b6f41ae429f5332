#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace gx {
class GLContext;
}

namespace gx::test {

using Rgba = std::array<uint8_t, 4>;

/// The process-wide offscreen OpenGL ES 2.0 context of the tests (created on
/// first use, 256 x 256, current on the calling thread). Null when EGL cannot
/// give one; tests then fail in GLTest::SetUp.
GLContext* sharedGLContext();

/// When the shared context exists (nothing otherwise): makes it current,
/// drains GL errors (the engine's record of them and GL's own), and puts
/// GL's state and the engine's state cache back to their defaults: nothing
/// bound, no capability but dithering enabled, no vertex attribute array,
/// blending ONE / ZERO, the whole surface as
/// viewport, clear colour transparent black. Part of the clean start.
void resetGLState();

/// Reads one RGBA pixel of the current framebuffer (origin bottom-left).
Rgba readPixel(int x, int y);

/// Fixture for tests that draw: makes the shared context current and checks
/// that each test leaves no GL error behind (a test that provokes errors on
/// purpose drains them with gl::getError and checks them itself), then
/// returns the process to its clean start (see CleanStart.h).
class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace gx::test
