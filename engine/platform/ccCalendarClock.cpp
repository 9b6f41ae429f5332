/*
 * Answers calendar seconds from one replaceable function pointer, using the system clock while
 * none is installed.
 */
#include "engine/platform/ccCalendarClock.h"

#include <ctime>

namespace gx {

namespace {
ccCalendarSource s_source = nullptr;
}  // namespace

int64_t ccCalendarSeconds() {
  if (s_source) return s_source();
  return static_cast<int64_t>(std::time(nullptr));
}

void ccSetCalendarSource(ccCalendarSource source) { s_source = source; }

}  // namespace gx
