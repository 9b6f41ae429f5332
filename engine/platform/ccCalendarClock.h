#pragma once

#include <cstdint>

namespace gx {

/// The system's calendar time in whole seconds since the epoch (it follows
/// changes of the system clock), or what the installed source answers.
int64_t ccCalendarSeconds();

/// A replacement for the system's calendar clock.
using ccCalendarSource = int64_t (*)();

/// Makes `ccCalendarSeconds` read `source`, so tests can set the calendar
/// time; null restores the system clock. Main thread only.
void ccSetCalendarSource(ccCalendarSource source);

}  // namespace gx
