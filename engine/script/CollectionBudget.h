#pragma once

#include <chrono>

namespace gx {

/// How much of a script collection one call may do on the wall clock: steps
/// until `seconds` have passed since it was made, checked between steps. The
/// first step is always allowed.
class CollectionBudget {
 public:
  explicit CollectionBudget(float seconds);

  /// Told after each step: whether the budget allows another. Once it
  /// answers false it always does.
  bool allowsAnother() const;

 private:
  std::chrono::steady_clock::time_point m_end;
};

}  // namespace gx
