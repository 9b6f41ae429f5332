#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/ccTypes.h"
#include "engine/rendering/CCGridBase.h"

namespace gx {

/// An effect grid of W x H tiles, each an independent quad; tile (x, y) is
/// at index x x H + y, its corners in `ccQuad3` order. At most 16,384
/// tiles.
class CCTiledGrid3D : public CCGridBase {
 public:
  /// A grid capturing into `texture`, autoreleased; null on failure.
  static CCTiledGrid3D* create(const CCSize& gridSize, CCTexture2D* texture, bool flipped);
  /// A grid with a private texture, autoreleased; null on failure.
  static CCTiledGrid3D* create(const CCSize& gridSize);

  /// The current corners of the tile at (x, y), 0 <= x < W, 0 <= y < H. A
  /// position outside the grid gives a zero quad with a log line.
  ccQuad3 tile(const CCPoint& position);
  /// The same from the original (unmoved) mesh.
  ccQuad3 originalTile(const CCPoint& position);
  /// Moves the tile's corners; a position outside the grid is ignored with
  /// a log line.
  void setTile(const CCPoint& position, const ccQuad3& coords);
  /// The whole current and original meshes, W x H quads in the order above,
  /// for effects that walk every tile.
  ccQuad3* tiles() { return m_vertices.data(); }
  const ccQuad3* originalTiles() const { return m_originalVertices.data(); }

  void blit() override;
  void reuse() override;
  void calculateVertexPoints() override;

 protected:
  bool fitsMesh(const CCSize& gridSize) const override;

 private:
  /// The first corner of the tile at `position`, or -1 outside the mesh.
  long tileIndex(const CCPoint& position, const char* caller) const;

  std::vector<GLfloat> m_texCoordinates;
  std::vector<ccQuad3> m_vertices;
  std::vector<ccQuad3> m_originalVertices;
  std::vector<GLushort> m_indices;
};

}  // namespace gx
