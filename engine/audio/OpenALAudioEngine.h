#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/PlatformAudioEngine.h"

namespace gx {

/// The platform audio engine on the shared OpenAL device, files decoded
/// whole by libsndfile. One music source; a pool of effect sources (the
/// oldest effect gives its source up when all are busy); effect buffers kept
/// by full path until unloaded or ended; sound ids from a counter. The
/// device is taken on first use and given back by end.
class OpenALAudioEngine : public PlatformAudioEngine {
 public:
  static constexpr int kEffectSources = 16;

  OpenALAudioEngine() = default;
  ~OpenALAudioEngine() override;
  OpenALAudioEngine(const OpenALAudioEngine&) = delete;
  OpenALAudioEngine& operator=(const OpenALAudioEngine&) = delete;

  void preloadBackgroundMusic(const char* path) override;
  void playBackgroundMusic(const char* path, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  void rewindBackgroundMusic() override;
  bool willPlayBackgroundMusic() override;
  bool isBackgroundMusicPlaying() override;
  float getBackgroundMusicVolume() override;
  void setBackgroundMusicVolume(float volume) override;
  float getEffectsVolume() override;
  void setEffectsVolume(float volume) override;
  unsigned int playEffect(const char* path, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned int soundId) override;
  void preloadEffect(const char* path) override;
  void unloadEffect(const char* path) override;
  void end() override;

  /// The effect buffers held now.
  size_t loadedEffectCount() const { return m_effectBuffers.size(); }
  /// The OpenAL source of the music, 0 before the engine opened.
  unsigned int musicSource() const { return m_musicSource; }
  /// The OpenAL source playing a sound id, 0 when the id plays nowhere.
  unsigned int effectSource(unsigned int soundId) const;

 private:
  struct EffectVoice {
    unsigned int source = 0;
    unsigned int soundId = 0;
    float gain = 1.0f;
  };

  bool open();
  bool loadMusic(const std::string& path);
  unsigned int effectBuffer(const std::string& path);
  EffectVoice* freeVoice();
  unsigned int nextSoundId();

  bool m_open = false;
  unsigned int m_musicSource = 0;
  unsigned int m_musicBuffer = 0;
  std::string m_musicPath;
  float m_musicVolume = 1.0f;
  float m_effectsVolume = 1.0f;
  std::vector<EffectVoice> m_voices;
  std::map<std::string, unsigned int> m_effectBuffers;
  unsigned int m_lastSoundId = 0;
};

}  // namespace gx
