// The OpenAL audio engine on a loopback device: the test renders the mixed
// output itself, so what is heard is checked sample by sample.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/OpenALAudioEngine.h"
#include "engine/platform/linux/OpenALDevice.h"
#include "support/SoundFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

constexpr int kRate = 44100;
// A quarter second of 440 Hz at half of full scale.
constexpr double kToneSeconds = 0.25;
constexpr int kToneFrames = static_cast<int>(kToneSeconds * kRate);

class OpenALAudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenALDevice::useLoopback(kRate);
    ASSERT_TRUE(test::writeTone(wav, "wav", kToneSeconds, 440.0, kRate));
    ASSERT_TRUE(test::writeTone(ogg, "ogg", kToneSeconds, 440.0, kRate));
  }
  void TearDown() override {
    engine.end();
    EXPECT_FALSE(OpenALDevice::isOpen());
    OpenALDevice::useLoopback(0);
  }

  // The largest absolute sample of the next frames of output (full scale 1).
  static float peak(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    EXPECT_TRUE(OpenALDevice::renderSamples(out.data(), frames));
    float largest = 0.0f;
    for (float s : out) largest = std::max(largest, std::fabs(s));
    return largest;
  }

  static ALint state(unsigned int source) {
    ALint value = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &value);
    return value;
  }

  test::TemporaryFolder folder;
  std::string wav = folder / "tone.wav";
  std::string ogg = folder / "tone.ogg";
  OpenALAudioEngine engine;
};

// Whatever its pan law, the mixer gives each of two channels at least half
// of a mono source in the middle, so the tone's peak of 0.5 comes out at 0.25
// or more; a block of 1024 frames holds ten periods, so it reaches its peak.
constexpr float kHeard = 0.25f;
// The mixer ramps a stopped or paused source down within a few samples: one
// flushing block, then nothing at all.
constexpr int kFlushFrames = 512;

TEST_F(OpenALAudioEngineTest, EffectIsHeardUntilStopped) {
  const unsigned int id = engine.playEffect(wav.c_str(), true, 1.0f, 0.0f, 1.0f);
  ASSERT_NE(id, kEffectLoadFailed);
  const unsigned int source = engine.effectSource(id);
  ASSERT_NE(source, 0u);
  EXPECT_EQ(state(source), AL_PLAYING);
  EXPECT_GT(peak(1024), kHeard);
  engine.stopEffect(id);
  EXPECT_EQ(state(source), AL_STOPPED);
  peak(kFlushFrames);
  EXPECT_EQ(peak(4096), 0.0f);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenALAudioEngineTest, MusicPlaysPausesResumesAndEndsAfterItsLength) {
  engine.playBackgroundMusic(wav.c_str(), false);
  const unsigned int source = engine.musicSource();
  EXPECT_EQ(state(source), AL_PLAYING);
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  EXPECT_GT(peak(1024), kHeard);

  engine.pauseBackgroundMusic();
  EXPECT_EQ(state(source), AL_PAUSED);
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  peak(kFlushFrames);
  EXPECT_EQ(peak(4096), 0.0f);

  engine.resumeBackgroundMusic();
  EXPECT_EQ(state(source), AL_PLAYING);
  EXPECT_GT(peak(1024), kHeard);
  // 1024 frames were heard before the pause and 1024 after: the rest of the
  // tone and one block more end it.
  peak(kToneFrames - 2048 + 1024);
  EXPECT_EQ(state(source), AL_STOPPED);
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  EXPECT_EQ(peak(1024), 0.0f);
}

TEST_F(OpenALAudioEngineTest, RewindRestartsAndAnotherFileReplacesTheTrack) {
  engine.playBackgroundMusic(wav.c_str(), false);
  peak(kToneFrames + 1024);
  EXPECT_EQ(state(engine.musicSource()), AL_STOPPED);
  engine.rewindBackgroundMusic();
  EXPECT_EQ(state(engine.musicSource()), AL_PLAYING);
  EXPECT_GT(peak(1024), kHeard);
  engine.playBackgroundMusic(ogg.c_str(), true);  // Vorbis decodes too
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  peak(1024);
  EXPECT_GT(peak(1024), kHeard);
}

TEST_F(OpenALAudioEngineTest, UnloadDropsTheBufferAndItsIdStopsNothing) {
  const size_t before = engine.loadedEffectCount();
  engine.preloadEffect(wav.c_str());
  EXPECT_EQ(engine.loadedEffectCount(), before + 1);
  const unsigned int id = engine.playEffect(wav.c_str(), true, 1.0f, 0.0f, 1.0f);
  engine.unloadEffect(wav.c_str());
  EXPECT_EQ(engine.loadedEffectCount(), before);
  EXPECT_EQ(engine.effectSource(id), 0u);
  engine.stopEffect(id);
  engine.stopEffect(12345);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  peak(kFlushFrames);
  EXPECT_EQ(peak(1024), 0.0f);
}

TEST_F(OpenALAudioEngineTest, UnreadableFileFailsWithOneLogLineSayingWhy) {
  testing::internal::CaptureStdout();
  engine.willPlayBackgroundMusic();  // opens the device (its own log line)
  testing::internal::GetCapturedStdout();
  // A sparse terabyte takes no disk, and reading it whole would take all
  // memory: it is refused on its size before any byte is read.
  const std::string huge = folder.write("huge.wav", "");
  ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 40), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {folder / "none.wav", "No such file or directory"},
      {folder.makeFolder("folder.wav"), "not a regular file"},
      {huge, "1099511627776 bytes, over the 134217728 this kind of file can use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    testing::internal::CaptureStdout();
    EXPECT_EQ(engine.playEffect(c.path.c_str(), false, 1.0f, 0.0f, 1.0f), kEffectLoadFailed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: audio: cannot read " + c.path + ": " + c.reason + "\n");
    engine.playBackgroundMusic(c.path.c_str(), true);
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  }
}

}  // namespace
}  // namespace gx
