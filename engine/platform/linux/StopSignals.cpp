#include "engine/platform/linux/StopSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace gx {

namespace {

// How long after the first signal a later one is still the same stop.
constexpr long long kSameStopNanoseconds = 1000000000;

// Set in the handler, which may run on any thread, two at once: lock-free
// atomics only. The first signal's time is what makes a signal the first
// (0: none yet), so a signal taken at once on another thread is measured
// against it, never against a time not yet stored.
std::atomic<long long> s_firstAt{0};
std::atomic<int> s_received{0};
std::atomic<int> s_repeats{0};
std::atomic<int> s_lastRepeatedSignal{0};
std::atomic<long long> s_lastRepeatedAfter{0};
static_assert(std::atomic<long long>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the stop signals are noted in a signal handler");

// CLOCK_MONOTONIC, never 0 (0 marks "no signal yet").
long long monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return nanoseconds > 0 ? nanoseconds : 1;
}

// Only async-signal-safe calls.
void noteSignal(int signal) {
  const int savedErrno = errno;
  const long long now = monotonicNanoseconds();
  long long firstAt = 0;
  if (s_firstAt.compare_exchange_strong(firstAt, now)) {
    s_received = signal;
  } else if (now - firstAt < kSameStopNanoseconds) {
    s_lastRepeatedSignal = signal;
    s_lastRepeatedAfter = now - firstAt;
    ++s_repeats;
  } else {
    // The first went unheeded: the signal's own action, once this handler
    // returns and the signal is no longer blocked.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
  }
  errno = savedErrno;
}

}  // namespace

void StopSignals::install() {
  s_firstAt = 0;
  s_received = 0;
  s_repeats = 0;
  s_lastRepeatedSignal = 0;
  s_lastRepeatedAfter = 0;
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignals::received() { return s_received; }

StopSignals::Repeats StopSignals::repeats() {
  Repeats repeats;
  repeats.count = s_repeats;
  repeats.lastSignal = s_lastRepeatedSignal;
  repeats.lastAfterMilliseconds = static_cast<long>(s_lastRepeatedAfter / 1000000);
  return repeats;
}

}  // namespace gx
