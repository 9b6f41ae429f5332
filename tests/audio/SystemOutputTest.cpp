// The audio engine on whatever output opens by itself: OpenAL's null output
// in the ordinary run, and the silent loopback stand-in when no driver at all
// opens (the test registered as audio_tests_no_device). Either way sounds
// advance in real time and end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/OpenALAudioEngine.h"
#include "engine/platform/linux/OpenALDevice.h"
#include "support/NoRoomForThreads.h"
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

// Where no driver opens, the silent loopback needs a thread of ours to move
// sounds on. Under an address-space limit that thread gets no stack: the
// output then says it cannot play and the game goes on without sound; once
// threads start again, it opens.
TEST(SystemOutputTest, ALoopbackWhosePumpCannotStartIsNoOutput) {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  if (drivers == nullptr || std::string(drivers) != "none") GTEST_SKIP() << "for the run where no driver opens";
  const test::ChildOutcome outcome = test::runWithoutRoomForThreads([] {
    const bool opened = OpenALDevice::acquire();
    std::printf("opened without room: %d, open: %d\n", opened, OpenALDevice::isOpen());
    test::makeRoomForThreads();
    const bool reopened = OpenALDevice::acquire();
    std::printf("opened with room: %d\n", reopened);
    if (reopened) OpenALDevice::release();
    return 0;
  });
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_NE(outcome.output.find("GX: audio output: cannot start the thread that runs the silent loopback device "
                                "(Resource temporarily unavailable)\n"
                                "GX: audio output: OpenAL opens no device; no sound\n"
                                "opened without room: 0, open: 0\n"),
            std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("opened with room: 1\n"), std::string::npos) << outcome.output;
}

}  // namespace
}  // namespace gx
