// The simple audio engine from script: on the recording platform engine
// (calls and state read back) and once on OpenAL's null output.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/CCFileUtils.h"
#include "support/RecordingAudioEngine.h"
#include "support/SoundFixtures.h"
#include "support/TemporaryFolder.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

// Runs scripts against two short tones written to a temporary folder. The audio engine is shared
// by the whole process, so a test that wants the recorder installs it before its script first asks
// for sharedEngine.
class AudioScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(writeTone(m_folder / "music.wav", "wav", 0.2, 440.0));
    ASSERT_TRUE(writeTone(m_folder / "hit.wav", "wav", 0.2, 880.0));
    // With the folder as the only search path, the bare name 'music.wav' in a script resolves to
    // the full path that the recorder is checked against.
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path() + "/"});
  }
  void TearDown() override {
    // The engine ends while its platform engine is still installed, and only then is that one
    // cleared, so a recorder does not carry over into the next test.
    SimpleAudioEngine::end();
    PlatformAudioEngine::install(nullptr);
    CCFileUtils::purgeSharedFileUtils();
  }

  TemporaryFolder m_folder;
};

TEST_F(AudioScriptTest, CallsReachTheRecordingEngine) {
  auto owned = std::make_unique<RecordingAudioEngine>();
  // Ownership moves to the audio engine in the next statement; this plain pointer is kept to read
  // the recorder's state.
  RecordingAudioEngine* recording = owned.get();
  PlatformAudioEngine::install(std::move(owned));
  ScriptTestState state;
  const std::string music = m_folder / "music.wav";

  ASSERT_EQ(state.run("audio = SimpleAudioEngine:sharedEngine() audio:playBackgroundMusic('music.wav')"), "");
  EXPECT_FALSE(recording->musicLoops) << "a missing loop flag plays once";
  EXPECT_EQ(recording->musicPath, music);
  ASSERT_EQ(state.run("audio:playBackgroundMusic('music.wav', true)"), "");
  EXPECT_TRUE(recording->musicLoops);
  ASSERT_EQ(state.run("audio:stopBackgroundMusic()"), "");
  EXPECT_EQ(recording->music, RecordingAudioEngine::Music::Stopped);

  // Volumes are clamped to 0 to 1: 1.5 arrives as 1, -1 as 0, and 0.25 passes unchanged.
  const struct {
    const char* set;
    float expected;
  } volumes[] = {{"1.5", 1.0f}, {"-1", 0.0f}, {"0.25", 0.25f}};
  for (const auto& volume : volumes) {
    ASSERT_EQ(state.run(std::string("audio:setBackgroundMusicVolume(") + volume.set + ") audio:setEffectsVolume(" +
                        volume.set + ") assert(audio:getBackgroundMusicVolume() == audio:getEffectsVolume())"),
              "");
    EXPECT_FLOAT_EQ(recording->musicVolume, volume.expected) << volume.set;
  }

  ASSERT_EQ(state.run("id = audio:playEffect('hit.wav')"), "");
  ASSERT_EQ(recording->liveSoundIds.size(), 1u);
  ASSERT_EQ(state.run("assert(type(id) == 'number' and id > 0) audio:stopEffect(id)"), "");
  EXPECT_TRUE(recording->liveSoundIds.empty()) << "the id answered stops its effect";
  // The receiver before the colon counts as argument #1, so a nil path is reported as argument #2.
  EXPECT_EQ(state.run("audio:playEffect(nil)"),
            "error in function 'playEffect'.\n     argument #2 is 'nil'; 'value' expected.\n");
  // Calling on the class table instead of the engine value makes the receiver itself the wrong
  // argument.
  EXPECT_EQ(state.run("SimpleAudioEngine:playEffect('hit.wav')"),
            "error in function 'playEffect'.\n     argument #1 is 'class SimpleAudioEngine'; 'SimpleAudioEngine' expected.\n");
  EXPECT_EQ(state.run("assert(SimpleAudioEngine:sharedEngine() == audio)"), "") << "one value for the engine";
}

// No recorder is installed here, so the calls run through the real playback path, and the script's
// own asserts are the check: any failure comes back as text instead of an empty string.
TEST_F(AudioScriptTest, PlaysOnTheNullOutput) {
  ScriptTestState state;
  EXPECT_EQ(state.run("local audio = SimpleAudioEngine:sharedEngine()\n"
                      "audio:preloadEffect('hit.wav')\n"
                      "local id = audio:playEffect('hit.wav', true)\n"
                      "assert(id > 0)\n"
                      "audio:stopEffect(id)\n"
                      "audio:unloadEffect('hit.wav')\n"
                      "audio:playBackgroundMusic('music.wav', true)\n"
                      "assert(audio:isBackgroundMusicPlaying())\n"
                      "audio:pauseBackgroundMusic()\n"
                      "audio:resumeBackgroundMusic()\n"
                      "audio:rewindBackgroundMusic()\n"
                      "audio:stopBackgroundMusic(true)\n"
                      "assert(not audio:isBackgroundMusicPlaying())\n"),
            "");
}

}  // namespace
}  // namespace gx::test
