#pragma once

#include <chrono>

namespace gx {

/// How much of a script collection one call may do. Given a number of
/// collector steps, it allows exactly that many, whatever the time they take
/// (so that counted runs repeat whatever the machine's load); given none, it
/// allows steps until `seconds` of wall-clock time have passed since it was
/// made, checked between steps. The first step is always allowed.
class CollectionBudget {
 public:
  CollectionBudget(float seconds, int steps);

  /// Told after each step: whether the budget allows another. Once it
  /// answers false it always does.
  bool allowsAnother();

 private:
  int m_steps;
  int m_stepsTaken = 1;
  std::chrono::steady_clock::time_point m_end;
};

}  // namespace gx
