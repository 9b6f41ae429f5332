#include "engine/platform/linux/StopSignals.h"

#include <atomic>
#include <csignal>

namespace gx {

namespace {

// Lock-free, so the handler may use it; atomic, so two signals taken at
// once on two threads cannot both be the first.
std::atomic<int> s_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the stop flag is set in a signal handler");
struct sigaction s_previousInterrupt {};
struct sigaction s_previousTerminate {};
bool s_installed = false;

void noteSignal(int signal) {
  int none = 0;
  if (s_received.compare_exchange_strong(none, signal)) return;
  // Asked again: the signal's own action, once this handler returns and
  // the signal is no longer blocked. Only async-signal-safe calls.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  raise(signal);
}

}  // namespace

void StopSignals::install() {
  if (s_installed) return;
  s_received = 0;
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &s_previousInterrupt);
  sigaction(SIGTERM, &action, &s_previousTerminate);
  s_installed = true;
}

void StopSignals::uninstall() {
  if (!s_installed) return;
  sigaction(SIGINT, &s_previousInterrupt, nullptr);
  sigaction(SIGTERM, &s_previousTerminate, nullptr);
  s_installed = false;
}

int StopSignals::received() { return s_received; }

}  // namespace gx
