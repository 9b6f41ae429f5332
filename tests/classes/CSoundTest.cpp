// CSound natively: the application's background and foreground steps, and a
// layer that was released or never got an event system.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/sound/AppAudio.h"
#include "Classes/sound/CSound.h"
#include "Classes/sound/FMODEventCache.h"
#include "Classes/sound/FMODEventPlayer.h"
#include "SoundTest.h"
#include "engine/audio/PlatformAudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "support/RecordingAudioEngine.h"

namespace gx {
namespace {

// Runs the sound layer against the recording kit, which stands in for the event system and logs
// the calls it gets. A test plays through the shared CSound or the application's audio steps, then
// checks the answers (0 for done, 1 for refused), the kit's event and category state, or the call
// log. Taking the log also empties it, so tests take it once beforehand to drop setup calls and
// again to see only what the step under test did.
class CSoundTest : public test::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    writeProject("m", {"theme = theme.wav loop", "click = click.wav"});
  }

  bool called(const std::vector<std::string>& calls, const std::string& prefix) {
    // rfind from position 0 can match only at the start, so "stop theme" finds a call whatever
    // text follows it.
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  }
};

TEST_F(CSoundTest, BackgroundPausesAtOnceAndForegroundResumesAtTheNextUpdate) {
  CSound* sound = CSound::sharedSound();
  ASSERT_EQ(sound->playMusic(1, "theme", "m", 100, 1, 1), 0);
  test::RecordingEventKit::EventState* theme = kit.find("m.fev", "theme");
  ASSERT_NE(theme, nullptr);

  pauseSoundForBackground();
  EXPECT_TRUE(kit.categoryPaused);
  EXPECT_TRUE(theme->paused);
  // The pause leaves the category's volume alone, so a resume has no level to restore.
  EXPECT_EQ(kit.categoryVolume, 1.0f);

  resumeSoundForForeground();
  // Still paused: the resume only asks for it, and the next update carries it out.
  EXPECT_TRUE(kit.categoryPaused);
  EXPECT_EQ(sound->update(1.0f, 2.0f, 3.0f), 0);
  EXPECT_FALSE(kit.categoryPaused);
  EXPECT_FALSE(theme->paused);
  EXPECT_EQ(kit.listener.y, 2.0f);
}

TEST_F(CSoundTest, AStopGoesToThePlayerThatLastPlayedTheKey) {
  CSound* sound = CSound::sharedSound();
  // A play refused with 1 loads no event and records no key, which is why the stop of key 1 below
  // also answers 1.
  EXPECT_EQ(sound->playMusic(2, "theme", "m", 100, 1, 1), 1);
  EXPECT_EQ(kit.find("m.fev", "theme"), nullptr);
  EXPECT_EQ(sound->stopMusic(1), 1);
  sound->playMusic(1, "theme", "m", 100, 1, 1);
  EXPECT_EQ(sound->stopMusic(1), 0);
  EXPECT_EQ(kit.find("m.fev", "theme")->stops, 1);
  // The first stop used up the key, so a second one finds nothing to stop.
  EXPECT_EQ(sound->stopMusic(1), 1);
  sound->playSound(1, "click", "m", 100, 0, 2);
  EXPECT_EQ(sound->stopMusic(0), 0);  // key 0 is recorded; its player stops nothing
}

TEST_F(CSoundTest, AfterReleaseNothingPlaysAndNothingCrashes) {
  CSound* sound = CSound::sharedSound();
  sound->playMusic(1, "theme", "m", 100, 1, 1);
  sound->release();
  // Drops the calls made by the play and the release, so the final check covers only what comes
  // after them.
  takeCalls();
  EXPECT_EQ(sound->player(1), nullptr);
  EXPECT_EQ(sound->playMusic(1, "theme", "m", 100, 1, 1), 1);
  EXPECT_EQ(sound->playSound(1, "click", "m", 100, 0, 2), 1);
  EXPECT_EQ(sound->play3DMusic(1, "theme", "m", 1, 2, 3, 100, 1, 1), 1);
  EXPECT_EQ(sound->stopMusic(1), 1);
  sound->musicSwitch(0);
  sound->setVolume(10, 1);
  sound->pauseAll(true);
  EXPECT_NE(sound->update(0, 0, 0), 0);
  sound->set3DAttributes("theme", "m", 1, 2, 3);
  pauseSoundForBackground();
  resumeSoundForForeground();
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(CSoundTest, WithoutAnEventSystemEverythingIsSilentAndNothingCrashes) {
  for (const char* failure : {"create", "getSystemObject"}) {
    SCOPED_TRACE(failure);
    // Armed before the shared sound is fetched, so that the making of the event system meets the
    // failure.
    kit.failNext(failure);
    CSound* sound = CSound::sharedSound();
    takeCalls();
    EXPECT_EQ(sound->playMusic(1, "theme", "m", 100, 1, 1), 0);  // plays answer 0 even so
    sound->pauseAll(true);
    EXPECT_NE(sound->update(0, 0, 0), 0);
    sound->set3DAttributes("theme", "m", 1, 2, 3);
    const std::vector<std::string> calls = takeCalls();
    EXPECT_FALSE(called(calls, "start"));
    EXPECT_FALSE(called(calls, "listener"));
    sound->release();
    // Both shared objects go, the sound layer first, so the next round builds them anew and meets
    // its own failure.
    CSound::purgeSharedSound();
    FMODEventCache::purgeSharedCache();
  }
}

TEST_F(CSoundTest, EndAudioEndsTheSimpleAudioEngine) {
  auto engine = std::make_unique<test::RecordingAudioEngine>();
  // install takes ownership, so this plain pointer is good only until another engine is installed.
  test::RecordingAudioEngine* recording = engine.get();
  PlatformAudioEngine::install(std::move(engine));
  SimpleAudioEngine::sharedEngine()->playBackgroundMusic("theme.wav");
  endAudio();
  EXPECT_EQ(recording->ends, 1);
  EXPECT_EQ(recording->music, test::RecordingAudioEngine::Music::None);
  PlatformAudioEngine::install(nullptr);
}

// The event system holds the sound device, so the exit releases it; a game
// that never made one gets none made at exit.
TEST_F(CSoundTest, EndAudioReleasesTheEventSystemOnlyWhenOneWasMade) {
  PlatformAudioEngine::install(std::make_unique<test::RecordingAudioEngine>());
  endAudio();
  EXPECT_TRUE(takeCalls().empty());
  // The exit itself must not have made a cache just to release it.
  EXPECT_FALSE(FMODEventCache::hasSharedCache());

  CSound::sharedSound()->playMusic(1, "theme", "m", 100, 1, 1);
  // Empties the log of the play's calls, leaving the stop and releases below to endAudio alone.
  takeCalls();
  endAudio();
  const std::vector<std::string> calls = takeCalls();
  EXPECT_TRUE(called(calls, "stop theme")) << ::testing::PrintToString(calls);
  EXPECT_TRUE(called(calls, "release eventSystem")) << ::testing::PrintToString(calls);
  EXPECT_TRUE(called(calls, "release lowLevelSystem")) << ::testing::PrintToString(calls);
  PlatformAudioEngine::install(nullptr);
}

}  // namespace
}  // namespace gx
