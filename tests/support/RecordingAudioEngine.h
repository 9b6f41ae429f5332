#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/PlatformAudioEngine.h"

namespace gx::test {

/// A platform audio engine that plays nothing: it keeps the state callers
/// rely on and an ordered log of the calls, one text each ("playEffect
/// /path loop"). A file that cannot be opened does not load: playEffect then
/// answers kEffectLoadFailed with a log line, as the real engine does.
class RecordingAudioEngine : public PlatformAudioEngine {
 public:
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

  enum class Music { None, Playing, Paused, Stopped };

  std::vector<std::string> calls;
  std::string musicPath;
  Music music = Music::None;
  bool musicLoops = false;
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
  std::set<std::string> effectBuffers;
  std::set<unsigned int> liveSoundIds;
  int ends = 0;

 private:
  bool loadEffect(const std::string& path);
  unsigned int m_lastSoundId = 0;
};

}  // namespace gx::test
