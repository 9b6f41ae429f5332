#pragma once

#include <string>

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// A target that takes named values from tweens.
class CCActionTweenDelegate {
 public:
  virtual ~CCActionTweenDelegate() {}
  virtual void applyTweenValue(float value, const char* key) = 0;
};

/// Drives one named value of a `CCActionTweenDelegate` target from a start
/// value to an end value; exactly the end value at the end. A target that
/// takes no tween values is left alone (logged at start).
class CCActionTween : public CCActionInterval {
 public:
  /// Null with a log line for a null key.
  static CCActionTween* create(float duration, const char* key, float from, float to);

  /// A tween with the same duration, key and values.
  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;
  /// The same duration and key with the values exchanged, autoreleased.
  CCFiniteTimeAction* reverse() override;

  const std::string& getKey() const { return m_key; }

 private:
  CCActionTween() = default;

  std::string m_key;
  float m_from = 0;
  float m_to = 0;
  float m_delta = 0;
  CCActionTweenDelegate* m_delegate = nullptr;
};

}  // namespace gx
