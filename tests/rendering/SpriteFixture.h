#pragma once

#include <string>

#include "support/GLTestContext.h"
#include "support/TemporaryFolder.h"

namespace gx::test {

/// The colour of texel (x, y) of the sheet image, y counted from the top.
Rgba sheetTexel(int x, int y);

/// Fixture for sprite, frame and animation tests: a temporary folder that
/// is the only search path, holding "sheet.png" (kSheetSize square, texel
/// colours from `sheetTexel`); content scale factor 1; the director draws
/// through a 256 x 256 test view (sprites cull against its window) with the
/// depth test off. Afterwards the view is dropped and the frame, animation
/// and texture caches, the file utilities and the pool are purged.
class SpriteFixture : public GLTest {
 protected:
  static constexpr int kSheetSize = 32;

  void SetUp() override;
  void TearDown() override;

  /// Writes a file into the folder; returns its full path.
  std::string write(const std::string& name, const std::string& bytes) {
    return m_folder.write(name, bytes);
  }
  /// Writes the sheet image again under another name.
  void writeSheet(const std::string& name);

  TemporaryFolder m_folder;
};

}  // namespace gx::test
