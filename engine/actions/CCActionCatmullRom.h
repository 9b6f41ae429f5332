#pragma once

#include <vector>

#include "engine/actions/CCActionInterval.h"
#include "engine/core/CCGeometry.h"

namespace gx {

/// An ordered list of control points, held by value. Index operations
/// outside the list log and do nothing.
class CCPointArray : public CCObject {
 public:
  /// An empty array, autoreleased; the capacity is a hint.
  static CCPointArray* create(unsigned int capacity);
  bool initWithCapacity(unsigned int capacity);

  void addControlPoint(const CCPoint& point);
  /// Inserts before `index` (0 <= index <= count).
  void insertControlPoint(const CCPoint& point, unsigned int index);
  /// Overwrites the point at `index` (< count).
  void replaceControlPoint(const CCPoint& point, unsigned int index);
  void removeControlPointAtIndex(unsigned int index);
  /// The point at `index`, the last one for any index past the end, (0, 0)
  /// for an empty array.
  CCPoint getControlPointAtIndex(unsigned int index) const;
  unsigned int count() const { return static_cast<unsigned int>(m_points.size()); }

  /// A new array with the points in reverse order, autoreleased.
  CCPointArray* reverse() const;
  void reverseInline();

  const std::vector<CCPoint>& getControlPoints() const { return m_points; }
  /// Copies the given points; null empties the array.
  void setControlPoints(const std::vector<CCPoint>* points);

  /// A new array with the same points, not autoreleased.
  CCObject* copyWithZone(CCZone* zone) override;

 private:
  CCPointArray() = default;

  std::vector<CCPoint> m_points;
};

/// The point at t (0 .. 1) of the cardinal spline segment from p1 to p2,
/// led by p0 and trailed by p3; tension 0.5 gives the Catmull-Rom curve.
CCPoint ccCardinalSplinePoint(const CCPoint& p0, const CCPoint& p1, const CCPoint& p2,
                              const CCPoint& p3, float tension, float t);

/// Moves its target through absolute control points along a cardinal
/// spline, each segment taking an equal share of the duration. Movement of
/// the target by others since start is carried along. With no points it
/// does nothing; with one it keeps the target on it.
class CCCardinalSplineTo : public CCActionInterval {
 public:
  /// An autoreleased path; null (logged) for a tension that is not a finite
  /// number, as for every spline action's `create`.
  static CCCardinalSplineTo* create(float duration, CCPointArray* points, float tension);
  ~CCCardinalSplineTo() override;

  /// False (logged) for a tension that is not a finite number.
  bool initWithDuration(float duration, CCPointArray* points, float tension);
  CCPointArray* getPoints() const { return m_points; }
  /// Retains the new array and releases the old one.
  void setPoints(CCPointArray* points);

  /// The same class over the same (shared) points.
  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;
  /// A path through the points in reverse order; a copy for fewer than two.
  CCFiniteTimeAction* reverse() override;

  /// Places the target and remembers the position.
  virtual void moveTargetTo(const CCPoint& position);

 protected:
  CCCardinalSplineTo() = default;
  virtual CCCardinalSplineTo* makeEmpty() const { return new CCCardinalSplineTo(); }
  /// A copy, autoreleased.
  CCFiniteTimeAction* autoreleasedCopy();

  CCPointArray* m_points = nullptr;
  float m_deltaT = 0;
  float m_tension = 0;
  CCPoint m_previousPosition;
  CCPoint m_accumulatedDiff;
};

/// As `CCCardinalSplineTo` with the points taken relative to the target's
/// position at start.
class CCCardinalSplineBy : public CCCardinalSplineTo {
 public:
  static CCCardinalSplineBy* create(float duration, CCPointArray* points, float tension);

  void startWithTarget(CCNode* target) override;
  /// The path back through the same positions to the start.
  CCFiniteTimeAction* reverse() override;
  void moveTargetTo(const CCPoint& position) override;

 protected:
  CCCardinalSplineBy() = default;
  CCCardinalSplineTo* makeEmpty() const override { return new CCCardinalSplineBy(); }

  CCPoint m_startPosition;
};

/// `CCCardinalSplineTo` with tension 0.5.
class CCCatmullRomTo : public CCCardinalSplineTo {
 public:
  static CCCatmullRomTo* create(float duration, CCPointArray* points);

 private:
  CCCatmullRomTo() = default;
  CCCardinalSplineTo* makeEmpty() const override { return new CCCatmullRomTo(); }
};

/// `CCCardinalSplineBy` with tension 0.5.
class CCCatmullRomBy : public CCCardinalSplineBy {
 public:
  static CCCatmullRomBy* create(float duration, CCPointArray* points);

 private:
  CCCatmullRomBy() = default;
  CCCardinalSplineTo* makeEmpty() const override { return new CCCatmullRomBy(); }
};

}  // namespace gx
