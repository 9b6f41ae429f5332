#pragma once

#include "engine/core/TypeInfo.h"

namespace gx {

/// One background music track and any number of sound effects, addressed by
/// file name. Holds no state: every file name is resolved by the file
/// utilities (the name itself when no file is found) and every call goes to
/// the platform audio engine (PlatformAudioEngine::shared).
class SimpleAudioEngine : public TypeInfo {
 public:
  /// The single instance, made on the first call (again after end).
  static SimpleAudioEngine* sharedEngine();
  /// Deletes the instance when there is one, then always ends the platform
  /// audio engine.
  static void end();

  void preloadBackgroundMusic(const char* file);
  void playBackgroundMusic(const char* file, bool loop = false);
  /// releaseData is ignored.
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void rewindBackgroundMusic();
  bool willPlayBackgroundMusic();
  bool isBackgroundMusicPlaying();
  float getBackgroundMusicVolume();
  /// 1 or more sets 1; below 0 sets 0; a volume that is not a finite
  /// number is refused with a log line and the old one kept.
  void setBackgroundMusicVolume(float volume);
  float getEffectsVolume();
  /// As setBackgroundMusicVolume.
  void setEffectsVolume(float volume);
  /// Plays at pitch 1, pan 0 and gain 1; the platform's sound id
  /// (kEffectLoadFailed when the file does not load).
  unsigned int playEffect(const char* file, bool loop = false);
  void stopEffect(unsigned int soundId);
  void preloadEffect(const char* file);
  void unloadEffect(const char* file);

  /// Hash of this class's type name, computed on every call.
  unsigned int getClassTypeHash() override;

 private:
  SimpleAudioEngine() = default;
};

}  // namespace gx
