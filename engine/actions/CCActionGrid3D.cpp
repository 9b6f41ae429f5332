/*
 * Deforms the mesh of the target's 3D grid, with one class for each effect. An update fetches the
 * matching grid, does nothing when there is none, and computes new positions from the original
 * mesh, so one frame's deformation does not pile up on the last. Creation initialises the effect,
 * fills in its fields and lets a shared helper settle ownership. Vertices lie column by column,
 * and whoever indexes the mesh must use that order. Copies of the amplitude effects start at an
 * amplitude rate of 1, whatever the source had.
 */
#include "engine/actions/CCActionGrid3D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/CCNode.h"
#include "engine/core/CCPointExtension.h"
#include "engine/core/CCZone.h"
#include "engine/rendering/CCGrid3D.h"

namespace gx {
namespace {

constexpr float kPi = 3.1415927f;

// Ends each `create`. The object lives until this point even when its initialisation failed, so
// callers may set fields first and let this release it.
template <typename Effect>
Effect* finish(Effect* effect, bool initialised) {
  if (!initialised) {
    effect->release();
    return nullptr;
  }
  effect->autorelease();
  return effect;
}

// Uses the object a subclass handed down in the zone, or makes a new one. `Effect` has to be named
// at the call, as it cannot be deduced from a lambda.
template <typename Effect>
Effect* copyTarget(CCZone* zone, Effect* (*make)()) {
  return zone && zone->m_pCopyObject ? static_cast<Effect*>(zone->m_pCopyObject) : make();
}

/// Rebuilds every vertex (i, j), 0 <= i <= W, 0 <= j <= H, from the
/// original mesh through `change`(vertex, i, j).
template <typename Change>
void eachVertex(CCGrid3D* grid, const CCSize& gridSize, Change change) {
  const int wide = static_cast<int>(gridSize.width);
  const int high = static_cast<int>(gridSize.height);
  const ccVertex3F* original = grid->originalVertices();
  ccVertex3F* current = grid->vertices();
  for (int i = 0; i <= wide; ++i) {
    for (int j = 0; j <= high; ++j) {
      // Each column holds H + 1 vertices: on a 4 x 3 grid, vertex (2, 1) is at 2 x 4 + 1 = 9.
      const size_t index = static_cast<size_t>(i) * (high + 1) + j;
      ccVertex3F v = original[index];
      change(v, i, j);
      current[index] = v;
    }
  }
}

/// A whole offset in [-range, range) from `rand`, or 0 for a range below 1.
float randomOffset(int range) {
  // Also keeps the remainder below from dividing by 0.
  if (range < 1) return 0;
  // Doubled in 64 bits, so a large range cannot overflow. With range 3 the span is 6, and a `rand`
  // of 10 gives 10 % 6 - 3 = 1.
  const int64_t span = static_cast<int64_t>(range) * 2;
  return static_cast<float>(static_cast<int64_t>(rand()) % span - range);
}

/// The phase every wave-like effect starts from.
float phase(float t, unsigned int waves) { return t * kPi * static_cast<float>(waves) * 2; }

}  // namespace

// Waves in depth.

CCWaves3D* CCWaves3D::create(float duration, const CCSize& gridSize, unsigned int waves,
                             float amplitude) {
  auto* effect = new CCWaves3D();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_waves = waves;
  effect->m_amplitude = amplitude;
  return finish(effect, ok);
}

CCObject* CCWaves3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCWaves3D>(zone, [] { return new CCWaves3D(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_waves = m_waves;
  copy->m_amplitude = m_amplitude;
  // A modifier may have left the source's rate at any value; the copy begins at full strength.
  copy->m_amplitudeRate = 1;
  return copy;
}

void CCWaves3D::update(float t) {
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  const float start = phase(t, m_waves);
  const float a = m_amplitude * m_amplitudeRate;
  eachVertex(grid, m_gridSize, [&](ccVertex3F& v, int, int) {
    // The wave runs along the diagonal: x + y has to grow by about 628 for one full cycle. The
    // phase makes `waves` whole cycles over the duration, so the mesh ends in the shape it began
    // with, which is not flat.
    v.z += sinf(start + (v.y + v.x) * 0.01f) * a;
  });
}

// Flips.

CCFlipX3D* CCFlipX3D::create(float duration) {
  auto* effect = new CCFlipX3D();
  return finish(effect, effect->initWithDuration(duration));
}

bool CCFlipX3D::initWithDuration(float duration) { return initWithSize(CCSize(1, 1), duration); }

bool CCFlipX3D::initWithSize(const CCSize& gridSize, float duration) {
  // The corner code addresses exactly four vertices with a stride of 2, so any other grid size is
  // refused.
  if (gridSize.width != 1 || gridSize.height != 1) return false;
  return CCGridAction::initWithDuration(duration, gridSize);
}

CCObject* CCFlipX3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCFlipX3D>(zone, [] { return new CCFlipX3D(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->initWithSize(m_gridSize, m_duration);
  return copy;
}

namespace {

/// Writes the four corners of a 1 x 1 grid: a and b get `lead`, c and d
/// `trail`.
void writeCorners(CCGrid3D* grid, const int (&corners)[4][2],
                  void (*lead)(ccVertex3F&, float, float), void (*trail)(ccVertex3F&, float, float),
                  float delta, float deltaZ, bool leadFirstTwo) {
  const ccVertex3F* original = grid->originalVertices();
  ccVertex3F* current = grid->vertices();
  for (int k = 0; k < 4; ++k) {
    // The stride is H + 1, which is 2 on this grid.
    const size_t index = static_cast<size_t>(corners[k][0]) * 2 + corners[k][1];
    ccVertex3F v = original[index];
    // The corners come in the order a, b, c, d. With the flag set the first two lead; without it a
    // and c do.
    const bool leads = leadFirstTwo ? k < 2 : (k % 2 == 0);
    (leads ? lead : trail)(v, delta, deltaZ);
    current[index] = v;
  }
}

}  // namespace

void CCFlipX3D::update(float t) {
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  const ccVertex3F* original = grid->originalVertices();
  // Vertex (i, j) of the 1 x 1 grid is at index i x 2 + j.
  const float x0 = original[3].x;
  // Indices 3 and 0 are the opposite corners (1, 1) and (0, 0). Comparing them tells whether x
  // grows or falls along the columns.
  const float x1 = original[0].x;
  const float angle = kPi * t;
  const float mz = sinf(angle);
  const float mx = cosf(angle * 0.5f);
  static const int kRising[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  // The column with the smaller x is listed first, so it leads whichever way the mesh runs.
  static const int kFalling[4][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
  const bool rising = x0 > x1;
  const float x = rising ? x0 : x1;
  // Serves as the full width, with the other edge taken to be at x 0. For width 100 at t 0.5, dx
  // is about 29.3 and dz is 25: the leading edge moves to 29.3 and rises by 25, the trailing one
  // moves to 70.7 and sinks by 25. At t 1 the edges have changed places.
  const float dx = x - mx * x;
  const float dz = fabsf(floorf(mz * x * 0.25f));
  writeCorners(
      grid, rising ? kRising : kFalling,
      [](ccVertex3F& v, float d, float z) { v.x = d, v.z += z; },
      [](ccVertex3F& v, float d, float z) { v.x -= d, v.z -= z; }, dx, dz, true);
}

CCFlipY3D* CCFlipY3D::create(float duration) {
  auto* effect = new CCFlipY3D();
  return finish(effect, effect->initWithDuration(duration));
}

CCObject* CCFlipY3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCFlipY3D>(zone, [] { return new CCFlipY3D(); });
  CCZone base(copy);
  return CCFlipX3D::copyWithZone(&base);
}

void CCFlipY3D::update(float t) {
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  const ccVertex3F* original = grid->originalVertices();
  const float y0 = original[3].y;
  const float y1 = original[0].y;
  const float angle = kPi * t;
  const float mz = sinf(angle);
  const float my = cosf(angle * 0.5f);
  static const int kRising[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  // Each pair of corners differs in j, so leading with every other corner moves a whole row: row 0
  // when y grows with j, row 1 when it falls.
  static const int kFalling[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  const bool rising = y0 > y1;
  const float y = rising ? y0 : y1;
  // Same motion as the horizontal flip, on y: for height 200 at t 0.5 the rows move by about 58.6
  // and part by 50 up and 50 down in depth.
  const float dy = y - my * y;
  const float dz = fabsf(floorf(mz * y * 0.25f));
  // a and c lead, b and d trail.
  writeCorners(
      grid, rising ? kRising : kFalling,
      [](ccVertex3F& v, float d, float z) { v.y = d, v.z += z; },
      [](ccVertex3F& v, float d, float z) { v.y -= d, v.z -= z; }, dy, dz, false);
}

// Lens.

CCLens3D* CCLens3D::create(float duration, const CCSize& gridSize, const CCPoint& position,
                           float radius) {
  auto* effect = new CCLens3D();
  const bool ok = effect->initWithDuration(duration, gridSize);
  // Set first so that setPosition sees a change for a position other than (-1, -1) and marks the
  // mesh for a rebuild.
  effect->m_position = CCPoint(-1, -1);
  effect->setPosition(position);
  effect->m_radius = radius;
  return finish(effect, ok);
}

void CCLens3D::setPosition(const CCPoint& position) {
  // An unchanged position costs no rebuild.
  if (position.x == m_position.x && position.y == m_position.y) return;
  m_position = position;
  m_dirty = true;
}

CCObject* CCLens3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCLens3D>(zone, [] { return new CCLens3D(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_position = m_position;
  copy->m_radius = m_radius;
  copy->m_lensEffect = 0.7f;
  // The copy's own grid has not been shaped yet, so its first update must write it.
  copy->m_dirty = true;
  return copy;
}

void CCLens3D::update(float) {
  // The lens does not depend on progress, so the mesh is written once per change. The flag is
  // cleared only after the write; an update without a grid leaves the work for a later one.
  if (!m_dirty) return;
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  eachVertex(grid, m_gridSize, [&](ccVertex3F& v, int, int) {
    const CCPoint toCentre = ccpSub(m_position, CCPoint(v.x, v.y));
    const float d = ccpLength(toCentre);
    // The centre itself is left out because it has no direction to normalise. A radius of 0 lets
    // no vertex in, so the division below is not reached.
    if (d < m_radius && d > 0) {
      float p = (m_radius - d) / m_radius;
      // Keeps logf away from 0, where it is minus infinity.
      if (p == 0) p = 0.001f;
      const float l = logf(p) * m_lensEffect;
      // The logarithm and exponential together raise p to the power of the lens effect. With
      // radius 100, distance 50 and effect 0.7, n is about 61.6 and the vertex rises by about
      // 43.1.
      const float n = expf(l) * m_radius;
      const CCPoint push = ccpMult(ccpNormalize(toCentre), n);
      v.z += ccpLength(push) * m_lensEffect;
    }
  });
  m_dirty = false;
}

// Ripple.

CCRipple3D* CCRipple3D::create(float duration, const CCSize& gridSize, const CCPoint& position,
                               float radius, unsigned int waves, float amplitude) {
  auto* effect = new CCRipple3D();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_position = position;
  effect->m_radius = radius;
  effect->m_waves = waves;
  effect->m_amplitude = amplitude;
  return finish(effect, ok);
}

CCObject* CCRipple3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCRipple3D>(zone, [] { return new CCRipple3D(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_position = m_position;
  copy->m_radius = m_radius;
  copy->m_waves = m_waves;
  copy->m_amplitude = m_amplitude;
  copy->m_amplitudeRate = 1;
  return copy;
}

void CCRipple3D::update(float t) {
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  const float start = phase(t, m_waves);
  const float a = m_amplitude * m_amplitudeRate;
  eachVertex(grid, m_gridSize, [&](ccVertex3F& v, int, int) {
    const float d = ccpLength(ccpSub(m_position, CCPoint(v.x, v.y)));
    // A radius of 0 admits no vertex, which keeps the division below from meeting a zero.
    if (d < m_radius) {
      const float e = m_radius - d;
      // Full height at the centre, fading to 0 at the rim so the ripple joins the still mesh
      // without a step. Halfway out the weight is 0.25.
      const float weight = powf(e / m_radius, 2);
      // The phase grows towards the centre, so the rings travel outwards as t rises. They lie
      // about 62.8 apart.
      v.z += sinf(start + e * 0.1f) * a * weight;
    }
  });
}

// Shaking.

CCShaky3D* CCShaky3D::create(float duration, const CCSize& gridSize, int range, bool shakeZ) {
  auto* effect = new CCShaky3D();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_range = range;
  effect->m_shakeZ = shakeZ;
  return finish(effect, ok);
}

CCObject* CCShaky3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCShaky3D>(zone, [] { return new CCShaky3D(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_range = m_range;
  copy->m_shakeZ = m_shakeZ;
  return copy;
}

void CCShaky3D::update(float) {
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  // New offsets are drawn for each vertex at each update and added to the original position, so
  // the mesh jitters but does not drift. Range 5 moves a coordinate by -5 to 4.
  eachVertex(grid, m_gridSize, [&](ccVertex3F& v, int, int) {
    v.x += randomOffset(m_range);
    v.y += randomOffset(m_range);
    if (m_shakeZ) v.z += randomOffset(m_range);
  });
}

// Liquid.

CCLiquid* CCLiquid::create(float duration, const CCSize& gridSize, unsigned int waves,
                           float amplitude) {
  auto* effect = new CCLiquid();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_waves = waves;
  effect->m_amplitude = amplitude;
  return finish(effect, ok);
}

CCObject* CCLiquid::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCLiquid>(zone, [] { return new CCLiquid(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_waves = m_waves;
  copy->m_amplitude = m_amplitude;
  copy->m_amplitudeRate = 1;
  return copy;
}

void CCLiquid::update(float t) {
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  const float start = phase(t, m_waves);
  const float a = m_amplitude * m_amplitudeRate;
  const int wide = static_cast<int>(m_gridSize.width);
  const int high = static_cast<int>(m_gridSize.height);
  const ccVertex3F* original = grid->originalVertices();
  ccVertex3F* current = grid->vertices();
  // Border vertices are not written, so the picture's outline stays put. A grid less than 2 wide
  // or high has no inner vertices and does not change.
  for (int i = 1; i < wide; ++i) {
    for (int j = 1; j < high; ++j) {
      const size_t index = static_cast<size_t>(i) * (high + 1) + j;
      ccVertex3F v = original[index];
      // Each coordinate is moved by a wave along its own axis, which squeezes and stretches the
      // picture instead of bending it.
      v.x += sinf(start + original[index].x * 0.01f) * a;
      v.y += sinf(start + original[index].y * 0.01f) * a;
      current[index] = v;
    }
  }
}

// Surface waves.

CCWaves* CCWaves::create(float duration, const CCSize& gridSize, unsigned int waves,
                         float amplitude, bool horizontal, bool vertical, CCNode* reference) {
  auto* effect = new CCWaves();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_waves = waves;
  effect->m_amplitude = amplitude;
  effect->m_horizontal = horizontal;
  effect->m_vertical = vertical;
  // Retained even if initialisation failed; the destructor gives it back when `finish` releases
  // the effect.
  if (reference) reference->retain();
  effect->m_reference = reference;
  return finish(effect, ok);
}

CCWaves::~CCWaves() {
  if (m_reference) m_reference->release();
}

CCObject* CCWaves::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCWaves>(zone, [] { return new CCWaves(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_waves = m_waves;
  copy->m_amplitude = m_amplitude;
  copy->m_horizontal = m_horizontal;
  copy->m_vertical = m_vertical;
  copy->m_amplitudeRate = 1;
  return copy;
}

void CCWaves::update(float t) {
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  // A matching grid implies a target, so there is a node to measure from either way.
  CCNode* node = m_reference ? m_reference : m_target;
  float scaleX = 1;
  float scaleY = 1;
  // Multiplies the scales of the node and all its ancestors: 0.5 inside a parent at 2 gives 1.
  for (CCNode* n = node; n; n = n->getParent()) {
    scaleX *= n->getScaleX();
    scaleY *= n->getScaleY();
  }
  const CCPoint origin = node ? node->convertToWorldSpace(CCPointZero) : CCPointZero;
  const float start = phase(t, m_waves);
  const float ax = scaleX * m_amplitude * m_amplitudeRate;
  const float ay = scaleY * m_amplitude * m_amplitudeRate;
  eachVertex(grid, m_gridSize, [&](ccVertex3F& v, int, int) {
    // Dividing by the scale lengthens the wave as the node grows, just as ax heightens it: at
    // scale 2 both are doubled. Measuring from the node's origin ties the pattern to the node when
    // it moves.
    if (m_vertical) v.x += ax * sinf(start + (-0.01f * (v.y - origin.y)) / scaleY);
    // Reads v.x after the line above may have shifted it, so with both directions on the order of
    // these two lines affects the result.
    if (m_horizontal) v.y += ay * sinf(start + (-0.01f * (v.x - origin.x)) / scaleX);
  });
}

// Twirl.

CCTwirl* CCTwirl::create(float duration, const CCSize& gridSize, const CCPoint& position,
                         unsigned int twirls, float amplitude) {
  auto* effect = new CCTwirl();
  const bool ok = effect->initWithDuration(duration, gridSize);
  effect->m_position = position;
  effect->m_twirls = twirls;
  effect->m_amplitude = amplitude;
  return finish(effect, ok);
}

CCObject* CCTwirl::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCTwirl>(zone, [] { return new CCTwirl(); });
  CCZone base(copy);
  CCGridAction::copyWithZone(&base);
  copy->m_position = m_position;
  copy->m_twirls = m_twirls;
  copy->m_amplitude = m_amplitude;
  copy->m_amplitudeRate = 1;
  return copy;
}

void CCTwirl::update(float t) {
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  const CCPoint c = m_position;
  // The cosine of a quarter turn plus the phase is minus the sine of the phase, so the mesh starts
  // untwisted, swings both ways `twirls` times and ends untwisted.
  const float turn = cosf(1.5707964f + phase(t, m_twirls));
  const float strength = m_amplitude * 0.1f * m_amplitudeRate;
  const float halfW = m_gridSize.width * 0.5f;
  const float halfH = m_gridSize.height * 0.5f;
  eachVertex(grid, m_gridSize, [&](ccVertex3F& v, int i, int j) {
    // Counted in grid cells from the middle of the mesh, while the rotation below is about
    // m_position. On a 10 x 10 grid a corner has r of about 7.07; at amplitude 1 and full swing it
    // turns by about 0.71 radians.
    const float r = ccpLength(CCPoint(static_cast<float>(i) - halfW, static_cast<float>(j) - halfH));
    const float a = r * turn * strength;
    // Both offsets are taken before v.x is overwritten, as the new y needs the old x.
    const float dx = v.x - c.x;
    const float dy = v.y - c.y;
    v.x = c.x + cosf(a) * dx + sinf(a) * dy;
    v.y = c.y + cosf(a) * dy - sinf(a) * dx;
  });
}

// Page turn.

CCPageTurn3D* CCPageTurn3D::create(float duration, const CCSize& gridSize) {
  auto* effect = new CCPageTurn3D();
  return finish(effect, effect->initWithDuration(duration, gridSize));
}

CCObject* CCPageTurn3D::copyWithZone(CCZone* zone) {
  auto* copy = copyTarget<CCPageTurn3D>(zone, [] { return new CCPageTurn3D(); });
  CCZone base(copy);
  return CCGridAction::copyWithZone(&base);
}

void CCPageTurn3D::update(float t) {
  CCGrid3D* grid = targetGrid();
  if (!grid) return;
  // The cone's apex waits at y -100 for the first quarter, then drops ever faster: -225 at t 0.75
  // and -381.25 at t 1.
  const float tt = std::max(0.0f, t - 0.25f);
  const float ay = -100 - (tt * tt) * 500;
  // Before its start (under an overshooting ease) the page lies as at its
  // start.
  const float theta = kPi / 2 - (kPi / 2) * sqrtf(std::max(t, 0.0f));
  // The cone's half angle narrows from a right angle at t 0, through 45 degrees at t 0.25, to 0 at
  // t 1. At the right angle the formulas below give x and y back unchanged, so the page starts
  // flat.
  const float sinTheta = sinf(theta);
  const float cosTheta = cosf(theta);
  eachVertex(grid, m_gridSize, [&](ccVertex3F& v, int, int) {
    // The distance from the apex at (0, ay), which stays the same as the page rolls up. With y
    // from 0 up it is at least 100, so the division by it below is sound.
    const float radius = sqrtf(v.x * v.x + (v.y - ay) * (v.y - ay));
    // Reached at t 1, where the angle is exactly 0 and beta would divide by 0.
    if (sinTheta == 0) {
      // The page lies flat against the cone's axis: the limit of the curl.
      v = ccVertex3F{0, radius + ay, 0.5f};
      return;
    }
    const float r = radius * sinTheta;
    const float alpha = asinf(v.x / radius);
    // The vertex's arc is kept while the cone's circle shrinks, so the angle around the cone grows
    // as the cone narrows.
    const float beta = alpha / sinTheta;
    const float cosBeta = cosf(beta);
    // Paper wound more than half a turn is held at x 0, so it does not swing across to the other
    // side of the axis.
    v.x = static_cast<double>(beta) <= M_PI ? r * sinf(beta) : 0;
    v.y = radius + ay - r * (1 - cosBeta) * sinTheta;
    // Dividing by 7 flattens the curl. The floor of 0.5 is the depth the flat end state uses too.
    v.z = std::max(r * (1 - cosBeta) * cosTheta / 7, 0.5f);
  });
}

}  // namespace gx
