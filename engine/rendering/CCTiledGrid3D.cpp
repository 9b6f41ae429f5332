/*
 * Cuts a captured picture into quads that share no corners, so effects can move each tile alone.
 * calculateVertexPoints builds positions, texture coordinates and indices; setTile then changes
 * positions only, so a tile carries its piece of the picture along when blit draws it. The
 * original mesh is a second copy of the positions, which reuse overwrites with the current ones.
 */
#include "engine/rendering/CCTiledGrid3D.h"

#include <cstring>

#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx {
namespace {

/// Four vertices a tile, and the 16-bit indices reach 65,536 vertices.
constexpr double kMaxTiles = 16384;

// Passes its arguments to the matching initWithSize overload. The new grid's own reference is
// released when that fails and handed to the autorelease pool when it succeeds.
template <typename... Args>
CCTiledGrid3D* createGrid(Args... args) {
  auto* grid = new CCTiledGrid3D();
  if (!grid->initWithSize(args...)) {
    grid->release();
    return nullptr;
  }
  grid->autorelease();
  return grid;
}

}  // namespace

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize, CCTexture2D* texture, bool flipped) {
  return createGrid(gridSize, texture, flipped);
}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize) { return createGrid(gridSize); }

// 128 x 128 tiles just fit: 16,384 x 4 corners give indices 0 to 65,535, the full range of a
// GLushort.
bool CCTiledGrid3D::fitsMesh(const CCSize& gridSize) const {
  return static_cast<double>(gridSize.width) * gridSize.height <= kMaxTiles;
}

void CCTiledGrid3D::calculateVertexPoints() {
  const float pixelsWide = static_cast<float>(m_texture->getPixelsWide());
  const float pixelsHigh = static_cast<float>(m_texture->getPixelsHigh());
  const float contentHigh = m_texture->getContentSizeInPixels().height;
  const float perPoint = pixelsPerPoint();
  // The texture's full size in points, the divisor that brings positions into the 0 to 1 range.
  const float pointsWide = pixelsWide / perPoint;
  const float pointsHigh = pixelsHigh / perPoint;
  const int wide = static_cast<int>(m_gridSize.width);
  const int high = static_cast<int>(m_gridSize.height);
  const size_t tiles = static_cast<size_t>(wide) * high;
  m_vertices.assign(tiles, ccQuad3{});
  m_texCoordinates.assign(tiles * 8, 0.0f);
  m_indices.assign(tiles * 6, 0);

  // With y as the inner loop, tile equals x * high + y, the order tileIndex relies on.
  size_t tile = 0;
  for (int x = 0; x < wide; ++x) {
    for (int y = 0; y < high; ++y, ++tile) {
      const float x1 = static_cast<float>(x) * m_step.x;
      const float x2 = x1 + m_step.x;
      float y1 = static_cast<float>(y) * m_step.y;
      float y2 = y1 + m_step.y;
      // Stored before the flip below, which must affect the texture coordinates alone.
      m_vertices[tile] = ccQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};
      // A tile shows the points it stands on: the capture put point q at
      // texture pixel q x the content scale.
      if (m_textureFlipped) {
        // Mirrors within the content, not the whole texture, which may be taller. With 320 content
        // pixels at 2 per point, y = 0 becomes 160; in a 512-pixel texture (256 points) that gives
        // the coordinate 0.625.
        y1 = contentHigh / perPoint - y1;
        y2 = contentHigh / perPoint - y2;
      }
      const GLfloat coords[8] = {x1 / pointsWide, y1 / pointsHigh, x2 / pointsWide,
                                 y1 / pointsHigh, x1 / pointsWide, y2 / pointsHigh,
                                 x2 / pointsWide, y2 / pointsHigh};
      std::memcpy(&m_texCoordinates[8 * tile], coords, sizeof coords);
      // The cast loses nothing: fitsMesh keeps tile at 16,383 or less, so first is at most 65,532.
      const GLushort first = static_cast<GLushort>(4 * tile);
      // Two triangles, 0-1-2 and 1-2-3, share the diagonal. They wind in opposite directions, so
      // face culling would drop one of them.
      const GLushort indices[6] = {first,
                                   static_cast<GLushort>(first + 1),
                                   static_cast<GLushort>(first + 2),
                                   static_cast<GLushort>(first + 1),
                                   static_cast<GLushort>(first + 2),
                                   static_cast<GLushort>(first + 3)};
      std::memcpy(&m_indices[6 * tile], indices, sizeof indices);
    }
  }
  m_originalVertices = m_vertices;
}

void CCTiledGrid3D::blit() { drawMesh(m_vertices.data(), m_texCoordinates, m_indices); }

void CCTiledGrid3D::reuse() {
  // Each call uses up one pending reuse; at 0 the original mesh stays as it is.
  if (m_reuseGrid > 0) {
    m_originalVertices = m_vertices;
    --m_reuseGrid;
  }
}

long CCTiledGrid3D::tileIndex(const CCPoint& position, const char* caller) const {
  // Counted in floats, 12 to a tile (4 corners of 3). In a grid 10 high, (2, 3) is tile 23 and
  // starts at float 276.
  const double index = (static_cast<double>(m_gridSize.height) * position.x + position.y) * 4 * 3;
  const double floats = static_cast<double>(m_vertices.size()) * 12;
  // Written as a negated test so that a NaN position, which fails every comparison, also ends up
  // here.
  if (!(index >= 0 && index + 12 <= floats)) {
    CCLog("CCTiledGrid3D::%s: (%g, %g) lies outside the %g x %g grid", caller, position.x,
          position.y, m_gridSize.width, m_gridSize.height);
    return -1;
  }
  return static_cast<long>(index);
}

ccQuad3 CCTiledGrid3D::tile(const CCPoint& position) {
  ccQuad3 quad{};
  const long index = tileIndex(position, "tile");
  if (index >= 0) {
    std::memcpy(&quad, reinterpret_cast<const GLfloat*>(m_vertices.data()) + index, sizeof quad);
  }
  return quad;
}

ccQuad3 CCTiledGrid3D::originalTile(const CCPoint& position) {
  ccQuad3 quad{};
  const long index = tileIndex(position, "originalTile");
  if (index >= 0) {
    std::memcpy(&quad, reinterpret_cast<const GLfloat*>(m_originalVertices.data()) + index,
                sizeof quad);
  }
  return quad;
}

void CCTiledGrid3D::setTile(const CCPoint& position, const ccQuad3& coords) {
  const long index = tileIndex(position, "setTile");
  if (index >= 0) {
    // Only the current mesh is written, so originalTile keeps returning the unmoved corners.
    std::memcpy(reinterpret_cast<GLfloat*>(m_vertices.data()) + index, &coords, sizeof coords);
  }
}

}  // namespace gx
