/*
 * Turns a poly-line into the vertex pairs of a ribbon in two passes: the first offsets points to
 * both sides along a direction chosen from their neighbours, the second swaps twisted pairs, using
 * the intersection routine as its test. Indices are absolute, so a nonzero offset also reads the
 * point and vertex pair before it.
 */
#include "engine/core/CCVertex.h"

#include <cmath>

#include "engine/core/CCPointExtension.h"

namespace gx {

namespace {
constexpr float kSharpAngle = 1.2217305f;     // 70 degrees
constexpr float kStraightAngle = 2.9670596f;  // 170 degrees
}  // namespace

void ccVertexLineToPolygon(const CCPoint* points, float stroke, ccVertex2F* vertices,
                           unsigned int offset, unsigned int count) {
  const unsigned int n = offset + count;
  if (n <= 1) return;
  const float half = stroke * 0.5f;

  for (unsigned int i = offset; i < n; ++i) {
    const CCPoint p = points[i];
    CCPoint v;
    if (i == 0) {
      v = ccpPerp(ccpNormalize(ccpSub(p, points[1])));
    } else if (i == n - 1) {
      v = ccpPerp(ccpNormalize(ccpSub(points[n - 2], p)));
    } else {
      const CCPoint u = ccpNormalize(ccpSub(points[i + 1], p));
      const CCPoint w = ccpNormalize(ccpSub(points[i - 1], p));
      const float angle = std::acos(ccpDot(u, w));
      if (angle < kSharpAngle) {
        v = ccpPerp(ccpNormalize(ccpMidpoint(u, w)));
      } else if (angle < kStraightAngle) {
        // The bisector points into the turn, so vertices[2 * i] may land on either side of the
        // line; the second pass corrects this.
        v = ccpNormalize(ccpMidpoint(u, w));
      } else {
        // Near 180 degrees u and w almost cancel and their midpoint has no steady direction, so
        // the neighbours' chord gives the normal.
        v = ccpPerp(ccpNormalize(ccpSub(points[i + 1], points[i - 1])));
      }
    }
    v = ccpMult(v, half);
    vertices[2 * i] = {p.x + v.x, p.y + v.y};
    vertices[2 * i + 1] = {p.x - v.x, p.y - v.y};
  }

  // In an untwisted quad the diagonals p1-p4 and p2-p3 cross; otherwise it is a
  // bow tie and its far pair is swapped.
  for (unsigned int j = offset == 0 ? 0 : offset - 1; j + 1 < n; ++j) {
    // The next step reads a pair swapped here as its near pair, so quads must be visited in order.
    const ccVertex2F p1 = vertices[2 * j];
    const ccVertex2F p2 = vertices[2 * j + 1];
    const ccVertex2F p3 = vertices[2 * j + 2];
    const ccVertex2F p4 = vertices[2 * j + 3];
    float t = 0.0f;
    const bool crossing =
        ccLineIntersectParameter(p1.x, p1.y, p4.x, p4.y, p2.x, p2.y, p3.x, p3.y, &t);
    if (!crossing || t < 0.0f || t > 1.0f) {
      vertices[2 * j + 2] = p4;
      vertices[2 * j + 3] = p3;
    }
  }
}

bool ccLineIntersectParameter(float Ax, float Ay, float Bx, float By, float Cx, float Cy,
                              float Dx, float Dy, float* T) {
  if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy)) return false;

  // Moves A to the origin, then turns B onto the x axis: AB (0,0)-(4,0) and CD (1,-1)-(1,1) cross
  // at x = 1, so T = 0.25.
  Bx -= Ax;
  By -= Ay;
  Cx -= Ax;
  Cy -= Ay;
  Dx -= Ax;
  Dy -= Ay;
  const float distance = std::sqrt(Bx * Bx + By * By);

  const float cosine = Bx / distance;
  const float sine = By / distance;
  float x = Cx * cosine + Cy * sine;
  Cy = Cy * cosine - Cx * sine;
  Cx = x;
  x = Dx * cosine + Dy * sine;
  Dy = Dy * cosine - Dx * sine;
  Dx = x;

  // Equal heights mean CD runs parallel to AB; T stays unwritten.
  if (Cy == Dy) return false;
  *T = (Dx + (Cx - Dx) * Dy / (Dy - Cy)) / distance;
  return true;
}

}  // namespace gx
