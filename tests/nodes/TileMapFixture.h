#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MapText.h"
#include "support/GLTestContext.h"
#include "support/TemporaryFolder.h"

namespace gx::test {

/// The colour of quadrant q (0 top left, 1 top right, 2 bottom left, 3
/// bottom right) of tile `tile` of a generated tileset.
Rgba tileQuadrantColor(int tile, int quadrant);
/// A PNG tileset of columns x rows tiles of `tileSize` pixels, each tile
/// made of four quadrants of `tileQuadrantColor`.
std::string tilesetPng(int columns, int rows, int tileSize);

/// Fixture for map tests: a temporary folder that is the only search path,
/// content scale 1, a 256 x 256 view, no depth test; afterwards the texture cache, the file utilities and
/// the pool are purged.
class TileMapTest : public GLTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string write(const std::string& name, const std::string& bytes) {
    return m_folder.write(name, bytes);
  }
  /// Writes a 4 x 4 tileset of 8-pixel tiles (GIDs from the first GID of
  /// the map's tileset element) as `name`.
  void writeTileset(const std::string& name, int columns = 4, int rows = 4, int tileSize = 8);

  TemporaryFolder m_folder;
};

/// Counts the "GX: " lines of captured output.
int logLines(const std::string& output);

}  // namespace gx::test
