#pragma once

#include <gtest/gtest.h>

namespace gx::test {

/// Fixture for tests that run engine objects headless: the shared director
/// (with its scheduler and first autorelease pool) exists during the test;
/// afterwards the director is destroyed, which drains the pool, and the
/// script-engine manager is purged (deleting an installed test engine).
class EngineTest : public ::testing::Test {
 protected:
  /// Drains the autorelease pool, as the end of a frame does.
  static void drainPool();

  void SetUp() override;
  void TearDown() override;
};

}  // namespace gx::test
