// The audio engine on whatever output opens by itself: OpenAL's null output
// in the ordinary run, and the silent loopback stand-in when no driver at all
// opens (the test registered as audio_tests_no_device). Either way sounds
// advance in real time and end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/OpenALAudioEngine.h"
#include "engine/platform/linux/OpenALDevice.h"
#include "support/SoundFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

TEST(SystemOutputTest, MusicEndsAfterItsLength) {
  test::TemporaryFolder folder;
  const std::string tone = folder / "tone.wav";
  ASSERT_TRUE(test::writeTone(tone, "wav", 0.1, 440.0));
  OpenALAudioEngine engine;
  EXPECT_TRUE(engine.willPlayBackgroundMusic());
  engine.playBackgroundMusic(tone.c_str(), false);
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  // A tenth of a second of sound: waits up to 50 times as long for it to end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (engine.isBackgroundMusicPlaying() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  engine.end();
  EXPECT_FALSE(OpenALDevice::isOpen());
}

}  // namespace
}  // namespace gx
