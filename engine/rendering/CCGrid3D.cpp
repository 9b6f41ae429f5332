/*
 * Builds a sheet of vertices shared between neighbouring cells and draws a captured texture over
 * it. calculateVertexPoints() lays out the flat mesh and a copy of it; effects move the current
 * vertices and can read the copy for the starting shape, and blit() draws the result. Vertices are
 * stored column by column, and both vertexIndex() and the index list depend on that order. The
 * inherited texture, step and grid size must be set before the mesh is calculated.
 */
#include "engine/rendering/CCGrid3D.h"

#include <cstring>

#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx {
namespace {

/// The 16-bit indices reach this many vertices.
constexpr double kMaxVertices = 65536;

template <typename Grid, typename... Args>
Grid* createGrid(Args... args) {
  auto* grid = new Grid();
  if (!grid->initWithSize(args...)) {
    grid->release();
    return nullptr;
  }
  grid->autorelease();
  return grid;
}

}  // namespace

CCGrid3D* CCGrid3D::create(const CCSize& gridSize, CCTexture2D* texture, bool flipped) {
  return createGrid<CCGrid3D>(gridSize, texture, flipped);
}

CCGrid3D* CCGrid3D::create(const CCSize& gridSize) { return createGrid<CCGrid3D>(gridSize); }

bool CCGrid3D::fitsMesh(const CCSize& gridSize) const {
  // Worked in double so that large sizes cannot wrap: 255 x 255 cells give exactly 65,536 vertices
  // and fit, 256 x 255 give 65,792 and do not.
  return (static_cast<double>(gridSize.width) + 1) * (static_cast<double>(gridSize.height) + 1) <=
         kMaxVertices;
}

void CCGrid3D::calculateVertexPoints() {
  const float pixelsWide = static_cast<float>(m_texture->getPixelsWide());
  const float pixelsHigh = static_cast<float>(m_texture->getPixelsHigh());
  const float contentHigh = m_texture->getContentSizeInPixels().height;
  const float perPoint = pixelsPerPoint();

  const int wide = static_cast<int>(m_gridSize.width);
  const int high = static_cast<int>(m_gridSize.height);
  const size_t vertexCount = static_cast<size_t>(wide + 1) * static_cast<size_t>(high + 1);
  m_vertices.assign(vertexCount, ccVertex3F{});
  m_texCoordinates.assign(vertexCount * 2, 0.0f);
  m_indices.assign(static_cast<size_t>(wide) * high * 6, 0);

  for (int x = 0; x < wide; ++x) {
    for (int y = 0; y < high; ++y) {
      const size_t cell = static_cast<size_t>(y) * wide + x;
      const float x1 = static_cast<float>(x) * m_step.x;
      const float x2 = x1 + m_step.x;
      const float y1 = static_cast<float>(y) * m_step.y;
      const float y2 = y1 + m_step.y;
      // The corners go round the cell, and a column holds high + 1 vertices. With high = 2, cell
      // (1, 0) has a = 3, b = 6, c = 7 and d = 4, giving the triangles 3-6-4 and 6-7-4.
      const GLushort a = static_cast<GLushort>(x * (high + 1) + y);
      const GLushort b = static_cast<GLushort>((x + 1) * (high + 1) + y);
      const GLushort c = static_cast<GLushort>((x + 1) * (high + 1) + y + 1);
      const GLushort d = static_cast<GLushort>(x * (high + 1) + y + 1);
      const GLushort triangles[6] = {a, b, d, b, c, d};
      std::memcpy(&m_indices[6 * cell], triangles, sizeof triangles);

      const GLushort corners[4] = {a, b, c, d};
      const float cornerX[4] = {x1, x2, x2, x1};
      const float cornerY[4] = {y1, y1, y2, y2};
      for (int k = 0; k < 4; ++k) {
        // The sheet reaches twice the texture's extent, each vertex showing
        // the point it stands on; beyond the capture the clamped edge shows.
        const float px = cornerX[k] * 2;
        const float py = cornerY[k] * 2;
        m_vertices[corners[k]] = ccVertex3F{px, py, 0};
        // A flipped capture is measured back from the content height, not the texture height: with
        // contentHigh 320, pixelsHigh 512, perPoint 1 and py 64, v ends as 256 / 512 = 0.5,
        // against 0.125 unflipped.
        const float v = m_textureFlipped ? contentHigh - py * perPoint : py * perPoint;
        m_texCoordinates[2 * corners[k]] = px * perPoint / pixelsWide;
        m_texCoordinates[2 * corners[k] + 1] = v / pixelsHigh;
      }
    }
  }
  m_originalVertices = m_vertices;
}

void CCGrid3D::blit() { drawMesh(m_vertices.data(), m_texCoordinates, m_indices); }

void CCGrid3D::reuse() {
  // Each pending reuse makes the current, already moved mesh the original for what follows and
  // uses up one count; at 0 both meshes are left alone.
  if (m_reuseGrid > 0) {
    m_originalVertices = m_vertices;
    --m_reuseGrid;
  }
}

long CCGrid3D::vertexIndex(const CCPoint& position, const char* caller) const {
  const double index = (static_cast<double>(position.x) * (m_gridSize.height + 1) + position.y) * 3;
  const double floats = static_cast<double>(m_vertices.size()) * 3;
  // Written as a negation so that a NaN position fails as well. With H = 10, position (2, 3) gives
  // (2 x 11 + 3) x 3 = 75, the first float of that vertex. Before the mesh is calculated, every
  // position is rejected.
  if (!(index >= 0 && index + 3 <= floats)) {
    CCLog("CCGrid3D::%s: (%g, %g) lies outside the %g x %g grid", caller, position.x, position.y,
          m_gridSize.width, m_gridSize.height);
    return -1;
  }
  return static_cast<long>(index);
}

ccVertex3F CCGrid3D::vertex(const CCPoint& position) {
  ccVertex3F result{};
  const long index = vertexIndex(position, "vertex");
  if (index >= 0) {
    std::memcpy(&result, reinterpret_cast<const GLfloat*>(m_vertices.data()) + index,
                sizeof result);
  }
  return result;
}

ccVertex3F CCGrid3D::originalVertex(const CCPoint& position) {
  ccVertex3F result{};
  const long index = vertexIndex(position, "originalVertex");
  if (index >= 0) {
    std::memcpy(&result, reinterpret_cast<const GLfloat*>(m_originalVertices.data()) + index,
                sizeof result);
  }
  return result;
}

void CCGrid3D::setVertex(const CCPoint& position, const ccVertex3F& value) {
  const long index = vertexIndex(position, "setVertex");
  if (index >= 0) {
    std::memcpy(reinterpret_cast<GLfloat*>(m_vertices.data()) + index, &value, sizeof value);
  }
}

}  // namespace gx
