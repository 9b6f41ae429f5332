#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KavelOpenSDK/Classes/APIManager/KVAPIManager.h"
#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "engine/core/CCPoolManager.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/Pasteboard.h"
#include "support/TemporaryFolder.h"

namespace gx::test {

/// Fixture for the messenger SDK: default settings, an unregistered manager
/// on an in-memory board, an empty main-thread queue, Caches (and so the
/// report file) in a temporary folder; afterwards the autorelease pool is
/// drained.
class KavelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KVSDKSettings::shared() = KVSDKSettings();
    KVAPIManager::sharedManager()->reset();
    board = std::make_shared<MemoryPasteboard>();
    KVAPIManager::sharedManager()->setBoard(board);
    MainThreadQueue::sharedQueue()->clear();
    DeviceFolders::setCachesDirectory(caches.path());
  }
  void TearDown() override {
    DeviceFolders::setCachesDirectory("");
    MainThreadQueue::sharedQueue()->clear();
    KVAPIManager::sharedManager()->reset();
    KVSDKSettings::shared() = KVSDKSettings();
    CCPoolManager::purgePoolManager();
  }
  /// Runs the main-thread tasks of a few frames.
  static void pumpFrames(int frames = 4) {
    for (int i = 0; i < frames; ++i) MainThreadQueue::sharedQueue()->runPending();
  }

  std::shared_ptr<MemoryPasteboard> board;
  TemporaryFolder caches;
};

}  // namespace gx::test
