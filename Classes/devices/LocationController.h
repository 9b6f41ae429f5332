#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/LocationProvider.h"

namespace gx {

/// Owns the location service for the finder: one fix per controller. The
/// first update stores its longitude, then its latitude into the finder and
/// stops the service, which also drops the delegate link, so a later start
/// of the same controller brings no new fix. An error only stops it.
class LocationController : public LocationProviderDelegate {
 public:
  /// Made on first use (under a lock) with a new provider that has this
  /// controller as its delegate.
  static LocationController* sharedInstance();
  /// Deletes the shared controller, if any.
  static void releaseSharedInstance();

  ~LocationController() override;
  void start();
  /// Stops the service and clears its delegate.
  void stop();

  void locationDidUpdate(const LocationFix& fix) override;
  void locationDidFail(int code, const std::string& reason) override;

  /// Free memory in MiB; 2147483647 when unknown.
  static double availableMemory();
  /// The process's resident size in MiB; 2147483647 when unknown.
  static double usedMemory();
  /// The system value of that selector (sysconf); 0 on failure.
  static uint32_t getSysInfo(unsigned selector);
  /// No current location is ever set, so its speed never reads as unknown.
  bool locationKnown() const { return true; }

 private:
  LocationController();
  std::unique_ptr<LocationProvider> m_provider;
};

}  // namespace gx
