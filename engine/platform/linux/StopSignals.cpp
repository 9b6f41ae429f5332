#include "engine/platform/linux/StopSignals.h"

#include <csignal>

namespace gx {

namespace {

volatile std::sig_atomic_t s_received = 0;
struct sigaction s_previousInterrupt {};
struct sigaction s_previousTerminate {};
bool s_installed = false;

void noteSignal(int signal) { s_received = signal; }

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
