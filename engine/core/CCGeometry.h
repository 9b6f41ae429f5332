#pragma once

namespace gx {

/// A position or a 2D vector (also used for pairs such as line parameters).
struct CCPoint {
  float x = 0.0f;
  float y = 0.0f;

  CCPoint() = default;
  CCPoint(float xx, float yy) : x(xx), y(yy) {}
  CCPoint(const CCPoint& other) = default;
  CCPoint& operator=(const CCPoint& other) = default;

  /// True when both members are exactly equal (no tolerance).
  bool equals(const CCPoint& other) const { return x == other.x && y == other.y; }
};

/// A width and a height; negative values are allowed.
struct CCSize {
  float width = 0.0f;
  float height = 0.0f;

  CCSize() = default;
  CCSize(float w, float h) : width(w), height(h) {}
  CCSize(const CCSize& other) = default;
  CCSize& operator=(const CCSize& other) = default;

  void setSize(float w, float h) {
    width = w;
    height = h;
  }
  /// True when both members are exactly equal (no tolerance).
  bool equals(const CCSize& other) const {
    return width == other.width && height == other.height;
  }
};

/// An axis-aligned rectangle; origin is the corner with the smallest x and y.
/// A negative size is allowed and not checked.
struct CCRect {
  CCPoint origin;
  CCSize size;

  CCRect() = default;
  CCRect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}
  CCRect(const CCRect& other) = default;
  CCRect& operator=(const CCRect& other) = default;

  float getMinX() const { return origin.x; }
  float getMaxX() const { return origin.x + size.width; }
  /// origin.x + width / 2, computed in double precision.
  float getMidX() const;
  float getMinY() const { return origin.y; }
  float getMaxY() const { return origin.y + size.height; }
  /// origin.y + height / 2, computed in double precision.
  float getMidY() const;

  /// Exact equality of all four members.
  bool equals(const CCRect& other) const {
    return origin.equals(other.origin) && size.equals(other.size);
  }
  /// True when the point lies inside or on the border.
  bool containsPoint(const CCPoint& point) const;
  /// True when the rects overlap or only touch along an edge or at a corner.
  bool intersectsRect(const CCRect& other) const;
};

inline const CCPoint CCPointZero;
inline const CCSize CCSizeZero;
inline const CCRect CCRectZero;

inline CCPoint CCPointMake(float x, float y) { return CCPoint(x, y); }
inline CCPoint ccp(float x, float y) { return CCPoint(x, y); }
inline CCSize CCSizeMake(float width, float height) { return CCSize(width, height); }
inline CCRect CCRectMake(float x, float y, float width, float height) {
  return CCRect(x, y, width, height);
}

/// Reads "{x,y}" (text outside the first brace pair is ignored; each number
/// as by atof). Malformed or null text gives the zero point.
CCPoint CCPointFromString(const char* text);
/// Reads "{width,height}" like CCPointFromString; malformed text gives the zero size.
CCSize CCSizeFromString(const char* text);
/// Reads "{{x,y},{width,height}}" (text after the third closing brace is
/// ignored). Malformed or null text gives the zero rect.
CCRect CCRectFromString(const char* text);

}  // namespace gx
