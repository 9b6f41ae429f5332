// How many collector steps one collection call may take: a count of steps
// ignores the clock, a time budget is checked between steps.
#include <gtest/gtest.h>

#include "engine/script/CollectionBudget.h"

namespace gx::test {
namespace {

// More steps than any case below allows unless its time is not up.
constexpr int kStepsAtMost = 10000;

// Steps allowed, the first included; a budget that has said no must go on
// saying it.
int stepsAllowed(CollectionBudget budget) {
  int steps = 1;
  while (steps < kStepsAtMost && budget.allowsAnother()) ++steps;
  if (steps < kStepsAtMost && budget.allowsAnother()) return -1;
  return steps;
}

TEST(CollectionBudgetTest, AllowsItsStepsOrItsTime) {
  const struct {
    const char* name;
    float seconds;
    int steps;
    int allowed;
  } cases[] = {
      {"a count of steps with its time already up", 0.0f, 4, 4},
      {"a count of steps with time to spare", 60.0f, 4, 4},
      {"one step", 60.0f, 1, 1},
      {"a frame's count of steps", 0.0f, 256, 256},
      {"a time budget already up still takes its first step", 0.0f, 0, 1},
      {"a time budget that is not up", 60.0f, 0, kStepsAtMost},
  };
  for (const auto& c : cases) EXPECT_EQ(stepsAllowed(CollectionBudget(c.seconds, c.steps)), c.allowed) << c.name;
}

}  // namespace
}  // namespace gx::test
