#pragma once

#include <cstdint>
#include <string>

#include "support/EngineTest.h"
#include "support/TemporaryFolder.h"

namespace gx::test {

/// Fixture for the device services: Documents, Caches and the bundle in a
/// fresh folder, default device settings, every service and stand-in as in
/// a fresh process, an empty main-thread queue and a wall clock that moves
/// only when the test says so (`now`, in milliseconds).
class DeviceServicesTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// One frame's main-thread tasks.
  static void runFrame();
  /// Moves the wall clock.
  void advance(int64_t milliseconds) { now += milliseconds; }

  TemporaryFolder folder;
  int64_t now = 1700000000000;
};

}  // namespace gx::test
