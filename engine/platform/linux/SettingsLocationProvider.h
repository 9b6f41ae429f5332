#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/platform/LocationProvider.h"

namespace gx {

/// Location on Linux, where there is no receiver: on the next frame after a
/// start (through the main-thread queue), a provider that is still updating
/// and has a delegate answers once, with the next scripted answer when tests fed one,
/// otherwise with the fix of the device settings, or a "denied" error when
/// the settings hold none. Logs what the device would have reported.
class SettingsLocationProvider : public LocationProvider {
 public:
  /// One answer of the scripted queue: a fix, or an error when `code` is
  /// not 0.
  struct Answer {
    LocationFix fix;
    int code = 0;
    std::string reason;
  };

  SettingsLocationProvider() = default;
  ~SettingsLocationProvider() override = default;

  void setDelegate(LocationProviderDelegate* delegate) override { m_delegate = delegate; }
  LocationProviderDelegate* delegate() const override { return m_delegate; }
  void startUpdatingLocation() override;
  void stopUpdatingLocation() override { m_updating = false; }

  /// Test driver: answers given before the settings, in order, by any provider.
  static void feed(const Answer& answer);
  static void clearFed();

 private:
  void answer();

  LocationProviderDelegate* m_delegate = nullptr;
  bool m_updating = false;
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace gx
