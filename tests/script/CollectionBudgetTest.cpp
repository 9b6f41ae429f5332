// How many collector steps one collection call may take on the wall clock:
// the budget is checked between steps.
#include <gtest/gtest.h>

#include "engine/script/CollectionBudget.h"

namespace gx::test {
namespace {

// More steps than any case below allows unless its time is not up.
constexpr int kStepsAtMost = 10000;

// Steps allowed, the first included; a budget that has said no must go on
// saying it.
int stepsAllowed(const CollectionBudget& budget) {
  int steps = 1;
  while (steps < kStepsAtMost && budget.allowsAnother()) ++steps;
  if (steps < kStepsAtMost && budget.allowsAnother()) return -1;
  return steps;
}

TEST(CollectionBudgetTest, AllowsStepsUntilItsTimeIsUp) {
  const struct {
    const char* name;
    float seconds;
    int allowed;
  } cases[] = {
      {"a budget already up still takes its first step", 0.0f, 1},
      {"a budget that is not up", 60.0f, kStepsAtMost},
  };
  for (const auto& c : cases) EXPECT_EQ(stepsAllowed(CollectionBudget(c.seconds)), c.allowed) << c.name;
}

}  // namespace
}  // namespace gx::test
