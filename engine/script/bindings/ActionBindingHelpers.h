#pragma once

// What the action binding rows call besides the natives: the preconditions
// they state as guards (a call that fails one raises a script error instead
// of reaching the native), and the tile operations scripts have that the
// tile effects do not offer as such.

#include <vector>

#include "engine/core/CCGeometry.h"

namespace gx {

class CCArray;
class CCFadeOutTRTiles;
class CCGrid3DAction;
class CCPointArray;
class CCTiledGrid3DAction;
struct Tile;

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

/// The shuffle of a one-value array of `length` (at most 1): one random
/// number drawn per step, as the tile effects draw them; the value stays.
void shuffleOne(unsigned int* value, int length);

/// The tile's original quad written back (turned on), or an all-zero quad
/// (turned off). The action must have a tile at `position` (hasGridTile).
void turnOnTile(CCTiledGrid3DAction* action, const CCPoint& position);
void turnOffTile(CCTiledGrid3DAction* action, const CCPoint& position);

/// The tile's original quad shrunk by the effect's own transform with the
/// factor `distance`, written to the tile.
void transformTileAt(CCFadeOutTRTiles* action, const CCPoint& position, float distance);

/// The tile's original quad moved by the tile's position times the grid
/// step (each product cut to a whole number), written to the tile.
void placeTileAt(CCTiledGrid3DAction* action, const CCPoint& position, const Tile& tile);

}  // namespace gx
