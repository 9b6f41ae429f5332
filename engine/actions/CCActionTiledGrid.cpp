/*
 * Animates a node's tiled grid by moving, shrinking, lifting or blanking its quads. A static
 * `create` builds an effect, and `copyWithZone` duplicates its settings. The effects that need a
 * random order or the window size fetch it in `startWithTarget`, which therefore has to run before
 * `update`. An update takes quads from the grid's original tiles, changes a local copy and writes
 * it to the current tiles, so offsets do not pile up from frame to frame; without a grid it does
 * nothing. Tiles are stored column by column: tile (x, y) is at index x * height + y.
 */
#include "engine/actions/CCActionTiledGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/core/CCDirector.h"
#include "engine/core/CCZone.h"
#include "engine/rendering/CCTiledGrid3D.h"

namespace gx {
namespace {

constexpr float kPi = 3.1415927f;

// Settles the reference that `new` gave the effect. A failed init releases it and answers null;
// otherwise it is autoreleased, so a caller that wants to keep the effect has to retain it.
template <typename Effect>
Effect* finish(Effect* effect, bool initialised) {
  if (!initialised) {
    effect->release();
    return nullptr;
  }
  effect->autorelease();
  return effect;
}

// Picks the object a copy is written into: the one the zone already carries, made by a more
// derived copy, or a fresh one from `make`. The cast is unchecked, so a carried object must be an
// `Effect` or derive from it. The callers pass `make` as a lambda from inside the class because
// the constructors are private and this template cannot call them.
template <typename Effect>
Effect* copyTarget(CCZone* zone, Effect* (*make)()) {
  return zone && zone->m_pCopyObject ? static_cast<Effect*>(zone->m_pCopyObject) : make();
}

int gridWide(const CCSize& size) { return static_cast<int>(size.width); }
int gridHigh(const CCSize& size) { return static_cast<int>(size.height); }

/// A whole offset in [-range, range) from `rand`, or 0 for a range below 1.
float randomOffset(int range) {
  // Also keeps the modulo below from dividing by zero. No number is drawn here, so the `rand`
  // sequence does not advance.
  if (range < 1) return 0;
  // Worked out in 64 bits because doubling a large range would overflow an int.
  const int64_t span = static_cast<int64_t>(range) * 2;
  // For range 3 the span is 6: the remainder is 0 to 5 and the result -3 to 2.
  return static_cast<float>(static_cast<int64_t>(rand()) % span - range);
}

/// Shakes a quad's x of bl, br, tl, tr, then their y, then (when asked)
/// their z.
void shakeQuad(ccQuad3& q, int range, bool shakeZ) {
  // The corner order fixes which draw of `rand` goes to which corner. With a range of at least 1 a
  // tile uses 8 draws, or 12 with z, so changing the order changes the picture a given seed
  // produces.
  ccVertex3F* corners[4] = {&q.bl, &q.br, &q.tl, &q.tr};
  for (ccVertex3F* c : corners) c->x += randomOffset(range);
  for (ccVertex3F* c : corners) c->y += randomOffset(range);
  if (shakeZ)
    for (ccVertex3F* c : corners) c->z += randomOffset(range);
}

/// Fills `order` with 0 .. count - 1 and shuffles it with `rand`, reusing
/// its storage.
void shuffledOrder(std::vector<unsigned int>& order, unsigned int count) {
  order.resize(count);
  for (unsigned int i = 0; i < count; ++i) order[i] = i;
  // Walks down from the last entry and swaps each with one at or below it, which keeps the list a
  // permutation. The index is signed so that the loop can end below 0, and a count of 0 never
  // enters it. The last pass, i = 0, swaps the entry with itself but still uses up one draw of
  // `rand`.
  for (int64_t i = static_cast<int64_t>(count) - 1; i >= 0; --i) {
    const int64_t j = rand() % (i + 1);
    std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
  }
}

void addToCorners(ccQuad3& q, float dx, float dy, float dz) {
  for (ccVertex3F* c : {&q.bl, &q.br, &q.tl, &q.tr}) {
    c->x += dx;
    c->y += dy;
    c->z += dz;
  }
}

}  // namespace

// Shaky tiles.

CCShakyTiles3D* CCShakyTiles3D::create(float duration, const CCSize& gridSize, int range,
                                       bool shakeZ) {
  auto* effect = new CCShakyTiles3D();
  const bool ok = effect->initWithDuration(duration, gridSize);
  // Setting the fields is fine even after a failed init, as the effect lives until `finish`
  // releases it.
  effect->m_range = range;
  effect->m_shakeZ = shakeZ;
  return finish(effect, ok);
}

// Makes or takes over the object first, then wraps it in a zone of its own so that the base class
// copies its part into that same object. The fields of this class follow. A newly made copy is not
// autoreleased here. The other effects copy themselves in the same way.
CCObject* CCShakyTiles3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCShakyTiles3D>(zone, [] { return new CCShakyTiles3D(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_range = m_range;
  copy->m_shakeZ = m_shakeZ;
  return copy;
}

void CCShakyTiles3D::update(float) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  // The grid must hold at least this many quads, as the loop does not ask it for its size. The
  // cast comes before the product so that it is not computed as an int.
  const size_t count = static_cast<size_t>(gridWide(m_gridSize)) * gridHigh(m_gridSize);
  const ccQuad3* original = grid->originalTiles();
  ccQuad3* current = grid->tiles();
  for (size_t i = 0; i < count; ++i) {
    ccQuad3 q = original[i];
    shakeQuad(q, m_range, m_shakeZ);
    current[i] = q;
  }
}

// Shattered tiles.

CCShatteredTiles3D* CCShatteredTiles3D::create(float duration, const CCSize& gridSize, int range,
                                               bool shatterZ) {
  auto* effect = new CCShatteredTiles3D();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_range = range;
  effect->m_shatterZ = shatterZ;
  return finish(effect, ok);
}

CCObject* CCShatteredTiles3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCShatteredTiles3D>(zone, [] { return new CCShatteredTiles3D(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_range = m_range;
  copy->m_shatterZ = m_shatterZ;
  // The copy has not shattered a grid yet, so it must do so in its own first update even if this
  // effect is already done.
  copy->m_once = false;
  return copy;
}

void CCShatteredTiles3D::update(float) {
  if (m_once) return;
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  const size_t count = static_cast<size_t>(gridWide(m_gridSize)) * gridHigh(m_gridSize);
  const ccQuad3* original = grid->originalTiles();
  ccQuad3* current = grid->tiles();
  for (size_t i = 0; i < count; ++i) {
    ccQuad3 q = original[i];
    shakeQuad(q, m_range, m_shatterZ);
    current[i] = q;
  }
  // Set only after the tiles are written. An update that found no grid returned earlier, so a
  // later one can still shatter the tiles.
  m_once = true;
}

// Shuffle.

CCShuffleTiles* CCShuffleTiles::create(float duration, const CCSize& gridSize, unsigned int seed) {
  auto* effect = new CCShuffleTiles();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_seed = seed;
  return finish(effect, ok);
}

CCObject* CCShuffleTiles::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCShuffleTiles>(zone, [] { return new CCShuffleTiles(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_seed = m_seed;
  return copy;
}

// The old order and tiles are dropped before the grid is looked up, so a start without a grid
// leaves both empty and `update` moves nothing.
void CCShuffleTiles::startWithTarget(CCNode* target) {
  CCTiledGrid3DAction::startWithTarget(target);
  m_tileOrder.clear();
  m_tiles.clear();
  if (!targetGrid()) return;
  // This reseeds the `rand` shared by the whole program, so other users of it are affected too.
  // The same seed and grid size then give the same order.
  if (m_seed != 0xFFFFFFFFu) srand(m_seed);
  const int high = gridHigh(m_gridSize);
  const unsigned int count = static_cast<unsigned int>(m_gridSize.width * m_gridSize.height);
  // Has to come before the loop, because `getDelta` reads the shuffled order.
  shuffledOrder(m_tileOrder, count);
  m_tiles.resize(count);
  size_t index = 0;
  for (int x = 0; x < gridWide(m_gridSize); ++x) {
    // The index runs on through the columns, matching the x * height + y that `getDelta` computes.
    for (int y = 0; y < high; ++y, ++index) {
      const CCPoint place(static_cast<float>(x), static_cast<float>(y));
      m_tiles[index] = Tile{place, place, getDelta(place)};
    }
  }
}

// Looks up the shuffled number of the tile and turns it back into a column and row. On a grid 3
// high, position (1, 2) is index 5; if the order holds 7 there, the goal is (7 / 3, 7 % 3) = (2,
// 1) and the move is (1, -1).
CCSize CCShuffleTiles::getDelta(const CCPoint& position) const {
  const unsigned int high = static_cast<unsigned int>(gridHigh(m_gridSize));
  const size_t index = static_cast<size_t>(position.x * m_gridSize.height + position.y);
  // Covers a grid of no height, which would divide by zero below, and an order that is still empty
  // or too short: such a tile stays put.
  if (high == 0 || index >= m_tileOrder.size()) return CCSize(0, 0);
  const unsigned int k = m_tileOrder[index];
  const float kx = static_cast<float>(k / high);
  const float ky = static_cast<float>(k % high);
  return CCSize(static_cast<float>(static_cast<int>(kx - position.x)),
                static_cast<float>(static_cast<int>(ky - position.y)));
}

// Here `tile.position` is an offset from the original place, in grid units. It is scaled by the
// step and cut towards zero to a whole number: a move of 2 columns at t = 0.3 with a step of 32
// gives 19.2, so the tile shifts by 19.
void CCShuffleTiles::placeTile(CCTiledGrid3D* grid, size_t index, const Tile& tile) {
  ccQuad3 q = grid->originalTiles()[index];
  const CCPoint& step = grid->getStep();
  const float dx = static_cast<float>(static_cast<int>(tile.position.x * step.x));
  const float dy = static_cast<float>(static_cast<int>(tile.position.y * step.y));
  addToCorners(q, dx, dy, 0);
  grid->tiles()[index] = q;
}

void CCShuffleTiles::update(float t) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  for (size_t i = 0; i < m_tiles.size(); ++i) {
    Tile& tile = m_tiles[i];
    // Overwrites the place stored at the start with the distance covered so far. It is computed
    // from `delta` and t alone, so updates may come at any t and in any order.
    tile.position = CCPoint(tile.delta.width * t, tile.delta.height * t);
    placeTile(grid, i, tile);
  }
}

// Fading out.

CCFadeOutTRTiles* CCFadeOutTRTiles::create(float duration, const CCSize& gridSize) {
  auto* effect = new CCFadeOutTRTiles();
  return finish(effect, effect->initWithDuration(duration, gridSize));
}

CCFadeOutBLTiles* CCFadeOutBLTiles::create(float duration, const CCSize& gridSize) {
  auto* effect = new CCFadeOutBLTiles();
  return finish(effect, effect->initWithDuration(duration, gridSize));
}

CCFadeOutUpTiles* CCFadeOutUpTiles::create(float duration, const CCSize& gridSize) {
  auto* effect = new CCFadeOutUpTiles();
  return finish(effect, effect->initWithDuration(duration, gridSize));
}

CCFadeOutDownTiles* CCFadeOutDownTiles::create(float duration, const CCSize& gridSize) {
  auto* effect = new CCFadeOutDownTiles();
  return finish(effect, effect->initWithDuration(duration, gridSize));
}

// Serves the derived fades too: the virtual `makeEmpty` creates an object of the right class, and
// they have no fields of their own to copy. A derived fade that gains a field needs its own copy
// method.
CCObject* CCFadeOutTRTiles::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCFadeOutTRTiles*>(zone->m_pCopyObject)
                                           : makeEmpty();
  CCZone base(copy);
  return CCGridAction::copyWithZone(&base);
}

// The front x + y = n moves up the diagonal as t grows; tiles on or beyond it get 1 or more and
// stay whole. The sixth power makes those behind it shrink quickly. On an 8 x 8 grid at t = 0.5, n
// is 8: tile (4, 4) gets 1 and tile (2, 2) gets 0.5^6, about 0.016.
float CCFadeOutTRTiles::tileFadeFactor(const CCPoint& position, float t) {
  const float n = m_gridSize.width * t + m_gridSize.height * t;
  // At t = 0 nothing has faded yet, and the division would have no usable result.
  if (n == 0) return 1;
  return powf((position.x + position.y) / n, 6);
}

// The fraction is turned over, so tiles with a large x + y shrink first. On an 8 x 8 grid at t =
// 0.5 the front is at 8: tile (7, 7) gets (8 / 14)^6, about 0.035, and tile (4, 4) gets 1.
float CCFadeOutBLTiles::tileFadeFactor(const CCPoint& position, float t) {
  const float m = position.x + position.y;
  if (m == 0) return 1;
  return powf((m_gridSize.width * (1 - t) + m_gridSize.height * (1 - t)) / m, 6);
}

// Only the row counts, so a whole row fades together. With 8 rows at t = 0.5 the front is at row
// 4: row 2 gets about 0.016, and rows from 4 up stay whole.
float CCFadeOutUpTiles::tileFadeFactor(const CCPoint& position, float t) {
  const float n = m_gridSize.height * t;
  if (n == 0) return 1;
  return powf(position.y / n, 6);
}

float CCFadeOutDownTiles::tileFadeFactor(const CCPoint& position, float t) {
  // Row 0 would divide by zero.
  if (position.y == 0) return 1;
  return powf((m_gridSize.height * (1 - t)) / position.y, 6);
}

ccQuad3 CCFadeOutTRTiles::transformTile(const ccQuad3& original, const CCPoint& step,
                                        float factor) {
  ccQuad3 q = original;
  const float dx = (1 - factor) * step.x / 2;
  const float dy = (1 - factor) * step.y / 2;
  q.bl.x += dx, q.bl.y += dy;
  q.br.x -= dx, q.br.y += dy;
  q.tl.x += dx, q.tl.y -= dy;
  q.tr.x -= dx, q.tr.y -= dy;
  return q;
}

ccQuad3 CCFadeOutUpTiles::transformTile(const ccQuad3& original, const CCPoint& step,
                                        float factor) {
  ccQuad3 q = original;
  const float dy = (1 - factor) * step.y / 2;
  q.bl.y += dy;
  q.br.y += dy;
  q.tl.y -= dy;
  q.tr.y -= dy;
  return q;
}

// Shared by all four fades, which differ only in the virtual `tileFadeFactor` and `transformTile`.
void CCFadeOutTRTiles::update(float t) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  const int wide = gridWide(m_gridSize);
  const int high = gridHigh(m_gridSize);
  const ccQuad3* original = grid->originalTiles();
  ccQuad3* current = grid->tiles();
  size_t index = 0;
  for (int x = 0; x < wide; ++x) {
    for (int y = 0; y < high; ++y, ++index) {
      const float f =
          tileFadeFactor(CCPoint(static_cast<float>(x), static_cast<float>(y)), t);
      if (f == 0) {
        // All corners fall on one point, so the tile covers no area.
        current[index] = ccQuad3{};
      } else if (f > 0 && f < 1) {
        current[index] = transformTile(original[index], grid->getStep(), f);
      } else {
        // Factors of 1 and above land here. Writing the original back matters when t runs
        // backwards, as the tile may have been shrunk by an earlier update.
        current[index] = original[index];
      }
    }
  }
}

// Turning off.

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize, unsigned int seed) {
  auto* effect = new CCTurnOffTiles();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_seed = seed;
  return finish(effect, ok);
}

CCObject* CCTurnOffTiles::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCTurnOffTiles>(zone, [] { return new CCTurnOffTiles(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_seed = m_seed;
  return copy;
}

void CCTurnOffTiles::startWithTarget(CCNode* target) {
  CCTiledGrid3DAction::startWithTarget(target);
  m_tileOrder.clear();
  if (!targetGrid()) return;
  if (m_seed != 0xFFFFFFFFu) srand(m_seed);
  shuffledOrder(m_tileOrder, static_cast<unsigned int>(m_gridSize.width * m_gridSize.height));
}

void CCTurnOffTiles::update(float t) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  // Taken from the order rather than from the grid size, so after a start without a grid there is
  // nothing to loop over.
  const unsigned int count = static_cast<unsigned int>(m_tileOrder.size());
  // Before its start (under an overshooting ease) no tile is off.
  const unsigned int off = static_cast<unsigned int>(static_cast<float>(count) * std::max(t, 0.0f));
  const ccQuad3* original = grid->originalTiles();
  ccQuad3* current = grid->tiles();
  // Tile k sits at (k / H, k mod H), which is index k.
  for (unsigned int i = 0; i < count; ++i) {
    const unsigned int k = m_tileOrder[i];
    // The first `off` entries of the order are blanked and the others restored, so tiles come back
    // if t decreases. With 12 tiles at t = 0.3, 3.6 is cut to 3 tiles off. Past t = 1 `off` may
    // exceed the count, which simply blanks every tile.
    current[k] = i < off ? ccQuad3{} : original[k];
  }
}

// Waves of tiles.

CCWavesTiles3D* CCWavesTiles3D::create(float duration, const CCSize& gridSize, unsigned int waves,
                                       float amplitude) {
  auto* effect = new CCWavesTiles3D();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_waves = waves;
  effect->m_amplitude = amplitude;
  return finish(effect, ok);
}

CCObject* CCWavesTiles3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCWavesTiles3D>(zone, [] { return new CCWavesTiles3D(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_waves = m_waves;
  copy->m_amplitude = m_amplitude;
  // The rate is not carried over: a copy starts at full amplitude, even when this effect's rate
  // has been changed.
  copy->m_amplitudeRate = 1;
  return copy;
}

void CCWavesTiles3D::update(float t) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  // The phase covers one full turn per wave, so at t = 1 the sine is back where it began.
  const float start = t * kPi * static_cast<float>(m_waves) * 2;
  const float a = m_amplitude * m_amplitudeRate;
  const size_t count = static_cast<size_t>(gridWide(m_gridSize)) * gridHigh(m_gridSize);
  const ccQuad3* original = grid->originalTiles();
  ccQuad3* current = grid->tiles();
  for (size_t i = 0; i < count; ++i) {
    ccQuad3 q = original[i];
    // The bottom-left corner stands for the whole tile, and all four corners get the same depth,
    // which keeps the tile flat. Tiles whose x + y differ by 100 are one radian apart. The
    // original depth is replaced, not added to.
    const float z = sinf(start + (q.bl.y + q.bl.x) * 0.01f) * a;
    q.bl.z = q.br.z = q.tl.z = q.tr.z = z;
    current[i] = q;
  }
}

// Jumping tiles.

CCJumpTiles3D* CCJumpTiles3D::create(float duration, const CCSize& gridSize, unsigned int jumps,
                                     float amplitude) {
  auto* effect = new CCJumpTiles3D();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_jumps = jumps;
  effect->m_amplitude = amplitude;
  return finish(effect, ok);
}

CCObject* CCJumpTiles3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCJumpTiles3D>(zone, [] { return new CCJumpTiles3D(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_jumps = m_jumps;
  copy->m_amplitude = m_amplitude;
  copy->m_amplitudeRate = 1;
  return copy;
}

void CCJumpTiles3D::update(float t) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  const float a = m_amplitude * m_amplitudeRate;
  const float jumps = static_cast<float>(m_jumps);
  const float even = sinf(t * kPi * jumps * 2) * a;
  // Half a turn ahead of `even`, hence its opposite. With 1 jump, t = 0.25 and an amplitude of 10,
  // `even` is 10 and `odd` is -10.
  const float odd = sinf((jumps * t * 2 + 1) * kPi) * a;
  const int wide = gridWide(m_gridSize);
  const int high = gridHigh(m_gridSize);
  const ccQuad3* original = grid->originalTiles();
  ccQuad3* current = grid->tiles();
  size_t index = 0;
  for (int x = 0; x < wide; ++x) {
    for (int y = 0; y < high; ++y, ++index) {
      ccQuad3 q = original[index];
      // The parity of x + y gives a chessboard pattern, so side neighbours move in opposite
      // directions. The height is added to the original depth.
      addToCorners(q, 0, 0, (x + y) % 2 == 0 ? even : odd);
      current[index] = q;
    }
  }
}

// Splitting.

CCSplitRows* CCSplitRows::create(float duration, unsigned int rows) {
  auto* effect = new CCSplitRows();
  // The grid is one column wide, so a row's number is also its tile index. `m_rows` has to agree
  // with this size, because `update` loops up to it.
  const bool ok = effect->initWithDuration(duration, CCSize(1, static_cast<float>(rows)));
  effect->m_rows = rows;
  return finish(effect, ok);
}

CCObject* CCSplitRows::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCSplitRows>(zone, [] { return new CCSplitRows(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_rows = m_rows;
  return copy;
}

void CCSplitRows::startWithTarget(CCNode* target) {
  CCTiledGrid3DAction::startWithTarget(target);
  // Read once per start, so a change of window size during the run does not alter the slide.
  m_winSize = CCDirector::sharedDirector()->getWinSize();
}

void CCSplitRows::update(float t) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  const ccQuad3* original = grid->originalTiles();
  ccQuad3* current = grid->tiles();
  for (unsigned int y = 0; y < m_rows; ++y) {
    ccQuad3 q = original[y];
    const float direction = y % 2 == 0 ? -1.0f : 1.0f;
    // With a window 480 wide at t = 0.5, row 0 has moved by -240 and row 1 by +240.
    addToCorners(q, direction * m_winSize.width * t, 0, 0);
    current[y] = q;
  }
}

CCSplitCols* CCSplitCols::create(float duration, unsigned int cols) {
  auto* effect = new CCSplitCols();
  const bool ok = effect->initWithDuration(duration, CCSize(static_cast<float>(cols), 1));
  effect->m_cols = cols;
  return finish(effect, ok);
}

CCObject* CCSplitCols::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCSplitCols>(zone, [] { return new CCSplitCols(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_cols = m_cols;
  return copy;
}

void CCSplitCols::startWithTarget(CCNode* target) {
  CCTiledGrid3DAction::startWithTarget(target);
  m_winSize = CCDirector::sharedDirector()->getWinSize();
}

void CCSplitCols::update(float t) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) return;
  const ccQuad3* original = grid->originalTiles();
  ccQuad3* current = grid->tiles();
  // Tile (x, 0) of a C x 1 grid is at index x.
  for (unsigned int x = 0; x < m_cols; ++x) {
    ccQuad3 q = original[x];
    const float direction = x % 2 == 0 ? -1.0f : 1.0f;
    // Only y changes: at t = 1 each column has moved by the full window height, even ones down and
    // odd ones up.
    addToCorners(q, 0, direction * m_winSize.height * t, 0);
    current[x] = q;
  }
}

}  // namespace gx
