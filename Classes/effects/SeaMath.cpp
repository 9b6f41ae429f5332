/*
 * Works out where the sea's tiles lie and how each point is coloured and lit, from its arguments
 * alone, with no GL calls or stored state. The wash and the light strength both turn a window
 * point into the map's frame and sum its distances to two foci. The grid wraps the drift into one
 * period of ten tiles and takes the stretch only when that period is wider than the window.
 */
#include "Classes/effects/SeaMath.h"

#include <algorithm>
#include <cmath>

namespace gx {

namespace {

/// Half the square root of 2, times the projection's margin of 1.1.
constexpr double kProjectionFactor = 0.7071067811865476 * 1.1;

/// A window point in the map's rotated frame, in map units.
void rotated(const SeaView& view, float x, float y, double& px, double& py) {
  // Measured from the window's middle, positive below it. The projection must not be 0.
  const double q = view.height / 2.0 - y;
  px = (x * kSeaCos - q * kSeaSin) / view.projection;
  py = (x * kSeaSin + q * kSeaCos) / view.projection;
}

double distance(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

SeaProjection seaProjection(float width, float height, float viewportY) {
  SeaProjection p;
  // For 960 x 640 the ratio plus 1 is 2.5, so l is about 0.514; with viewportY 0 the factor
  // cancels in m, giving 960 / 2.5 = 384.
  p.l = static_cast<float>(1.0 / ((width / height + 1.0) * kProjectionFactor));
  p.m = static_cast<float>(p.l * (width - 0.5 * viewportY) * kProjectionFactor);
  return p;
}

ccColor4B seaColorAt(const SeaView& view, float px, float py) {
  double x, y;
  rotated(view, px, py, x, y);
  const double f1x = view.worldX + 0.1 * view.mapWidth * view.scaleX;
  const double f2x = view.worldX + 0.7 * view.mapWidth * view.scaleX;
  const double fy = view.worldY + 0.5 * view.mapHeight * view.scaleY;
  const double sum = distance(x, y, f1x, fy) + distance(x, y, f2x, fy);
  // With a positive scale the mean distance is at least 0.3 map widths, half the gap between the
  // foci, so t peaks at 0.52.
  double t = 1.0 - 1.6 * (sum / 2.0) / view.mapWidth / view.scaleX;
  t = std::clamp(t, 0.0, 1.0);
  // Negated so that a NaN t ends here too, before the casts below. The ramp meets this colour at t
  // = 0.5; at t = 0.25 it gives 64, 177, 205.
  if (!(t < 0.5)) {
    return ccColor4B{128, 255, 155, 255};
  }
  return ccColor4B{static_cast<uint8_t>(2 * t * 128), static_cast<uint8_t>(2 * t * 155 + 100),
                   static_cast<uint8_t>((1 - 2 * t) * 100 + 155), 255};
}

float lightFactorAt(const SeaView& view, float x, float y) {
  double px, py;
  rotated(view, x, y, px, py);
  // The foci follow the map at a tenth of its speed: moving worldX by 100 shifts them by 10.
  const double cx = 0.4 * view.width + 0.1 * (view.worldX + 0.4 * view.mapWidth * view.scaleX - view.width / 2.0);
  const double sum = distance(px, py, cx, 0.1 * view.height) + distance(px, py, cx, 0.9 * view.height);
  const double v = std::min(1.0, 1.0 - 10.0 * sum / view.mapWidth);
  // There is no lower limit: v = -1 gives 0.6 - 1.6^3, about -3.5.
  const double f = v < 0.6 ? 0.6 - std::pow(0.6 - v, 3) : 1.0 - (1.0 - v) * (1.0 - v);
  return static_cast<float>(f);
}

float lightLevel(float time, float phase, float lightInterval, float lightDuration) {
  const float cycle = lightInterval + lightDuration;
  if (!(cycle > 0)) {
    return 0;
  }
  // Time played backwards (a negative time scale) runs the cycle backwards.
  float tau = std::fmod(time + phase, cycle);
  if (tau < 0) tau += cycle;
  if (tau <= lightInterval) {
    return 0;
  }
  // With interval 1 and duration 3, tau 1.75 gives 0.5, 2.5 gives 1 and 3.25 gives 0.5 again. A
  // duration of 0 has already returned, so it never divides.
  if (tau - lightInterval <= lightDuration / 2) {
    return 2 * (tau - lightInterval) / lightDuration;
  }
  return 2 * (cycle - tau) / lightDuration;
}

float seaStretch(const SeaView& view, float disScale) {
  return 1 + view.worldX * (1 - disScale) / (view.scaleX * kSeaStretchWidth);
}

SeaGrid seaGrid(const SeaView& view, float tileWidth, float tileHeight, float ox, float oy, float u, float v,
                float m, float disScale) {
  SeaGrid grid;
  grid.stepX = view.scaleX * tileWidth;
  grid.stepY = view.scaleY * tileHeight;
  grid.gridWidth = 10 * grid.stepX;
  grid.gridHeight = 10 * grid.stepY;
  const bool wide = grid.gridWidth > view.width;
  grid.stretch = wide ? seaStretch(view, disScale) : 1;
  grid.originX = std::fmod(view.scaleX * ox + v, grid.gridWidth);
  // fmod keeps the sign of its dividend. With a step of 100, 30 becomes -970, -50 becomes -1050
  // and -300 stays, so the origin is always left of 0.
  if (grid.originX > -grid.stepX) grid.originX -= grid.gridWidth;
  grid.originY = std::fmod(view.scaleY * oy + u - m, grid.gridHeight);
  // The mirror case: with a step of 100, 30 becomes 1030 and 300 stays, so the origin is always
  // above 0.
  if (grid.originY < grid.stepY) grid.originY += grid.gridHeight;
  // Wide means a step above a tenth of the window, so the count never passes 13: width 960 and
  // step 200 give 5 + 3 = 8.
  grid.columns = wide ? static_cast<int>(view.width / (view.scaleX * tileWidth) + 0.5f) + 3 : 13;
  return grid;
}

}  // namespace gx
