// The event player on the recording kit: music slots and their cross-fades,
// channels and switches, one-shots and the master fade and pause.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/sound/FMODEventCache.h"
#include "Classes/sound/FMODEventPlayer.h"
#include "SoundTest.h"

namespace gx {
namespace {

using extension::FMODEventPlayer;
using extension::FMODMusicSlot;
using State = test::RecordingEventKit::EventState;

// Drives the player against the recording kit and compares the calls it makes and the state it
// keeps. A play or stop acts on the kit at once, while fades and the master pause or resume
// advance only through update, so the tests count updates instead of waiting for time. Keys 1 to
// 15 select a music slot holding a current and a fading previous event, and the channel passed
// with a sound scales its volume. Events come from the shared cache, so the tests read results
// from the kit's own event records.
class FMODEventPlayerTest : public test::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    writeProject("m", {"one = one.wav loop", "two = two.wav loop", "three = three.wav loop", "sfx = sfx.wav"});
    player = std::make_unique<FMODEventPlayer>();
    ASSERT_EQ(player->init(15), 0);
    // The calls made by init are dropped here so that each test's log starts with its own actions.
    takeCalls();
  }
  void TearDown() override {
    // The player was built on top of the base fixture, so it is destroyed before the base is torn
    // down.
    player.reset();
    SoundTest::TearDown();
  }

  // The calls that change what is heard: starts, stops and volumes.
  std::vector<std::string> takeActions() {
    std::vector<std::string> actions;
    for (const std::string& call : takeCalls()) {
      // rfind with position 0 is a "starts with" test: "setVolume one 0.8" is kept and "getEvent
      // one 8" is dropped. The log is emptied either way, so the dropped calls cannot be read
      // afterwards.
      if (call.rfind("start ", 0) == 0 || call.rfind("stop ", 0) == 0 || call.rfind("setVolume ", 0) == 0 ||
          call.rfind("category set", 0) == 0) {
        actions.push_back(call);
      }
    }
    return actions;
  }

  State* event(const char* name) { return kit.find("m.fev", name); }

  // A null event becomes "-" so that an empty side of a slot can be compared as a string. The
  // pointer belongs to the kit's event record and is valid only as long as that name is.
  const char* nameOf(eventaudio::Event* e) { return e == nullptr ? "-" : kit.state(e)->name.c_str(); }

  std::unique_ptr<FMODEventPlayer> player;
};

TEST_F(FMODEventPlayerTest, InitMakesChannelsAndSlots) {
  EXPECT_TRUE(player->isInitialised());
  // 0x164 is 0x100, the bit that switches the channel on, plus 100 in the low byte, the full
  // volume. Numbers 0 and 16 lie outside the 15 channels and read as 0.
  EXPECT_EQ(player->channelFlags(1), 0x164u);
  EXPECT_EQ(player->channelFlags(15), 0x164u);
  EXPECT_EQ(player->channelFlags(0), 0u);
  EXPECT_EQ(player->channelFlags(16), 0u);
  EXPECT_NE(player->musicSlot(15), nullptr);
  EXPECT_EQ(player->musicSlot(16), nullptr);
  EXPECT_EQ(player->masterMode(), 0);
}

TEST_F(FMODEventPlayerTest, MusicSlotCrossFades) {
  // The actions are the complete ordered list for the case. The remaining fields describe slot 1
  // afterwards, with "-" for an event that is not there.
  struct Case {
    const char* what;
    std::function<void(FMODEventPlayer*)> run;
    std::vector<std::string> actions;
    int state;
    const char* current;
    const char* previous;
    float volume;
  };
  // The returned function runs after this call has ended, so it captures by value. The name is
  // kept as a bare pointer, which suits the string literals used below.
  auto play = [](const char* name, int volume) {
    return [=](FMODEventPlayer* p) { p->playMusic(name, "m", volume, 1, 1); };
  };
  // Nesting gives longer sequences: both(both(a, b), c) runs a, b and then c.
  auto both = [](std::function<void(FMODEventPlayer*)> a, std::function<void(FMODEventPlayer*)> b) {
    return [=](FMODEventPlayer* p) { a(p); b(p); };
  };
  // A slot holds at most two events, so a third play has to stop the one already fading. When
  // "one" returns at 90 during its own fade, the slot's volume becomes 0.9 but no setVolume or
  // start is logged, because the event is still running and later updates bring its volume back.
  // stopMusic in a fade leaves no current event, only "two" fading out, so the slot still counts
  // as cross-fading.
  const std::vector<Case> cases = {
      {"the first play starts at its volume", play("one", 80),
       {"setVolume one 0.8", "start one"}, FMODMusicSlot::kPlaying, "one", "-", 0.8f},
      {"the same event again changes nothing, not even the volume", both(play("one", 80), play("one", 30)),
       {"setVolume one 0.8", "start one"}, FMODMusicSlot::kPlaying, "one", "-", 0.8f},
      {"a different event starts at once and the first fades",
       both(play("one", 100), play("two", 60)),
       {"setVolume one 1", "start one", "setVolume two 0.6", "start two"}, FMODMusicSlot::kCrossFading, "two", "one",
       0.6f},
      {"the playing event during a fade changes nothing",
       both(both(play("one", 100), play("two", 60)), play("two", 20)),
       {"setVolume one 1", "start one", "setVolume two 0.6", "start two"}, FMODMusicSlot::kCrossFading, "two", "one",
       0.6f},
      {"a third during a fade stops the fading one, not at once",
       both(both(play("one", 100), play("two", 60)), play("three", 40)),
       {"setVolume one 1", "start one", "setVolume two 0.6", "start two", "stop one fade", "setVolume three 0.4",
        "start three"},
       FMODMusicSlot::kCrossFading, "three", "two", 0.4f},
      {"the fading one again swaps the roles without a restart",
       both(both(play("one", 100), play("two", 60)), play("one", 90)),
       {"setVolume one 1", "start one", "setVolume two 0.6", "start two"}, FMODMusicSlot::kCrossFading, "one", "two",
       0.9f},
      {"stopMusic during a fade stops the fading one at once and fades the other",
       both(both(play("one", 100), play("two", 60)), [](FMODEventPlayer* p) { p->stopMusic(1); }),
       {"setVolume one 1", "start one", "setVolume two 0.6", "start two", "stop one immediate"},
       FMODMusicSlot::kCrossFading, "-", "two", 0.0f},
      {"stopMusic while playing stops at once",
       both(play("one", 100), [](FMODEventPlayer* p) { p->stopMusic(1); }),
       {"setVolume one 1", "start one", "stop one immediate"}, FMODMusicSlot::kIdle, "-", "-", 1.0f},
      {"a key without a slot plays nothing", [](FMODEventPlayer* p) { p->playMusic("one", "m", 100, 16, 1); },
       {}, FMODMusicSlot::kIdle, "-", "-", 0.0f},
      {"an event the project lacks plays nothing", play("none", 100), {}, FMODMusicSlot::kIdle, "-", "-", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player = std::make_unique<FMODEventPlayer>();
    player->init(15);
    // The kit may still hold events from earlier cases, so their volumes are put back to 1 to give
    // each case the same start.
    for (State* e : kit.events()) e->volume = 1.0f;
    takeCalls();
    c.run(player.get());
    EXPECT_EQ(takeActions(), c.actions);
    // No update has run at this point, so the slot and the actions show what the plays and stops
    // do by themselves.
    const FMODMusicSlot* slot = player->musicSlot(1);
    EXPECT_EQ(slot->state, c.state);
    EXPECT_STREQ(nameOf(slot->current), c.current);
    EXPECT_STREQ(nameOf(slot->previous), c.previous);
    EXPECT_FLOAT_EQ(slot->volume, c.volume);
    // One stop is not enough for a slot in a cross-fade: the first ends the fading event and sets
    // the current one fading, and the second ends that one.
    player->stopMusic(1);
    player->stopMusic(1);
  }
}

TEST_F(FMODEventPlayerTest, TheFadingEventStopsOnUpdate151) {
  player->playMusic("one", "m", 100, 1, 1);
  player->playMusic("two", "m", 100, 1, 1);
  int stoppedOn = 0;
  // The loop ends at the first stop, and the limit of 200 keeps it finite. If the event is never
  // stopped, stoppedOn stays 0 and the check below fails.
  for (int update = 1; update <= 200 && stoppedOn == 0; ++update) {
    player->update();
    if (event("one")->stops > 0) stoppedOn = update;
  }
  EXPECT_EQ(stoppedOn, 151);
  EXPECT_FALSE(event("one")->lastImmediate);
  EXPECT_EQ(player->musicSlot(1)->state, FMODMusicSlot::kPlaying);
  EXPECT_EQ(event("two")->volume, 1.0f);
  EXPECT_EQ(event("two")->stops, 0);
}

TEST_F(FMODEventPlayerTest, AReturningEventFadesBackIn) {
  player->playMusic("one", "m", 100, 1, 1);
  player->playMusic("two", "m", 100, 1, 1);
  // 30 updates are far fewer than the 151 after which the fading event is stopped, so "one" is
  // quieter but still running when it is asked for again.
  for (int i = 0; i < 30; ++i) player->update();
  const float faded = event("one")->volume;
  EXPECT_LT(faded, 1.0f);
  player->playMusic("one", "m", 100, 1, 1);
  player->update();
  EXPECT_GT(event("one")->volume, faded);
  // A second start would play the music from its beginning; the return must only reverse the fade.
  EXPECT_EQ(event("one")->starts, 1);
}

TEST_F(FMODEventPlayerTest, MasterFadesEndOnUpdates209And208) {
  struct Case {
    const char* what;
    bool fadeIn;
    float from;
    float to;
    int endsOn;
  };
  const Case cases[] = {{"fade in from silence", true, 0.0f, 1.0f, 209},
                        {"fade out from full volume", false, 1.0f, 0.0f, 208}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fade begins from the volume the category has at that moment, so setting it here fixes
    // the length of the fade.
    kit.categoryVolume = c.from;
    if (c.fadeIn) {
      player->resume(false);
    } else {
      player->pause(false);
    }
    int endedOn = 0;
    for (int update = 1; update <= 300 && endedOn == 0; ++update) {
      player->update();
      if (player->masterMode() == 0) endedOn = update;
      if (endedOn == 0) {
        // Until the mode returns to 0 the volume must not have reached its target, so the last
        // step and the end of the fade fall on the same update.
        EXPECT_NE(kit.categoryVolume, c.to);
      }
    }
    EXPECT_EQ(endedOn, c.endsOn);
    EXPECT_EQ(kit.categoryVolume, c.to);
    // A fade-out ends in silence without pausing the category; only the immediate form,
    // pause(true), sets the paused flag.
    EXPECT_FALSE(kit.categoryPaused);
  }
}

TEST_F(FMODEventPlayerTest, PauseAndResumeAtOnceAndAPendingModeReplaced) {
  player->playMusic("one", "m", 100, 1, 1);
  player->pause(true);
  EXPECT_FALSE(kit.categoryPaused);  // nothing before the update
  player->update();
  EXPECT_TRUE(kit.categoryPaused);
  EXPECT_TRUE(event("one")->paused);
  player->resume(true);
  player->update();
  EXPECT_FALSE(kit.categoryPaused);
  EXPECT_FALSE(event("one")->paused);

  player->pause(false);
  player->update();
  const float partway = kit.categoryVolume;
  EXPECT_LT(partway, 1.0f);
  player->resume(true);  // replaces the fade: it stops where it is
  player->update();
  EXPECT_EQ(kit.categoryVolume, partway);

  // The lookup fails for one update only. The request must survive it, so the mode stays at 3 and
  // the next update carries out the pause.
  kit.failNext("getCategory");
  player->pause(true);
  player->update();
  EXPECT_EQ(player->masterMode(), 3);  // pending until the category is found
  player->update();
  EXPECT_EQ(player->masterMode(), 0);
  EXPECT_TRUE(kit.categoryPaused);
}

TEST_F(FMODEventPlayerTest, ChannelVolumesAndSwitches) {
  player->playMusic("one", "m", 100, 1, 1);
  EXPECT_EQ(player->setVolume(300, 1), 0);
  // Only the low byte of the volume is kept: 300 is 256 + 44, so 44 remains, and the on bit is
  // still set. The event, played at 100, is then heard at 1.0 * 0.44.
  EXPECT_EQ(player->channelFlags(1), 0x100u | 44u);
  EXPECT_FLOAT_EQ(event("one")->volume, 0.44f);
  EXPECT_EQ(player->musicSwitch(2), 0);  // bit 0 only: off
  // Switching off clears the on bit but leaves the 44 in the low byte, which is how switching on
  // again restores 0.44 without a new setVolume.
  EXPECT_EQ(player->channelFlags(1), 44u);
  EXPECT_EQ(event("one")->volume, 0.0f);
  EXPECT_EQ(player->musicSwitch(1), 0);
  EXPECT_FLOAT_EQ(event("one")->volume, 0.44f);
  EXPECT_EQ(player->setVolume(50, 0), 1);  // channel 0 has no flags
  EXPECT_EQ(player->setVolume(50, 16), 1);

  EXPECT_EQ(player->sampleSwitch(0), 0);
  // 0x64 is 100 with the on bit cleared, so channel 2 is silent but remembers its volume.
  EXPECT_EQ(player->channelFlags(2), 0x64u);
  player->playMusic("two", "m", 100, 2, 0);  // channel 0: never attenuated
  EXPECT_EQ(event("two")->volume, 1.0f);
  player->playMusic("three", "m", 100, 3, 2);  // channel 2 is off
  EXPECT_EQ(event("three")->volume, 0.0f);
}

// With key 0 no slot takes part, and the same event may be played again at once. It is stopped
// first, whether it was never started, is playing or has ended, so that it restarts from the
// beginning. A paused event is the exception: it gets its volume and a start, but no stop.
TEST_F(FMODEventPlayerTest, KeyZeroPlaysOnceOutsideTheSlots) {
  player->playSound("sfx", "m", 50, 0, 2);
  EXPECT_EQ(takeActions(), (std::vector<std::string>{"stop sfx immediate", "setVolume sfx 0.5", "start sfx"}));
  event("sfx")->paused = true;
  player->playSound("sfx", "m", 40, 0, 2);
  EXPECT_EQ(takeActions(), (std::vector<std::string>{"setVolume sfx 0.4", "start sfx"}));
  event("sfx")->paused = false;
  kit.endEvent(FMODEventCache::sharedCache()->getEvent("sfx", "m"));
  player->playSound("sfx", "m", 40, 0, 2);  // an ended one-shot plays again
  EXPECT_EQ(takeActions(), (std::vector<std::string>{"stop sfx immediate", "setVolume sfx 0.4", "start sfx"}));
  EXPECT_TRUE(event("sfx")->playing);
  // Unlike slot music, which follows its channel at once, a one-shot takes the channel's state
  // only when it is played. The switch therefore shows in the next playSound, where the volume
  // becomes 0.
  player->sampleSwitch(0);
  EXPECT_EQ(event("sfx")->volume, 0.4f);  // a playing one-shot keeps its volume
  player->playSound("sfx", "m", 50, 0, 2);
  EXPECT_EQ(event("sfx")->volume, 0.0f);
}

TEST_F(FMODEventPlayerTest, Play3DPlacesTheEventEvenWhenNothingPlays) {
  // Key 16 has no slot, so nothing starts, but the position is set before that matters. With the
  // valid key 1, the same call both moves and starts the event.
  player->play3DMusic("one", "m", 100, 1.0f, 2.0f, 3.0f, 16, 1);
  EXPECT_EQ(event("one")->position.x, 1.0f);
  EXPECT_EQ(event("one")->position.z, 3.0f);
  EXPECT_EQ(event("one")->starts, 0);
  player->play3DMusic("one", "m", 100, 4.0f, 5.0f, 6.0f, 1, 1);
  EXPECT_EQ(event("one")->position.y, 5.0f);
  EXPECT_EQ(event("one")->starts, 1);
}

}  // namespace
}  // namespace gx
