/*
 * Checks and tile operations applied to native actions. Both grid checks share one lookup, which
 * goes from the action to its target and on to the target's grid. Two of the tile operations take
 * the same path without null tests, so a grid check has to pass first. No tile operation reads the
 * tile's current quad, so repeated calls do not add up.
 */
#include "engine/script/bindings/ActionBindingHelpers.h"

#include <cstdlib>
#include <utility>

#include "engine/actions/CCActionCatmullRom.h"
#include "engine/actions/CCActionGrid.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCNode.h"
#include "engine/rendering/CCGrid3D.h"
#include "engine/rendering/CCTiledGrid3D.h"

namespace gx {

namespace {

// The target's grid when it is of kind Grid and of the action's size.
template <class Grid>
Grid* startedGrid(CCGridAction* action) {
  CCNode* target = action->getTarget();
  // A cast of a null pointer gives null, so a target without a grid ends up here like one with
  // another kind of grid.
  auto* grid = target ? dynamic_cast<Grid*>(target->getGrid()) : nullptr;
  if (!grid) return nullptr;
  const CCSize& size = grid->getGridSize();
  const CCSize& wanted = action->getGridSize();
  return size.width == wanted.width && size.height == wanted.height ? grid : nullptr;
}

}  // namespace

bool holdsFiniteTimeActions(CCArray* array) {
  if (!array) return true;
  for (unsigned int i = 0; i < array->count(); ++i) {
    if (!dynamic_cast<CCFiniteTimeAction*>(array->objectAtIndex(i))) return false;
  }
  return true;
}

bool hasGridVertex(CCGrid3DAction* action, const CCPoint& position) {
  const CCGrid3D* grid = startedGrid<CCGrid3D>(action);
  if (!grid) return false;
  const CCSize& size = grid->getGridSize();
  // Vertices number one more than tiles along an axis: at width 4, x = 4 passes here but fails in
  // hasGridTile.
  return position.x >= 0 && position.x <= size.width && position.y >= 0 && position.y <= size.height;
}

bool hasGridTile(CCTiledGrid3DAction* action, const CCPoint& position) {
  const CCTiledGrid3D* grid = startedGrid<CCTiledGrid3D>(action);
  if (!grid) return false;
  const CCSize& size = grid->getGridSize();
  return position.x >= 0 && position.x < size.width && position.y >= 0 && position.y < size.height;
}

void setControlPointsFrom(CCPointArray* array, const std::vector<CCPoint*>& points) {
  std::vector<CCPoint> copies;
  for (const CCPoint* point : points) {
    if (point) copies.push_back(*point);
  }
  array->setControlPoints(&copies);
}

void shuffleOne(unsigned int* value, int length) {
  if (length < 1) return;
  // With length 1 the single pass computes rand() % 1 = 0 and swaps the value with itself, but the
  // draw still advances the shared random sequence.
  for (int i = length - 1; i >= 0; --i) {
    std::swap(value[i], value[std::rand() % (i + 1)]);
  }
}

void turnOnTile(CCTiledGrid3DAction* action, const CCPoint& position) {
  action->setTile(position, action->originalTile(position));
}

void turnOffTile(CCTiledGrid3DAction* action, const CCPoint& position) {
  action->setTile(position, ccQuad3());
}

void transformTileAt(CCFadeOutTRTiles* action, const CCPoint& position, float distance) {
  const CCPoint step = action->getTarget()->getGrid()->getStep();
  action->setTile(position, action->transformTile(action->originalTile(position), step, distance));
}

void placeTileAt(CCTiledGrid3DAction* action, const CCPoint& position, const Tile& tile) {
  const CCPoint step = action->getTarget()->getGrid()->getStep();
  // The cast cuts toward zero: 12.5 becomes 12 and -12.5 becomes -12.
  const float dx = static_cast<float>(static_cast<int>(tile.position.x * step.x));
  const float dy = static_cast<float>(static_cast<int>(tile.position.y * step.y));
  ccQuad3 quad = action->originalTile(position);
  // One offset for all four corners keeps the quad's shape, and z is untouched.
  for (ccVertex3F* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
    corner->x += dx;
    corner->y += dy;
  }
  action->setTile(position, quad);
}

}  // namespace gx
