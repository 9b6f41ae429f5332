#pragma once

#include <gtest/gtest.h>

#include "engine/core/CCObject.h"
#include "engine/core/CCPoolManager.h"

namespace gx {
namespace test {

/// An object that counts its destructions in a counter the test owns.
class TrackedObject : public CCObject {
 public:
  explicit TrackedObject(int* destroyed) : m_destroyed(destroyed) {}
  ~TrackedObject() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

/// Drains and destroys the process-wide pool manager after each test, so
/// every test starts without pools and leaves nothing behind.
class PoolTest : public testing::Test {
 protected:
  void TearDown() override { CCPoolManager::purgePoolManager(); }
};

}  // namespace test
}  // namespace gx
