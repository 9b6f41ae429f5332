#pragma once

#include <string>
#include <vector>

#include "engine/core/ccTypes.h"
#include "support/GLTestContext.h"
#include "support/TemporaryFolder.h"

namespace gx {
class CCNode;
class CCTexture2D;
}

namespace gx::test {

/// Fixture for particle tests: the offscreen GL context, a temporary folder
/// that is the only search path, content scale 1 and `srand(1)`.
/// Afterwards the director goes (with its scheduler, which holds scheduled
/// systems) and the texture cache and file utilities are purged.
class ParticleTest : public GLTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes a file into the folder; returns its full path.
  std::string write(const std::string& name, const std::string& bytes) {
    return m_folder.write(name, bytes);
  }

  TemporaryFolder m_folder;
};

/// The particle fixture with a running node, `stage`, that scheduled
/// systems are added to; it exits and goes before the director does.
class ParticleStageTest : public ParticleTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  CCNode* stage = nullptr;
};

/// A PNG of `side` x `side` pixels, each `texel(x, y)` (y from the top).
std::string pngBytes(int side, Rgba (*texel)(int x, int y));
/// A texture of one colour, `side` x `side`, through a PNG written into the
/// folder and the texture cache (premultiplied, as every decoded PNG).
CCTexture2D* solidTexture(TemporaryFolder& folder, const std::string& name, Rgba color,
                          int side = 8);
/// A texture made from raw pixels of one colour, premultiplied or not.
CCTexture2D* rawTexture(Rgba color, bool premultiplied);
/// Standard base64 text of the bytes.
std::string base64(const std::string& bytes);

/// Clears the 256 x 256 framebuffer to `clear` with one unit per pixel,
/// origin bottom-left, identity model-view.
void beginPixelFrame(Rgba clear);
/// Each channel within `tolerance` of the expected one.
testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, int tolerance);

}  // namespace gx::test
