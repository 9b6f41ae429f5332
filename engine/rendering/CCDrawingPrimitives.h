#pragma once

#include <cstdint>

#include "engine/core/CCGeometry.h"
#include "engine/core/ccTypes.h"

namespace gx {

class CCPointArray;

// Immediate-mode drawing of points, lines, rectangles, polygons, circles,
// Bézier curves and splines in the current model-view space, with the
// uniform-colour program of the shader cache and vertices from main memory.
// Each call draws at once (one draw call) with the primitive colour and point
// size below, which persist between calls. The program is taken from the
// shader cache on every call, so a purged and rebuilt cache is followed. Main
// thread only, with the GL context current.

/// The most segments a circle or curve is drawn with; more are capped.
constexpr unsigned int kCCDrawMaxSegments = 4096;

void ccDrawPoint(const CCPoint& point);
/// Draws `numberOfPoints` points of the array; a null array draws nothing.
void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints);
void ccDrawLine(const CCPoint& origin, const CCPoint& destination);
/// The outline of the rectangle with these opposite corners, as four lines.
void ccDrawRect(CCPoint origin, CCPoint destination);
/// The rectangle filled with `color`; the primitive colour is left as it is.
void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color);
/// A polygon outline, closed back to the first vertex when `closePolygon`.
void ccDrawPoly(const CCPoint* vertices, unsigned int numberOfPoints, bool closePolygon);
/// A filled (triangle-fan) polygon in `color`; the primitive colour is left as it is.
void ccDrawSolidPoly(const CCPoint* vertices, unsigned int numberOfPoints, ccColor4F color);
/// A circle or ellipse from `angle` (radians) round, with a line back to the
/// centre when `drawLineToCenter`. Fewer than 1 segment draws nothing with a
/// log line; more than kCCDrawMaxSegments are capped.
void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments,
                  bool drawLineToCenter, float scaleX = 1.0f, float scaleY = 1.0f);
/// Curves through `segments` + 1 vertices ending on the destination itself;
/// segments as for ccDrawCircle.
void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                      unsigned int segments);
void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments);
/// The cardinal spline through the control points (tension 0.5 is the
/// Catmull-Rom curve), `segments` + 1 vertices with the whole point list
/// spread evenly over them; the first point leads its own segment. Fewer
/// than 2 points (or none) draw nothing with a log line; segments as for
/// ccDrawCircle.
void ccDrawCardinalSpline(const CCPointArray* config, float tension, unsigned int segments);
/// ccDrawCardinalSpline with tension 0.5.
void ccDrawCatmullRom(const CCPointArray* points, unsigned int segments);

/// The primitive colour, from float components as they are.
void ccDrawColor4F(float r, float g, float b, float a);
/// The primitive colour, each byte divided by 255.
void ccDrawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
/// The point size of ccDrawPoint(s): `pointSize` times the content scale factor.
void ccPointSize(float pointSize);

}  // namespace gx
