#include "engine/platform/linux/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/platform/ccFrameClock.h"
#include "engine/platform/linux/DisplayLink.h"
#include "engine/platform/linux/WebPageWindow.h"

namespace gx {

namespace {

// The frame clock of a fixed-step run, in microseconds.
int64_t s_steppedMicroseconds = 0;

void steppedTime(cc_timeval* now) {
  now->tv_sec = s_steppedMicroseconds / 1000000;
  now->tv_usec = s_steppedMicroseconds % 1000000;
}

}  // namespace

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

void RunLoop::setPacing(Pacing pacing, double refreshRate) {
  m_pacing = pacing;
  m_refreshRate = refreshRate > 0 ? refreshRate : 60.0;
}

void RunLoop::addDisplayLink(DisplayLink* link) {
  if (std::find(m_links.begin(), m_links.end(), link) == m_links.end()) m_links.push_back(link);
}

void RunLoop::removeDisplayLink(DisplayLink* link) {
  m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void RunLoop::refreshLinks() {
  // A link's target may add or invalidate links (the director reprograms its
  // display link): refresh the links present at the start that are still
  // present when their turn comes.
  // The copy reuses one buffer, so a steady refresh allocates nothing.
  m_refreshing.assign(m_links.begin(), m_links.end());
  for (DisplayLink* link : m_refreshing) {
    if (std::find(m_links.begin(), m_links.end(), link) != m_links.end()) link->refresh();
  }
}

long RunLoop::run(long maxRefreshes) {
  using Clock = std::chrono::steady_clock;
  const bool stepped = m_pacing == Pacing::FixedStep;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / m_refreshRate));
  int64_t startMicroseconds = 0;
  if (stepped) {
    cc_timeval start;
    ccGetTimeOfDay(&start, nullptr);
    startMicroseconds = start.tv_sec * 1000000 + start.tv_usec;
    s_steppedMicroseconds = startMicroseconds;
    ccSetTimeSource(steppedTime);
  }

  m_stopped = false;
  m_refreshes = 0;
  auto deadline = Clock::now();
  while (!m_stopped && (maxRefreshes < 0 || m_refreshes < maxRefreshes)) {
    if (stepped) {
      // Rounded from the start, so n refreshes always span n / rate seconds.
      s_steppedMicroseconds = startMicroseconds + std::llround((m_refreshes + 1) * 1e6 / m_refreshRate);
    } else {
      deadline += period;
      const auto now = Clock::now();
      if (deadline > now) {
        std::this_thread::sleep_until(deadline);
      } else if (now - deadline > 4 * period) {
        deadline = now;  // a long stall: do not run the missed refreshes back to back
      }
    }
    if (m_eventSource) m_eventSource();
    WebPageWindow::pumpEvents();
    if (m_stopped) break;
    refreshLinks();
    ++m_refreshes;
    if (m_observer) m_observer(m_refreshes);
  }

  if (stepped) ccSetTimeSource(nullptr);
  return m_refreshes;
}

}  // namespace gx
