/*
 * Connects the platform's location provider to the finder. The constructor makes a provider and
 * becomes its delegate, start asks for updates, and the first update or error comes back through
 * the delegate calls and ends in stop. Releasing the shared controller is what allows another fix,
 * since the next one gets a fresh provider and link.
 */
#include "Classes/devices/LocationController.h"

#include <mutex>

#include "Classes/devices/LBSFinder.h"
#include "engine/platform/linux/SystemDiagnostics.h"

namespace gx {

namespace {
std::mutex g_creation;
LocationController* g_shared = nullptr;
}  // namespace

LocationController* LocationController::sharedInstance() {
  std::lock_guard<std::mutex> lock(g_creation);
  if (g_shared == nullptr) g_shared = new LocationController();
  return g_shared;
}

void LocationController::releaseSharedInstance() {
  std::lock_guard<std::mutex> lock(g_creation);
  delete g_shared;
  g_shared = nullptr;
}

LocationController::LocationController() : m_provider(LocationProvider::create()) { m_provider->setDelegate(this); }

// Unlinks first, so the provider holds no pointer to a controller that is being destroyed.
LocationController::~LocationController() { m_provider->setDelegate(nullptr); }

void LocationController::start() { m_provider->startUpdatingLocation(); }

void LocationController::stop() {
  m_provider->stopUpdatingLocation();
  m_provider->setDelegate(nullptr);
}

void LocationController::locationDidUpdate(const LocationFix& fix) {
  LBSFinder* finder = LBSFinder::sharedLBSFinder();
  finder->setLongitude(fix.longitude);
  finder->setLatitude(fix.latitude);
  finder->setHasFix(true);
  stop();
}

// The finder is not touched, so an earlier fix stays readable and a first failure leaves HasFix
// false.
void LocationController::locationDidFail(int /*code*/, const std::string& /*reason*/) { stop(); }

double LocationController::availableMemory() { return SystemDiagnostics::freeMemoryMiB(); }

double LocationController::usedMemory() { return SystemDiagnostics::residentMemoryMiB(); }

uint32_t LocationController::getSysInfo(unsigned selector) {
  return SystemDiagnostics::systemValue(static_cast<int>(selector));
}

}  // namespace gx
