#pragma once

#include <memory>

namespace gx {

/// The sound id playEffect answers when the file cannot be loaded.
constexpr unsigned int kEffectLoadFailed = 0xFEEDBAB;

/// The platform's audio engine behind SimpleAudioEngine: one background
/// music track and buffered sound effects, addressed by full path. Volumes
/// are 0-1. Sound ids never take 0 or kEffectLoadFailed.
class PlatformAudioEngine {
 public:
  virtual ~PlatformAudioEngine() = default;

  /// The engine in use: the OpenAL engine, made on first use (logged),
  /// unless install gave another.
  static PlatformAudioEngine* shared();
  /// Replaces the engine in use (tests choose the recording engine); null
  /// returns to the OpenAL engine at the next shared.
  static void install(std::unique_ptr<PlatformAudioEngine> engine);

  virtual void preloadBackgroundMusic(const char* path) = 0;
  /// Plays the file from its start, replacing the track.
  virtual void playBackgroundMusic(const char* path, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  /// Restarts the track from its start.
  virtual void rewindBackgroundMusic() = 0;
  virtual bool willPlayBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() = 0;
  virtual float getBackgroundMusicVolume() = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;
  virtual float getEffectsVolume() = 0;
  virtual void setEffectsVolume(float volume) = 0;

  /// A new sound id, or kEffectLoadFailed with a "GX: " line.
  virtual unsigned int playEffect(const char* path, bool loop, float pitch, float pan, float gain) = 0;
  /// An unknown or stale id does nothing.
  virtual void stopEffect(unsigned int soundId) = 0;
  virtual void preloadEffect(const char* path) = 0;
  /// Stops the effects playing the buffer, then drops it.
  virtual void unloadEffect(const char* path) = 0;

  /// Stops everything and releases every resource; the engine stays usable
  /// and takes its resources again on its next use.
  virtual void end() = 0;
};

}  // namespace gx
