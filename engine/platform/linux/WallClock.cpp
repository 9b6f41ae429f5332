/*
 * Answers the time from a replaceable function kept in a function-local static, and from the
 * system clock while that function is empty.
 */
#include "engine/platform/linux/WallClock.h"

#include <chrono>

namespace gx {

namespace {
std::function<int64_t()>& source() {
  static std::function<int64_t()> installed;
  return installed;
}
}  // namespace

int64_t WallClock::nowMilliseconds() {
  if (source()) return source()();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void WallClock::setSource(std::function<int64_t()> newSource) { source() = std::move(newSource); }

}  // namespace gx
