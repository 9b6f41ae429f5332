#pragma once

#include <map>

#include "engine/platform/EventAudioKit.h"

namespace gx::extension {

/// One music slot of a player: plays one event at a time; a different event
/// starts at once at its target volume while the one left behind fades out
/// over the following steps. All arithmetic is in 32-bit floats.
struct FMODMusicSlot {
  enum State { kIdle = 0, kPlaying = 1, kCrossFading = 2 };

  eventaudio::Event* current = nullptr;   // plays or fades in
  eventaudio::Event* previous = nullptr;  // fades out
  float volume = 0.0f;                    // target of current before the channel factor, 0-1
  int state = kIdle;
  float fadeStep = 1.0f / 150.0f;
  float channelFactor = 1.0f;
  int channel = 0;

  /// 1 (and no change) for a null event; 0 otherwise.
  int play(eventaudio::Event* event, float v, int channel);
  /// Idle: nothing. Playing: stops current at once. Cross-fading: stops the
  /// fading event at once and lets current fade out.
  void stop();
  /// One fade step while cross-fading.
  void step();
};

/// True when both are null, or both name the same event (names only).
bool isSameEvent(eventaudio::Event* a, eventaudio::Event* b);

/// Plays named events of event projects for CSound: numbered channels, each
/// a volume in percent (low 8 bits) and an enable bit; numbered music slots;
/// key 0 plays once outside the slots. Pauses and fades everything through
/// the "master" category. Events come from FMODEventCache, which owns them;
/// every change spread over time happens in update.
class FMODEventPlayer {
 public:
  /// Flags of a channel made by init: enabled, volume 100.
  static constexpr unsigned int kChannelDefault = 0x164;
  static constexpr unsigned int kChannelEnabled = 0x100;

  /// Takes the event system of the shared cache (creating the cache).
  FMODEventPlayer();
  virtual ~FMODEventPlayer() = default;
  FMODEventPlayer(const FMODEventPlayer&) = delete;
  FMODEventPlayer& operator=(const FMODEventPlayer&) = delete;

  /// Channels and music slots 1..count (existing ones stay); 1 without an
  /// event system, which leaves the player silent.
  virtual int init(int count);
  /// Volume in percent; always 0, also when nothing plays.
  virtual int playMusic(const char* eventName, const char* projectName, int volume, int key, int channel);
  /// The same as playMusic.
  virtual int playSound(const char* eventName, const char* projectName, int volume, int key, int channel);
  /// playMusic with the event placed at (x, y, z) first.
  virtual int play3DMusic(const char* eventName, const char* projectName, int volume, float x, float y, float z,
                          int key, int channel);
  virtual int stopMusic(int key);
  /// Keeps the low 8 bits of volume; 1 when the channel does not exist.
  virtual int setVolume(int volume, int channel);
  /// Channel 2 on or off by bit 0; 1 when it does not exist.
  virtual int sampleSwitch(int on);
  /// Channel 1 on or off by bit 0; 1 when it does not exist.
  virtual int musicSwitch(int on);
  /// Fades out (or pauses at once) every event at the next updates.
  virtual void pause(bool immediately);
  /// Fades in (or unpauses at once) every event at the next updates.
  virtual void resume(bool immediately);
  /// Steps every slot, updates the event system and carries out a pending
  /// pause or resume. Without an event system only the slots step.
  virtual int update();

  /// Applies a channel's factor to its slots (playing ones at once).
  void applyChannelVolume(int channel);

  bool isInitialised() const { return m_initialised; }
  /// 0 none, 1 fade in, 2 fade out, 3 pause now, 4 unpause now.
  int masterMode() const { return m_masterMode; }
  /// The flags of a channel; 0 when it does not exist.
  unsigned int channelFlags(int channel) const;
  /// The slot of a key, or null.
  const FMODMusicSlot* musicSlot(int key) const;

 private:
  float channelFactor(int channel) const;
  eventaudio::Event* eventToPlay(const char* eventName, const char* projectName) const;
  void playEvent(eventaudio::Event* event, int volume, int key, int channel);

  bool m_initialised = false;
  eventaudio::EventSystem* m_eventSystem = nullptr;
  std::map<int, unsigned int> m_channelFlags;
  std::map<int, FMODMusicSlot> m_musicSlots;
  int m_masterMode = 0;
};

}  // namespace gx::extension
