#pragma once

#include <gtest/gtest.h>

namespace gx::test {

/// Fixture for tests that run engine objects headless: the shared director
/// (with its scheduler and first autorelease pool) exists during the test;
/// TearDown returns the process to its clean start (see CleanStart.h): the
/// script-engine manager purged (deleting an installed test engine), the
/// director purged, which drains the pool, caches emptied.
class EngineTest : public ::testing::Test {
 protected:
  /// Drains the autorelease pool, as the end of a frame does.
  static void drainPool();

  void SetUp() override;
  void TearDown() override;
};

}  // namespace gx::test
