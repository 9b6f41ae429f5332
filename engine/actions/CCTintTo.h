#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/core/ccTypes.h"

namespace gx {

/// Tints a node from its colour at start to a colour (`CCRGBAProtocol`
/// nodes only). No reverse.
class CCTintTo : public CCActionInterval {
 public:
  static CCTintTo* create(float duration, unsigned char red, unsigned char green,
                          unsigned char blue);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

 private:
  CCTintTo() = default;

  ccColor3B m_to{0, 0, 0};
  ccColor3B m_from{0, 0, 0};
};

/// Tints a node by channel deltas from its colour at start; each channel is
/// held within 0 to 255.
class CCTintBy : public CCActionInterval {
 public:
  static CCTintBy* create(float duration, short deltaRed, short deltaGreen, short deltaBlue);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;
  /// A tint by the negated deltas, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCTintBy() = default;

  short m_deltaR = 0;
  short m_deltaG = 0;
  short m_deltaB = 0;
  short m_fromR = 0;
  short m_fromG = 0;
  short m_fromB = 0;
};

}  // namespace gx
