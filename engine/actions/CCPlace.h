#pragma once

#include "engine/actions/CCActionInstant.h"
#include "engine/core/CCGeometry.h"

namespace gx {

/// Places its target at a position.
class CCPlace : public CCActionInstant {
 public:
  static CCPlace* create(const CCPoint& position);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCPlace() = default;

  CCPoint m_position;
};

}  // namespace gx
