#pragma once

#include <string>
#include <vector>

#include "ParticleFixture.h"

namespace gx {
class CCNode;
}

namespace gx::test {

class TestGLView;

/// Fixture for label tests: the particle fixture's folder, context and
/// content scale 1, and the parsed-font cache emptied afterwards.
class LabelTest : public ParticleTest {
 protected:
  void TearDown() override;

  /// Gives the director a test view of that size (once per test), so that
  /// sprites cull against its window; depth testing stays off.
  void useView(float width, float height);
  TestGLView* m_view = nullptr;

  /// Writes the test font: "font.fnt" (line height 16, kerning pairs) over
  /// "font.png" (64 x 16). Glyphs, each a solid rectangle of the page:
  /// 'A' red x 0-8, 'B' green x 8-16, 'C' blue x 16-24, all 16 high with
  /// advance 8; ' ' transparent x 24-28, advance 4; 'W' yellow x 28-52,
  /// advance 24; 'D' magenta x 52-60, 8 high, x offset 1, y offset 4,
  /// advance 10.
  void writeFont(const std::string& name = "font.fnt");

  /// Draws the node into a cleared black frame and reads it back.
  static std::vector<Rgba> drawFrame(CCNode* node);
};

const Rgba kYellow = {255, 255, 0, 255};
const Rgba kMagenta = {255, 0, 255, 255};

}  // namespace gx::test
