/*
 * Answers location requests without a receiver. A start only marks the provider as updating and
 * posts a task. When the task runs it takes the front of the queue that all providers share, or
 * builds an answer from the device settings, and hands the delegate either a fix or an error.
 */
#include "engine/platform/linux/SettingsLocationProvider.h"

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/MainThreadQueue.h"

namespace gx {

namespace {
std::deque<SettingsLocationProvider::Answer>& fed() {
  static std::deque<SettingsLocationProvider::Answer> answers;
  return answers;
}
}  // namespace

std::unique_ptr<LocationProvider> LocationProvider::create() { return std::make_unique<SettingsLocationProvider>(); }

void SettingsLocationProvider::feed(const Answer& answer) { fed().push_back(answer); }

void SettingsLocationProvider::clearFed() { fed().clear(); }

void SettingsLocationProvider::startUpdatingLocation() {
  m_updating = true;
  // The token dies with the provider, so a task that runs after the provider is gone finds it
  // expired and never touches `this`.
  std::weak_ptr<int> alive = m_alive;
  MainThreadQueue::sharedQueue()->post([this, alive] {
    if (!alive.expired()) answer();
  });
}

void SettingsLocationProvider::answer() {
  // Without a delegate the answer reaches nobody and is not used up.
  if (!m_updating || m_delegate == nullptr) return;
  Answer next;
  if (!fed().empty()) {
    next = fed().front();
    // Removed before the delegate is called, so one fed answer serves one start.
    fed().pop_front();
  } else {
    const DeviceServiceSettings& settings = DeviceServiceSettings::shared();
    // Both halves are needed: a latitude without a longitude ends as denied.
    if (settings.latitude && settings.longitude) {
      next.fix = LocationFix{*settings.latitude, *settings.longitude};
    } else {
      next.code = kErrorDenied;
      next.reason = "denied";
    }
  }
  if (next.code != 0) {
    CCLog("location: error %d (%s)", next.code, next.reason.c_str());
    m_delegate->locationDidFail(next.code, next.reason);
  } else {
    CCLog("location: fix at %.6f, %.6f", next.fix.latitude, next.fix.longitude);
    m_delegate->locationDidUpdate(next.fix);
  }
}

}  // namespace gx
