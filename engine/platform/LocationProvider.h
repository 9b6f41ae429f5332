#pragma once

#include <memory>
#include <string>

namespace gx {

/// A position in degrees.
struct LocationFix {
  double latitude = 0;
  double longitude = 0;
};

/// The receiver of a location provider's answers.
class LocationProviderDelegate {
 public:
  virtual ~LocationProviderDelegate() = default;
  virtual void locationDidUpdate(const LocationFix& fix) = 0;
  /// `code` 1 is "denied": the player or the system refused the location.
  virtual void locationDidFail(int code, const std::string& reason) = 0;
};

/// The device's location service, one per location manager. Answers arrive
/// on the main thread, after `startUpdatingLocation` returns. Main thread
/// only.
class LocationProvider {
 public:
  static constexpr int kErrorDenied = 1;

  /// A new provider of this platform.
  static std::unique_ptr<LocationProvider> create();

  virtual ~LocationProvider() = default;
  /// Not owned; null for none (then answers are dropped).
  virtual void setDelegate(LocationProviderDelegate* delegate) = 0;
  virtual LocationProviderDelegate* delegate() const = 0;
  virtual void startUpdatingLocation() = 0;
  virtual void stopUpdatingLocation() = 0;
};

}  // namespace gx
