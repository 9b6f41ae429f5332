#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/ccTypes.h"

namespace gx {

/// Fills a triangle strip for a ribbon `stroke` wide along the poly-line
/// points[offset .. offset + count): two vertices per point (vertices[2i] on
/// the left, vertices[2i + 1] on the right), with twisted quads untwisted.
/// Writes nothing when offset + count <= 1.
void ccVertexLineToPolygon(const CCPoint* points, float stroke, ccVertex2F* vertices,
                           unsigned int offset, unsigned int count);

/// Where line CD crosses line AB, as a fraction T of AB. Fails when A equals
/// B, C equals D, or the lines are parallel.
bool ccLineIntersectParameter(float Ax, float Ay, float Bx, float By, float Cx, float Cy,
                              float Dx, float Dy, float* T);

}  // namespace gx
