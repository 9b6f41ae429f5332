#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// Wraps an interval action and reshapes its timing: the ease lasts the
/// inner action's duration (read at creation) and hands the inner action an
/// eased progress on every update. This base passes the progress unchanged.
/// The inner action is started and stopped with the ease and updated only
/// through it.
class CCActionEase : public CCActionInterval {
 public:
  /// An ease around `action` (retained), autoreleased; null (logged) for a
  /// null action.
  static CCActionEase* create(CCActionInterval* action);

  ~CCActionEase() override;

  CCActionInterval* getInnerAction() const { return m_inner; }

  /// An ease of the same class and parameter around a copy of the inner action.
  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  /// Stops the inner action, then the ease.
  void stop() override;
  void forgetTarget(CCNode* node) override;
  void update(float t) override;
  /// An ease around the inner action's reverse, autoreleased; null when the
  /// inner action has no interval reverse.
  CCActionInterval* reverse() override;
  /// True when the inner action takes time.
  bool takesTime() override { return m_inner->takesTime(); }

 protected:
  CCActionEase() = default;
  bool initWithAction(CCActionInterval* action);
  /// `ease` initialised around `action` and autoreleased, or null (the ease
  /// released) when there is no action.
  template <class Ease>
  static Ease* make(Ease* ease, CCActionInterval* action) {
    if (!ease->initWithAction(action)) {
      ease->release();
      return nullptr;
    }
    ease->autorelease();
    return ease;
  }
  /// The inner action's reverse as an interval action, or null (logged).
  CCActionInterval* reverseInner();
  /// Hands the inner action the eased progress `t`.
  void updateEased(float t);
  /// Hands the inner action `curve` (the ease's curve over the progress
  /// 0..1) at `t`. A progress outside 0..1, which an overshooting ease
  /// around this one gives, carries on from the curve's end at its own
  /// pace, as a move carries on past its ends: below 0 the curve's value at
  /// 0 plus `t`, above 1 its value at 1 plus the excess. The node thus
  /// overshoots as far as the outer ease does, and whatever a curve does
  /// beyond its ends (an exponential's growth, the power of a negative base,
  /// which is no number) never reaches it.
  template <class Curve>
  void updateCurve(float t, Curve curve) {
    updateEased(t < 0 ? curve(0.0f) + t : t > 1 ? curve(1.0f) + (t - 1) : curve(t));
  }

  CCActionInterval* m_inner = nullptr;
};

/// An ease with a rate; passes the progress unchanged. Its reverse has the
/// inverse rate. A rate is a finite number of 0 or more: the power curves
/// of a negative one are infinite at an end. Every `create` of a rate ease
/// refuses any other (null, logged), so the reverse of an ease of rate 0
/// (an infinite inverse rate) is null.
class CCEaseRateAction : public CCActionEase {
 public:
  static CCEaseRateAction* create(CCActionInterval* action, float rate);

  float getRate() const { return m_rate; }
  /// A rate that is not usable is refused with a log line; the rate stays.
  void setRate(float rate);

  CCObject* copyWithZone(CCZone* zone) override;
  CCActionInterval* reverse() override;

 protected:
  CCEaseRateAction() = default;
  /// `ease` initialised around `action` with `rate` and autoreleased, or
  /// null (the ease released, logged as `owner`'s) when there is no action
  /// or the rate is not usable.
  template <class Ease>
  static Ease* makeWithRate(Ease* ease, CCActionInterval* action, float rate, const char* owner) {
    if (!isUsableRate(rate, owner)) {
      ease->release();
      return nullptr;
    }
    ease = make(ease, action);
    if (ease) ease->m_rate = rate;
    return ease;
  }
  /// True for a usable rate; false with a log line naming `owner` otherwise.
  static bool isUsableRate(float rate, const char* owner);

  float m_rate = 0;
};

/// t^rate. Reverse: rate 1/rate.
class CCEaseIn : public CCEaseRateAction {
 public:
  static CCEaseIn* create(CCActionInterval* action, float rate);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;

 private:
  CCEaseIn() = default;
};

/// t^(1/rate). Reverse: rate 1/rate.
class CCEaseOut : public CCEaseRateAction {
 public:
  static CCEaseOut* create(CCActionInterval* action, float rate);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;

 private:
  CCEaseOut() = default;
};

/// The rate curve in on the first half and out on the second. Reverse: the
/// same rate.
class CCEaseInOut : public CCEaseRateAction {
 public:
  static CCEaseInOut* create(CCActionInterval* action, float rate);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;

 private:
  CCEaseInOut() = default;
};

}  // namespace gx
