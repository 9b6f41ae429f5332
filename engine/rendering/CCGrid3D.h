#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/ccTypes.h"
#include "engine/rendering/CCGridBase.h"

namespace gx {

/// An effect grid of W x H cells drawn as one continuous sheet of
/// (W + 1) x (H + 1) shared vertices; vertex (i, j) is at index
/// i x (H + 1) + j. Vertices and texture coordinates are laid out in a
/// space scaled by the GL view's design-to-frame scales with a factor of 2.
/// At most 65,536 vertices ((W + 1) x (H + 1)).
class CCGrid3D : public CCGridBase {
 public:
  /// A grid capturing into `texture`, autoreleased; null on failure.
  static CCGrid3D* create(const CCSize& gridSize, CCTexture2D* texture, bool flipped);
  /// A grid with a private texture, autoreleased; null on failure.
  static CCGrid3D* create(const CCSize& gridSize);

  /// The current vertex at grid position (i, j), 0 <= i <= W, 0 <= j <= H.
  /// A position outside the grid gives (0, 0, 0) with a log line.
  ccVertex3F vertex(const CCPoint& position);
  /// The same from the original (unmoved) mesh.
  ccVertex3F originalVertex(const CCPoint& position);
  /// Moves the current vertex; a position outside the grid is ignored with
  /// a log line.
  void setVertex(const CCPoint& position, const ccVertex3F& value);
  /// The whole current and original meshes, (W + 1) x (H + 1) vertices in
  /// the order above, for effects that walk every vertex.
  ccVertex3F* vertices() { return m_vertices.data(); }
  const ccVertex3F* originalVertices() const { return m_originalVertices.data(); }

  void blit() override;
  void reuse() override;
  void calculateVertexPoints() override;

 protected:
  bool fitsMesh(const CCSize& gridSize) const override;

 private:
  /// The first float of the vertex at `position`, or -1 outside the mesh.
  long vertexIndex(const CCPoint& position, const char* caller) const;

  std::vector<GLfloat> m_texCoordinates;
  std::vector<ccVertex3F> m_vertices;
  std::vector<ccVertex3F> m_originalVertices;
  std::vector<GLushort> m_indices;
};

}  // namespace gx
