#pragma once

#include "engine/actions/CCActionEase.h"

namespace gx {

/// Elastic curves with a period (0.3 by default; a period of 0 counts as the
/// default). A period that is not a finite number is refused with a log line
/// and the period stays (at creation, the default). They pass 0 and 1
/// through exactly. This base passes the progress unchanged and has no
/// reverse.
class CCEaseElastic : public CCActionEase {
 public:
  static CCEaseElastic* create(CCActionInterval* action, float period = 0.3f);

  float getPeriod() const { return m_period; }
  void setPeriod(float period);

  CCObject* copyWithZone(CCZone* zone) override;
  /// Null.
  CCActionInterval* reverse() override;

 protected:
  CCEaseElastic() = default;
  /// The period to compute with: the default for 0.
  float period() const;

  float m_period = 0.3f;
};

/// Swings up from 0 with growing amplitude. Reverse: `CCEaseElasticOut`.
class CCEaseElasticIn : public CCEaseElastic {
 public:
  static CCEaseElasticIn* create(CCActionInterval* action, float period = 0.3f);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;

 private:
  CCEaseElasticIn() = default;
};

/// Overshoots 1 and settles with shrinking amplitude. Reverse:
/// `CCEaseElasticIn`.
class CCEaseElasticOut : public CCEaseElastic {
 public:
  static CCEaseElasticOut* create(CCActionInterval* action, float period = 0.3f);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;

 private:
  CCEaseElasticOut() = default;
};

/// The in curve on the first half, the out curve on the second. A period of
/// 0 becomes 0.3 × 1.5 at the first update inside (0, 1), for good.
class CCEaseElasticInOut : public CCEaseElastic {
 public:
  static CCEaseElasticInOut* create(CCActionInterval* action, float period = 0.3f);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;

 private:
  CCEaseElasticInOut() = default;
};

}  // namespace gx
