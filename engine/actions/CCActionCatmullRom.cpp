/*
 * Moves a node along a smooth curve through a list of control points. At start an action works out
 * each segment's share of the progress; an update picks the segment, blends four neighbouring
 * points and hands the result to moveTargetTo, which the relative variant overrides to add its
 * start position. Both variants remember where they last put the node, so that the next update can
 * tell movement by others from their own. The point array is reference counted and shared between
 * an action and its copies, so a change to it shows in all of them.
 */
#include "engine/actions/CCActionCatmullRom.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CCNode.h"
#include "engine/core/CCPointExtension.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCPointArray* CCPointArray::create(unsigned int capacity) {
  auto* array = new CCPointArray();
  array->initWithCapacity(capacity);
  array->autorelease();
  return array;
}

bool CCPointArray::initWithCapacity(unsigned int) {
  m_points.clear();
  return true;
}

void CCPointArray::addControlPoint(const CCPoint& point) { m_points.push_back(point); }

void CCPointArray::insertControlPoint(const CCPoint& point, unsigned int index) {
  // An index equal to the size passes and appends, unlike in the methods below, which need an
  // existing point.
  if (index > m_points.size()) {
    CCLog("CCPointArray::insertControlPoint: index %u past the %zu points", index,
          m_points.size());
    return;
  }
  m_points.insert(m_points.begin() + index, point);
}

void CCPointArray::replaceControlPoint(const CCPoint& point, unsigned int index) {
  if (index >= m_points.size()) {
    CCLog("CCPointArray::replaceControlPoint: index %u past the %zu points", index,
          m_points.size());
    return;
  }
  m_points[index] = point;
}

void CCPointArray::removeControlPointAtIndex(unsigned int index) {
  if (index >= m_points.size()) {
    CCLog("CCPointArray::removeControlPointAtIndex: index %u past the %zu points", index,
          m_points.size());
    return;
  }
  m_points.erase(m_points.begin() + index);
}

CCPoint CCPointArray::getControlPointAtIndex(unsigned int index) const {
  // Checked first because size() - 1 would wrap round on an empty list. The clamp below lets the
  // spline ask for neighbours past the last point.
  if (m_points.empty()) return CCPointZero;
  return m_points[std::min<size_t>(index, m_points.size() - 1)];
}

CCPointArray* CCPointArray::reverse() const {
  CCPointArray* reversed = create(count());
  reversed->m_points.assign(m_points.rbegin(), m_points.rend());
  return reversed;
}

void CCPointArray::reverseInline() { std::reverse(m_points.begin(), m_points.end()); }

void CCPointArray::setControlPoints(const std::vector<CCPoint>* points) {
  if (points) {
    m_points = *points;
  } else {
    m_points.clear();
  }
}

CCObject* CCPointArray::copyWithZone(CCZone*) {
  auto* copy = new CCPointArray();
  copy->m_points = m_points;
  return copy;
}

// The four weights add up to 1, so shifting all points shifts the curve equally. At t = 0 only p1
// counts and at t = 1 only p2, which makes adjoining segments meet. At t = 0.5 with tension 0.5, s
// is 0.25 and the weights are -0.03125, 0.53125, 0.53125 and -0.03125. Tension 1 makes s zero, and
// p0 and p3 drop out.
CCPoint ccCardinalSplinePoint(const CCPoint& p0, const CCPoint& p1, const CCPoint& p2,
                              const CCPoint& p3, float tension, float t) {
  const float s = (1 - tension) / 2;
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float b1 = s * ((-t3 + (2 * t2)) - t);
  const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
  const float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
  const float b4 = s * (t3 - t2);
  return CCPoint(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4,
                 p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

namespace {

template <typename Spline>
Spline* finish(Spline* spline, float duration, CCPointArray* points, float tension) {
  if (!spline->initWithDuration(duration, points, tension)) {
    // Drops the only reference to the new action, which destroys it.
    spline->release();
    return nullptr;
  }
  spline->autorelease();
  return spline;
}

}  // namespace

CCCardinalSplineTo* CCCardinalSplineTo::create(float duration, CCPointArray* points,
                                               float tension) {
  return finish(new CCCardinalSplineTo(), duration, points, tension);
}

CCCardinalSplineBy* CCCardinalSplineBy::create(float duration, CCPointArray* points,
                                               float tension) {
  return finish(new CCCardinalSplineBy(), duration, points, tension);
}

CCCatmullRomTo* CCCatmullRomTo::create(float duration, CCPointArray* points) {
  return finish(new CCCatmullRomTo(), duration, points, 0.5f);
}

CCCatmullRomBy* CCCatmullRomBy::create(float duration, CCPointArray* points) {
  return finish(new CCCatmullRomBy(), duration, points, 0.5f);
}

CCCardinalSplineTo::~CCCardinalSplineTo() {
  if (m_points) m_points->release();
}

bool CCCardinalSplineTo::initWithDuration(float duration, CCPointArray* points, float tension) {
  // Tested before anything is set, so a refused call leaves the action unchanged. A tension that
  // is not finite would spread through the weights into the node's position.
  if (!std::isfinite(tension)) {
    CCLog("CCCardinalSpline: tension %g is not a finite number; no action is made", tension);
    return false;
  }
  if (!CCActionInterval::initWithDuration(duration)) return false;
  setPoints(points);
  m_tension = tension;
  return true;
}

void CCCardinalSplineTo::setPoints(CCPointArray* points) {
  // Retained before the old array is released, so that setting the array already held cannot
  // destroy it.
  if (points) points->retain();
  if (m_points) m_points->release();
  m_points = points;
}

CCObject* CCCardinalSplineTo::copyWithZone(CCZone* zone) {
  // makeEmpty is virtual, so a copy of a derived spline is of the derived class without its own
  // copyWithZone.
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCCardinalSplineTo*>(zone->m_pCopyObject)
                                           : makeEmpty();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->initWithDuration(getDuration(), m_points, m_tension);
  return copy;
}

CCFiniteTimeAction* CCCardinalSplineTo::autoreleasedCopy() {
  auto* copy = static_cast<CCFiniteTimeAction*>(this->copy());
  copy->autorelease();
  return copy;
}

void CCCardinalSplineTo::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  const unsigned int count = m_points ? m_points->count() : 0;
  // Five points make four segments of 0.25 each. Fewer than two points make no segment, and update
  // deals with counts of 0 and 1 before it divides by this.
  m_deltaT = count >= 2 ? 1.0f / static_cast<float>(count - 1) : 0;
  m_previousPosition = target ? target->getPosition() : CCPointZero;
  m_accumulatedDiff = CCPointZero;
}

void CCCardinalSplineTo::update(float t) {
  const unsigned int count = m_points ? m_points->count() : 0;
  if (!m_target || count == 0) return;
  CCPoint position;
  if (count == 1) {
    position = m_points->getControlPointAtIndex(0);
  } else if (!(t >= 0) || t > 1) {
    // Before the start or past the end (an overshooting ease) the path
    // carries on straight along its first or last segment, as a move
    // carries on past its ends: a segment's worth for each segment's share
    // of the progress beyond.
    const bool before = !(t > 1);
    const CCPoint end = m_points->getControlPointAtIndex(before ? 0 : count - 1);
    const CCPoint next = m_points->getControlPointAtIndex(before ? 1 : count - 2);
    // With three points a segment is 0.5 of the progress, so t = 1.1 is 0.2 of a segment beyond
    // the end: from (100, 0) to (200, 0) the path carries on to (220, 0).
    const float beyond = (before ? -t : t - 1) / m_deltaT;
    position = ccpAdd(end, ccpMult(ccpSub(end, next), beyond));
  } else {
    unsigned int p;
    float lt;
    // The end is set apart from the division, so rounding cannot miss it: pp1, pp2 and pp3 are all
    // clamped to the last point, and lt = 1 yields exactly that point.
    if (t == 1) {
      p = count - 1;
      lt = 1;
    } else {
      // With five points, t = 0.6 gives 0.6 / 0.25 = 2.4: segment 2, from the third point to the
      // fourth, at lt = 0.4.
      p = static_cast<unsigned int>(t / m_deltaT);
      lt = (t - m_deltaT * static_cast<float>(p)) / m_deltaT;
    }
    // The first segment is led by the first point itself.
    const CCPoint pp0 = m_points->getControlPointAtIndex(p == 0 ? 0 : p - 1);
    const CCPoint pp1 = m_points->getControlPointAtIndex(p);
    const CCPoint pp2 = m_points->getControlPointAtIndex(p + 1);
    // In the last segment this index is one past the end, and the clamp makes the last point trail
    // itself.
    const CCPoint pp3 = m_points->getControlPointAtIndex(p + 2);
    position = ccCardinalSplinePoint(pp0, pp1, pp2, pp3, m_tension, lt);
  }
  // Carry along what others moved the target by since start.
  const CCPoint diff = ccpSub(m_target->getPosition(), m_previousPosition);
  // If other code moves the node by (5, 0) between two updates, diff is (5, 0) once, and the sum
  // keeps that shift in all later positions of this run.
  m_accumulatedDiff = ccpAdd(m_accumulatedDiff, diff);
  moveTargetTo(ccpAdd(position, m_accumulatedDiff));
}

void CCCardinalSplineTo::moveTargetTo(const CCPoint& position) {
  m_target->setPosition(position);
  m_previousPosition = position;
}

CCFiniteTimeAction* CCCardinalSplineTo::reverse() {
  if (!m_points || m_points->count() < 2) return autoreleasedCopy();
  // The reversed array is autoreleased; the new action keeps it alive with its own reference.
  return CCCardinalSplineTo::create(m_duration, m_points->reverse(), m_tension);
}

void CCCardinalSplineBy::startWithTarget(CCNode* target) {
  CCCardinalSplineTo::startWithTarget(target);
  // The base start has just recorded this same position as the previous one, so the first update
  // sees no foreign movement unless the node is moved in between.
  m_startPosition = target ? target->getPosition() : CCPointZero;
}

void CCCardinalSplineBy::moveTargetTo(const CCPoint& position) {
  const CCPoint placed = ccpAdd(position, m_startPosition);
  m_target->setPosition(placed);
  // The absolute place must be stored, not the relative one: otherwise the next update would take
  // the start position for movement by others and add it again.
  m_previousPosition = placed;
}

CCFiniteTimeAction* CCCardinalSplineBy::reverse() {
  if (!m_points || m_points->count() < 2) return autoreleasedCopy();
  // The steps between the points, walked back from the end.
  std::vector<CCPoint> steps = m_points->getControlPoints();
  // Runs from the back so that steps[i - 1] is still a point, not yet a difference. Points (0, 0),
  // (10, 0), (10, 5) become (0, 0), (10, 0), (0, 5).
  for (size_t i = steps.size() - 1; i > 0; --i) steps[i] = ccpSub(steps[i], steps[i - 1]);
  std::reverse(steps.begin(), steps.end());
  // After the reversal the last entry is the original first point; negated, it moves to the front
  // and starts the running sum.
  CCPoint p = ccpNeg(steps.back());
  steps.pop_back();
  steps.insert(steps.begin(), p);
  for (size_t i = 1; i < steps.size(); ++i) {
    // Adds up the negated steps. The example above ends as (0, 0), (0, -5), (-10, -5), which leads
    // a node standing at the old end back to its start.
    steps[i] = ccpAdd(ccpNeg(steps[i]), p);
    p = steps[i];
  }
  CCPointArray* reversed = CCPointArray::create(static_cast<unsigned int>(steps.size()));
  reversed->setControlPoints(&steps);
  return CCCardinalSplineBy::create(m_duration, reversed, m_tension);
}

}  // namespace gx
