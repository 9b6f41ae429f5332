/*
 * Converts rectangles, points and sizes between points and pixels by multiplying or dividing each
 * component by the director's content scale factor. Results are not rounded, so pixel values can
 * be fractional.
 */
#include "engine/rendering/ccContentScale.h"

#include "engine/core/CCDirector.h"

namespace gx {

// Asks the director on every call, so a changed factor applies from the next conversion on.
float ccContentScaleFactor() { return CCDirector::sharedDirector()->getContentScaleFactor(); }

CCRect ccRectPointsToPixels(const CCRect& rect) {
  const float s = ccContentScaleFactor();
  // The origin scales along with the size: at factor 2, (10, 20, 30, 40) becomes (20, 40, 60, 80).
  return CCRect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
}

CCRect ccRectPixelsToPoints(const CCRect& rect) {
  const float s = ccContentScaleFactor();
  return CCRect(rect.origin.x / s, rect.origin.y / s, rect.size.width / s, rect.size.height / s);
}

CCPoint ccPointPointsToPixels(const CCPoint& point) {
  const float s = ccContentScaleFactor();
  return CCPoint(point.x * s, point.y * s);
}

CCPoint ccPointPixelsToPoints(const CCPoint& point) {
  const float s = ccContentScaleFactor();
  return CCPoint(point.x / s, point.y / s);
}

CCSize ccSizePointsToPixels(const CCSize& size) {
  const float s = ccContentScaleFactor();
  return CCSize(size.width * s, size.height * s);
}

CCSize ccSizePixelsToPoints(const CCSize& size) {
  const float s = ccContentScaleFactor();
  return CCSize(size.width / s, size.height / s);
}

}  // namespace gx
