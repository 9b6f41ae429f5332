#pragma once

#include "engine/core/ccTypes.h"

namespace gx {

/// cos and sin of pi/4 rounded to single precision, as the sea's rotated
/// projection uses them.
constexpr double kSeaCos = 0.7071067657322373;
constexpr double kSeaSin = 0.7071067966408575;
/// Stand-in map width of the stretch (not the tuned map width).
constexpr float kSeaStretchWidth = 8500.0f;

/// What one frame of the sea sees: the window (W, H) in points, the
/// projection factor L, the effect's world origin (wx, wy) and total scales
/// (sx, sy), and the map size (MW, MH).
struct SeaView {
  float width = 0;
  float height = 0;
  float projection = 0;
  float worldX = 0;
  float worldY = 0;
  float scaleX = 1;
  float scaleY = 1;
  float mapWidth = 8500;
  float mapHeight = 5800;
};

/// The projection factors of a window of width x height whose viewport
/// starts at viewportY: L and M.
struct SeaProjection {
  float l = 0;
  float m = 0;
};
SeaProjection seaProjection(float width, float height, float viewportY);

/// The colour wash at a window point: deep blue far from the two foci of
/// the map's ellipse, light green inside it.
ccColor4B seaColorAt(const SeaView& view, float px, float py);
/// How strongly lights show at a window point (at most 1).
float lightFactorAt(const SeaView& view, float x, float y);
/// The light level of a tile at time `time` with its phase: 0 through the
/// dark part of the cycle, then up to 1 and back down over the lit part;
/// a time before 0 (played backwards) counts back through the cycle.
float lightLevel(float time, float phase, float lightInterval, float lightDuration);

/// The tiled grid of one frame: tile steps a, b, grid size GW, GH, the
/// stretch factor k of the sea pass, the origin X0, Y0 and the columns drawn.
struct SeaGrid {
  float stepX = 0;
  float stepY = 0;
  float gridWidth = 0;
  float gridHeight = 0;
  float stretch = 1;
  float originX = 0;
  float originY = 0;
  int columns = 13;
};
/// The grid for tile size (tileWidth, tileHeight) in pixels, drift offsets
/// (ox, oy), projected world position (u, v), factor M and stretch D.
SeaGrid seaGrid(const SeaView& view, float tileWidth, float tileHeight, float ox, float oy, float u, float v,
                float m, float disScale);
/// The stretch factor 1 + wx (1 - D) / (sx 8500).
float seaStretch(const SeaView& view, float disScale);

}  // namespace gx
