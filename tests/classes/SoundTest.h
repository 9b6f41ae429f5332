#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingEventKit.h"
#include "support/TemporaryFolder.h"

namespace gx::test {

/// The event sound layer on the recording kit, over a temporary folder that
/// is the only search path. Projects are written by writeProject; sound
/// files by writeSound. Afterwards the layer is released and discarded.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes "<project>.fev" with the lines given, and for every line
  /// "<event> = <file>" a small file of that name (unless noSounds).
  void writeProject(const std::string& project, const std::vector<std::string>& lines, bool noSounds = false);
  /// The calls recorded since the last take, then forgets them.
  std::vector<std::string> takeCalls();

  TemporaryFolder folder;
  RecordingEventKit kit;
};

}  // namespace gx::test
