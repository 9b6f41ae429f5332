#pragma once

// Preconditions of the action bindings that a binding row states as its
// guard: a call that fails one raises a script error instead of reaching
// the native.

#include <vector>

#include "engine/core/CCGeometry.h"

namespace gx {

class CCArray;
class CCGrid3DAction;
class CCPointArray;
class CCTiledGrid3DAction;

/// Every element of the array is a finite-time action (true for null and
/// for an empty array, which the natives answer with null).
bool holdsFiniteTimeActions(CCArray* array);

/// The action was started on a target that draws through a 3D grid of the
/// action's size, and the vertex position lies on it (0 <= x <= width,
/// 0 <= y <= height).
bool hasGridVertex(CCGrid3DAction* action, const CCPoint& position);

/// The action was started on a target that draws through a tiled grid of
/// the action's size, and the tile position lies in it (0 <= x < width,
/// 0 <= y < height).
bool hasGridTile(CCTiledGrid3DAction* action, const CCPoint& position);

/// Replaces the array's points by copies of the listed ones (null entries
/// skipped).
void setControlPointsFrom(CCPointArray* array, const std::vector<CCPoint*>& points);

}  // namespace gx
