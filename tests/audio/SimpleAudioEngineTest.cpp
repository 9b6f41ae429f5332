// The simple audio engine facade on the recording platform engine: each call
// sequence reaches the platform as the calls and state listed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <typeinfo>
#include <string>
#include <vector>

#include "support/RecordingAudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/CCFileUtils.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using Music = test::RecordingAudioEngine::Music;

// Fixture that puts a recorder behind the facade and two real files on the search path. Tests call
// the facade with bare names and then read from the recorder what arrived.
class SimpleAudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto engine = std::make_unique<test::RecordingAudioEngine>();
    // Taken before the move below, which leaves the local pointer without the engine; from then on
    // this is the test's only handle on the installed recorder.
    recording = engine.get();
    PlatformAudioEngine::install(std::move(engine));
    folder.write("a.wav", "sound");
    folder.write("b.wav", "sound");
    // With this folder on the search path, the bare name "a.wav" reaches the platform as the full
    // path kept in a.
    CCFileUtils::sharedFileUtils()->setSearchPaths({folder.path() + "/"});
    a = folder / "a.wav";
    b = folder / "b.wav";
  }
  void TearDown() override {
    // Ends the facade while the recorder is still installed, because end() also calls the platform
    // engine.
    SimpleAudioEngine::end();
    PlatformAudioEngine::install(nullptr);
    CCFileUtils::purgeSharedFileUtils();
  }

  test::TemporaryFolder folder;
  // Not owned: the engine goes to PlatformAudioEngine in SetUp, so this must not be used once
  // TearDown has installed nullptr.
  test::RecordingAudioEngine* recording = nullptr;
  std::string a, b;
};

// Table-driven: each case runs its calls against a recorder reset to its initial state, then
// compares the complete call list, the music state and both volumes. A call that is extra, absent
// or out of order fails the case.
TEST_F(SimpleAudioEngineTest, CallSequencesReachThePlatform) {
  struct Case {
    const char* what;
    std::function<void(SimpleAudioEngine*)> run;
    std::vector<std::string> calls;  // "{a}" and "{b}" stand for the full paths
    Music music;
    float musicVolume;
    float effectsVolume;
  };
  const float nan = std::nanf("");
  const std::vector<Case> cases = {
      {"preload then play looping",
       [](SimpleAudioEngine* e) { e->preloadBackgroundMusic("a.wav"); e->playBackgroundMusic("a.wav", true); },
       {"preloadBackgroundMusic {a}", "playBackgroundMusic {a} loop"}, Music::Playing, 1, 1},
      {"play once, pause, resume",
       [](SimpleAudioEngine* e) { e->playBackgroundMusic("b.wav"); e->pauseBackgroundMusic(); e->resumeBackgroundMusic(); },
       {"playBackgroundMusic {b} once", "pauseBackgroundMusic", "resumeBackgroundMusic"}, Music::Playing, 1, 1},
      {"pause, then rewind",
       [](SimpleAudioEngine* e) { e->playBackgroundMusic("a.wav", true); e->pauseBackgroundMusic(); e->rewindBackgroundMusic(); },
       {"playBackgroundMusic {a} loop", "pauseBackgroundMusic", "rewindBackgroundMusic"}, Music::Playing, 1, 1},
      {"stop keeping data",
       [](SimpleAudioEngine* e) { e->playBackgroundMusic("a.wav"); e->stopBackgroundMusic(false); },
       {"playBackgroundMusic {a} once", "stopBackgroundMusic"}, Music::Stopped, 1, 1},
      {"stop releasing data is the same stop",
       [](SimpleAudioEngine* e) { e->playBackgroundMusic("a.wav"); e->stopBackgroundMusic(true); },
       {"playBackgroundMusic {a} once", "stopBackgroundMusic"}, Music::Stopped, 1, 1},
      {"a name with no file reaches the platform unresolved",
       [](SimpleAudioEngine* e) { e->playBackgroundMusic("none.ogg"); },
       {"playBackgroundMusic none.ogg once"}, Music::Playing, 1, 1},
      {"volumes above 1 become 1",
       [](SimpleAudioEngine* e) { e->setBackgroundMusicVolume(1.5f); e->setEffectsVolume(1.5f); },
       {"setBackgroundMusicVolume 1", "setEffectsVolume 1"}, Music::None, 1, 1},
      {"volumes below 0 become 0",
       [](SimpleAudioEngine* e) { e->setBackgroundMusicVolume(-0.2f); e->setEffectsVolume(-0.2f); },
       {"setBackgroundMusicVolume 0", "setEffectsVolume 0"}, Music::None, 0, 0},
      {"volumes between pass unchanged",
       [](SimpleAudioEngine* e) { e->setBackgroundMusicVolume(0.25f); e->setEffectsVolume(0.75f); },
       {"setBackgroundMusicVolume 0.25", "setEffectsVolume 0.75"}, Music::None, 0.25f, 0.75f},
      {"volumes that are not finite numbers are refused, the old ones kept",
       [nan](SimpleAudioEngine* e) {
         // Values other than the initial 1 go in first, so a refused volume can be told from a
         // reset one. Each of the four refused calls then shows up in the list as a read of the
         // current volume and not as a set.
         e->setBackgroundMusicVolume(0.5f); e->setEffectsVolume(0.25f);
         e->setBackgroundMusicVolume(nan); e->setEffectsVolume(nan);
         e->setBackgroundMusicVolume(INFINITY); e->setEffectsVolume(-INFINITY);
       },
       {"setBackgroundMusicVolume 0.5", "setEffectsVolume 0.25", "getBackgroundMusicVolume", "getEffectsVolume",
        "getBackgroundMusicVolume", "getEffectsVolume"},
       Music::None, 0.5f, 0.25f},
  };
  // The recorder is assigned over in place, not installed anew, so the recording pointer stays
  // good and every case starts with no calls, no music and volumes of 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *recording = test::RecordingAudioEngine();
    c.run(SimpleAudioEngine::sharedEngine());
    std::vector<std::string> expected;
    // Copied by value, since the marks are replaced in it while the case stays const.
    // "playBackgroundMusic {a} loop" becomes "playBackgroundMusic ", the full path of a.wav, then
    // " loop".
    for (std::string call : c.calls) {
      // Only the first pair spells out its type; the list takes its element type from it, and the
      // second pair converts to that.
      for (const auto& [mark, path] : {std::pair<std::string, std::string>{"{a}", a}, {"{b}", b}}) {
        const size_t at = call.find(mark);
        if (at != std::string::npos) call.replace(at, mark.size(), path);
      }
      expected.push_back(call);
    }
    EXPECT_EQ(recording->calls, expected);
    EXPECT_EQ(recording->music, c.music);
    // Exact comparison works here because 0, 0.25, 0.5, 0.75 and 1 are all exact in a float.
    EXPECT_EQ(recording->musicVolume, c.musicVolume);
    EXPECT_EQ(recording->effectsVolume, c.effectsVolume);
  }
}

// The test passes only a name and, once, the loop flag; the "1 0 1" that ends each recorded
// playEffect is filled in by the facade.
TEST_F(SimpleAudioEngineTest, EffectsPlayAtUnitPitchAndGainAndAnswerThePlatformsIds) {
  SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
  engine->preloadEffect("a.wav");
  const unsigned int first = engine->playEffect("a.wav", true);
  const unsigned int second = engine->playEffect("b.wav");
  EXPECT_NE(first, second);
  // Checked before stopEffect, while both sounds are still live.
  EXPECT_EQ(recording->liveSoundIds, (std::set<unsigned int>{first, second}));
  engine->stopEffect(first);
  engine->unloadEffect("a.wav");
  EXPECT_EQ(recording->calls, (std::vector<std::string>{
                                  "preloadEffect " + a, "playEffect " + a + " loop 1 0 1",
                                  "playEffect " + b + " once 1 0 1", "stopEffect " + std::to_string(first),
                                  "unloadEffect " + a}));
  // b was never preloaded, so playing it was enough to give it a buffer; unloading a leaves that
  // one alone.
  EXPECT_EQ(recording->effectBuffers, (std::set<std::string>{b}));
}

TEST_F(SimpleAudioEngineTest, MissingEffectFileGivesTheFailureIdAndOneLogLine) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(SimpleAudioEngine::sharedEngine()->playEffect("missing.wav"), kEffectLoadFailed);
  const std::string log = testing::internal::GetCapturedStdout();
  // Comparing the whole captured text also proves that nothing else was printed.
  EXPECT_EQ(log, "GX: audio: effect missing.wav does not load\n");
  EXPECT_TRUE(recording->liveSoundIds.empty());
}

TEST_F(SimpleAudioEngineTest, AVolumeThatIsNotANumberIsRefusedWithOneLogLine) {
  SimpleAudioEngine::sharedEngine()->setBackgroundMusicVolume(0.5f);
  // Capturing starts after the valid 0.5 is set, so the log holds only what the refused call
  // prints.
  testing::internal::CaptureStdout();
  SimpleAudioEngine::sharedEngine()->setBackgroundMusicVolume(std::nanf(""));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "GX: SimpleAudioEngine::setBackgroundMusicVolume: nan is not a finite volume; it stays 0.5\n");
  EXPECT_EQ(SimpleAudioEngine::sharedEngine()->getBackgroundMusicVolume(), 0.5f);
}

TEST_F(SimpleAudioEngineTest, QueriesAnswerThePlatform) {
  SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
  EXPECT_TRUE(engine->willPlayBackgroundMusic());
  EXPECT_FALSE(engine->isBackgroundMusicPlaying());
  engine->playBackgroundMusic("a.wav");
  EXPECT_TRUE(engine->isBackgroundMusicPlaying());
  // Set on the recorder directly, behind the facade's back: the getters can answer 0.3 and 0.6
  // only by asking the platform, not from a value the facade kept.
  recording->musicVolume = 0.3f;
  recording->effectsVolume = 0.6f;
  EXPECT_EQ(engine->getBackgroundMusicVolume(), 0.3f);
  EXPECT_EQ(engine->getEffectsVolume(), 0.6f);
}

TEST_F(SimpleAudioEngineTest, EndDeletesTheInstanceAndAlwaysEndsThePlatform) {
  // The previous test's TearDown ended any earlier instance, and this test has not asked for one
  // yet; the platform is still told to end.
  SimpleAudioEngine::end();  // no instance yet
  EXPECT_EQ(recording->ends, 1);
  SimpleAudioEngine* engine = SimpleAudioEngine::sharedEngine();
  EXPECT_EQ(SimpleAudioEngine::sharedEngine(), engine);
  SimpleAudioEngine::end();
  EXPECT_EQ(recording->ends, 2);
  // Creating the instance and asking for it twice adds no platform call: the two ends are all
  // there is. TearDown ends once more, after this check.
  EXPECT_EQ(recording->calls, (std::vector<std::string>{"end", "end"}));
}

}  // namespace
}  // namespace gx
