// The OpenAL event kit under the event player, on a loopback device that the
// test renders itself: a cross-fade between two looping tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Classes/sound/CSound.h"
#include "Classes/sound/FMODEventCache.h"
#include "engine/core/CCFileUtils.h"
#include "engine/platform/linux/OpenALDevice.h"
#include "engine/platform/linux/OpenALEventKit.h"
#include "support/SoundFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using eventaudio::Event;
using eventaudio::OpenALEventKit;

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;  // one update at 60 frames a second

// The largest absolute sample of the next frames of output (full scale 1).
float peak(int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  EXPECT_TRUE(OpenALDevice::renderSamples(out.data(), frames));
  float largest = 0.0f;
  for (float s : out) largest = std::max(largest, std::fabs(s));
  return largest;
}

class OpenALEventKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenALDevice::useLoopback(kRate);
    eventaudio::EventAudioKit::use(&kit);
    CCFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
  }
  void TearDown() override {
    CSound::sharedSound()->release();
    CSound::purgeSharedSound();
    FMODEventCache::purgeSharedCache();
    eventaudio::EventAudioKit::use(nullptr);
    CCFileUtils::purgeSharedFileUtils();
    EXPECT_FALSE(OpenALDevice::isOpen());
    OpenALDevice::useLoopback(0);
  }

  test::TemporaryFolder folder;
  OpenALEventKit kit;
};

TEST_F(OpenALEventKitTest, CrossFadeStopsTheFirstOnUpdate151WhileTheSecondPlays) {
  folder.makeFolder("music");
  ASSERT_TRUE(test::writeTone(folder / "music/first.wav", "wav", 0.5, 440.0, kRate));
  ASSERT_TRUE(test::writeTone(folder / "music/second.wav", "wav", 0.5, 660.0, kRate));
  folder.write("cross.fev", "# two looping tones\nFirst = music\\first.wav loop\nSecond = music/second.wav loop\n");
  CSound* sound = CSound::sharedSound();
  ASSERT_EQ(sound->playMusic(1, "first", "cross", 100, 1, 1), 0);
  Event* first = FMODEventCache::sharedCache()->getEvent("first", "cross");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(OpenALEventKit::isPlaying(first));
  // A tone at half of full scale, centred: each channel carries at least half.
  EXPECT_GT(peak(kFrameSamples), 0.25f);

  sound->playMusic(1, "second", "cross", 100, 1, 1);
  Event* second = FMODEventCache::sharedCache()->getEvent("second", "cross");
  ASSERT_NE(second, nullptr);
  int stoppedOn = 0;
  for (int update = 1; update <= 160; ++update) {
    sound->update(0, 0, 0);
    if (stoppedOn == 0 && !OpenALEventKit::isPlaying(first)) stoppedOn = update;
    EXPECT_TRUE(OpenALEventKit::isPlaying(second)) << "update " << update;
    // The second plays at full volume all along: never below its own peak
    // for long enough to fill a frame.
    ASSERT_GT(peak(kFrameSamples), 0.25f) << "update " << update;
  }
  EXPECT_EQ(stoppedOn, 151);
}

TEST_F(OpenALEventKitTest, EventsOfEveryFormatFollowTheirVolumeAndTheMasterCategory) {
  for (const char* format : {"wav", "ogg", "flac"}) {
    ASSERT_TRUE(test::writeTone(folder / (std::string("tone.") + format), format, 0.5, 440.0, kRate));
  }
  folder.write("formats.fev", "wav = tone.wav loop\nogg = tone.ogg loop\nflac = tone.flac loop\n");
  FMODEventCache* cache = FMODEventCache::sharedCache();
  eventaudio::EventCategory* master = nullptr;
  ASSERT_EQ(cache->eventSystem()->getCategory("master", &master), 0);
  for (const char* format : {"wav", "ogg", "flac"}) {
    SCOPED_TRACE(format);
    Event* event = cache->getEvent(format, "formats");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->setVolume(2.0f), 0);
    float volume = 0.0f;
    EXPECT_EQ(event->getVolume(&volume), 0);
    EXPECT_EQ(volume, 2.0f);  // kept as set, above 1 too
    EXPECT_EQ(event->setVolume(1.0f), 0);
    EXPECT_EQ(event->start(), 0);
    EXPECT_GT(peak(1024), 0.25f);  // as in the cross-fade

    EXPECT_EQ(master->setVolume(0.0f), 0);
    peak(512);  // the gain ramps down within a block
    EXPECT_EQ(peak(1024), 0.0f);
    EXPECT_EQ(master->setVolume(1.0f), 0);
    EXPECT_EQ(event->set3DPosition(eventaudio::Vector3{1.0e6f, 0.0f, 0.0f}, eventaudio::Vector3{}), 0);
    peak(512);
    EXPECT_GT(peak(1024), 0.25f);  // far away yet heard: no distance attenuation

    EXPECT_EQ(master->setPaused(true), 0);
    bool paused = false;
    EXPECT_EQ(event->getPaused(&paused), 0);
    EXPECT_TRUE(paused);
    EXPECT_FALSE(OpenALEventKit::isPlaying(event));
    peak(512);
    EXPECT_EQ(peak(1024), 0.0f);
    EXPECT_EQ(master->setPaused(false), 0);
    EXPECT_TRUE(OpenALEventKit::isPlaying(event));
    EXPECT_EQ(event->stop(false), 0);  // stops at once, fade or not
    EXPECT_FALSE(OpenALEventKit::isPlaying(event));
  }
}

// Each bad line of a table (an empty event name, no equals sign, no sound
// file) is logged once, when the table loads, however often its events
// play; the lines around them play.
TEST_F(OpenALEventKitTest, ABadLineIsSkippedWithOneLogLineAndTheRestOfTheTablePlays) {
  ASSERT_TRUE(test::writeTone(folder / "tone.wav", "wav", 0.5, 440.0, kRate));
  folder.write("mixed.fev", "before = tone.wav\n = tone.wav\nno equals sign\nnothing = \nafter = tone.wav loop\n");
  CSound* sound = CSound::sharedSound();
  testing::internal::CaptureStdout();
  for (int frame = 0; frame < 120; ++frame) {
    sound->playSound(1, "before", "mixed", 100, 0, 1);
    sound->playMusic(1, "after", "mixed", 100, 1, 1);
    sound->update(0, 0, 0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: event project mixed.fev: line 2 is not \"<event> = <sound file> [loop]\": skipped\n"
            "GX: event project mixed.fev: line 3 is not \"<event> = <sound file> [loop]\": skipped\n"
            "GX: event project mixed.fev: line 4 is not \"<event> = <sound file> [loop]\": skipped\n");
  FMODEventCache* cache = FMODEventCache::sharedCache();
  for (const char* name : {"before", "after"}) {
    SCOPED_TRACE(name);
    Event* event = cache->getEvent(name, "mixed");
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(OpenALEventKit::isPlaying(event));
  }
  EXPECT_EQ(cache->getEvent("", "mixed"), nullptr);
  EXPECT_EQ(cache->getEvent("nothing", "mixed"), nullptr);
  EXPECT_GT(peak(kFrameSamples), 0.25f);  // as in the cross-fade
}

TEST_F(OpenALEventKitTest, ProjectsAndSoundsThatDoNotLoadFailWithALogLine) {
  folder.write("p.fev", "missing = none.wav\nnoise = noise.wav\n");
  folder.write("noise.wav", "not a sound");
  FMODEventCache* cache = FMODEventCache::sharedCache();
  struct Case {
    const char* event;
    const char* project;
    const char* log;
  };
  const Case cases[] = {
      {"x", "absent", "GX: event project absent.fev does not open\n"},
      {"missing", "p", "GX: event project p.fev: sound file none.wav of missing does not open\n"},
      {"noise", "p", "GX: event project p.fev: sound file noise.wav of noise does not decode\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    testing::internal::CaptureStdout();
    EXPECT_EQ(cache->getEvent(c.event, c.project), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
  }
}

}  // namespace
}  // namespace gx
