/*
 * Plays music and effects through OpenAL sources that are created when the device is first taken.
 * Music paths go through loadMusic, which keeps one decoded buffer on one dedicated source. Effect
 * paths go through effectBuffer, a cache by path, and then onto a voice picked by freeVoice. Both
 * loaders call open first, so the engine reopens by itself after end. The remaining controls act
 * on existing sources and do nothing while the engine is closed, apart from volumes, which are
 * remembered and applied later.
 */
#include "engine/audio/OpenALAudioEngine.h"

#include <AL/al.h>

#include "engine/platform/linux/OpenALDevice.h"
#include "engine/platform/linux/SoundDecoder.h"

namespace gx {

namespace {

// Source 0 stands for no source and reads as AL_INITIAL, which isBusy counts as free.
ALint sourceState(unsigned int source) {
  ALint value = AL_INITIAL;
  if (source != 0) alGetSourcei(source, AL_SOURCE_STATE, &value);
  return value;
}

bool isBusy(unsigned int source) {
  const ALint value = sourceState(source);
  // A paused source still holds a position to resume from, so it counts as taken.
  return value == AL_PLAYING || value == AL_PAUSED;
}

// A buffer holding the whole file, or 0 with a log line.
unsigned int loadBuffer(const std::string& path) {
  DecodedSound sound;
  if (!decodeSoundFile(path, &sound)) return 0;
  return OpenALDevice::createBuffer(sound, path.c_str());
}

}  // namespace

OpenALAudioEngine::~OpenALAudioEngine() { end(); }

bool OpenALAudioEngine::open() {
  if (m_open) return true;
  if (!OpenALDevice::acquire()) return false;
  // Set only once the device is acquired, so that end releases it exactly once per successful
  // acquire.
  m_open = true;
  alGenSources(1, &m_musicSource);
  alSourcef(m_musicSource, AL_GAIN, m_musicVolume);
  m_voices.resize(kEffectSources);
  for (EffectVoice& voice : m_voices) {
    alGenSources(1, &voice.source);
    // Positions are read relative to the listener, so the pan written by playEffect does not
    // depend on where the listener stands.
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  return true;
}

// Sources go before buffers because OpenAL refuses to delete a buffer that is still attached to a
// source. Both volumes and m_lastSoundId survive, so a reopened engine keeps its loudness and
// continues the id sequence instead of starting it again. A second call returns at once, which
// lets the destructor call it unconditionally.
void OpenALAudioEngine::end() {
  if (!m_open) return;
  for (EffectVoice& voice : m_voices) {
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
  }
  m_voices.clear();
  alSourceStop(m_musicSource);
  alDeleteSources(1, &m_musicSource);
  m_musicSource = 0;
  if (m_musicBuffer != 0) alDeleteBuffers(1, &m_musicBuffer);
  m_musicBuffer = 0;
  m_musicPath.clear();
  for (const auto& entry : m_effectBuffers) alDeleteBuffers(1, &entry.second);
  m_effectBuffers.clear();
  OpenALDevice::release();
  m_open = false;
}

bool OpenALAudioEngine::loadMusic(const std::string& path) {
  if (!open()) return false;
  if (m_musicBuffer != 0 && path == m_musicPath) return true;
  // Decoding comes before the current track is touched, so a file that fails to load leaves the
  // old music playing.
  const unsigned int buffer = loadBuffer(path);
  if (buffer == 0) return false;
  alSourceStop(m_musicSource);
  // The old buffer must be detached before it can be deleted, and a source must not be playing
  // when its buffer changes. Preloading a different path therefore also silences the current
  // track.
  alSourcei(m_musicSource, AL_BUFFER, 0);
  if (m_musicBuffer != 0) alDeleteBuffers(1, &m_musicBuffer);
  m_musicBuffer = buffer;
  m_musicPath = path;
  alSourcei(m_musicSource, AL_BUFFER, static_cast<ALint>(buffer));
  return true;
}

void OpenALAudioEngine::preloadBackgroundMusic(const char* path) { loadMusic(path); }

void OpenALAudioEngine::playBackgroundMusic(const char* path, bool loop) {
  if (!loadMusic(path)) return;
  alSourcei(m_musicSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // Rewinding first makes a paused track start at the beginning, where alSourcePlay alone would
  // resume it.
  alSourceRewind(m_musicSource);
  alSourcePlay(m_musicSource);
}

void OpenALAudioEngine::stopBackgroundMusic() {
  if (m_open) alSourceStop(m_musicSource);
}

void OpenALAudioEngine::pauseBackgroundMusic() {
  if (m_open && sourceState(m_musicSource) == AL_PLAYING) alSourcePause(m_musicSource);
}

void OpenALAudioEngine::resumeBackgroundMusic() {
  // The state check matters here: alSourcePlay on a source that is already playing or has stopped
  // would start it from the beginning.
  if (m_open && sourceState(m_musicSource) == AL_PAUSED) alSourcePlay(m_musicSource);
}

void OpenALAudioEngine::rewindBackgroundMusic() {
  if (!m_open || m_musicBuffer == 0) return;
  alSourceRewind(m_musicSource);
  alSourcePlay(m_musicSource);
}

// Asking opens the device as a side effect, and the answer is whether that worked.
bool OpenALAudioEngine::willPlayBackgroundMusic() { return open(); }

bool OpenALAudioEngine::isBackgroundMusicPlaying() {
  return m_open && sourceState(m_musicSource) == AL_PLAYING;
}

float OpenALAudioEngine::getBackgroundMusicVolume() { return m_musicVolume; }

void OpenALAudioEngine::setBackgroundMusicVolume(float volume) {
  m_musicVolume = volume;
  if (m_open) alSourcef(m_musicSource, AL_GAIN, volume);
}

float OpenALAudioEngine::getEffectsVolume() { return m_effectsVolume; }

void OpenALAudioEngine::setEffectsVolume(float volume) {
  m_effectsVolume = volume;
  // Each voice keeps its own gain so the product can be rebuilt: a voice with gain 0.5 goes from
  // 0.5 to 0.4 when the volume drops from 1 to 0.8.
  for (const EffectVoice& voice : m_voices) alSourcef(voice.source, AL_GAIN, voice.gain * volume);
}

unsigned int OpenALAudioEngine::effectBuffer(const std::string& path) {
  if (!open()) return 0;
  const auto found = m_effectBuffers.find(path);
  if (found != m_effectBuffers.end()) return found->second;
  const unsigned int buffer = loadBuffer(path);
  // Failures are not cached, so a later call tries the file again.
  if (buffer != 0) m_effectBuffers[path] = buffer;
  return buffer;
}

// Returns the first idle voice, otherwise the busy one with the smallest sound id, meaning the
// earliest started as long as the counter has not wrapped. The result is null only when the pool
// is empty, so the engine must be open.
OpenALAudioEngine::EffectVoice* OpenALAudioEngine::freeVoice() {
  EffectVoice* oldest = nullptr;
  for (EffectVoice& voice : m_voices) {
    if (!isBusy(voice.source)) return &voice;
    if (oldest == nullptr || voice.soundId < oldest->soundId) oldest = &voice;
  }
  return oldest;
}

unsigned int OpenALAudioEngine::nextSoundId() {
  // Steps over the two reserved values: after 0xFEEDBAA comes 0xFEEDBAC, and after 0xFFFFFFFF the
  // counter wraps to 0 and moves on to 1.
  do {
    ++m_lastSoundId;
  } while (m_lastSoundId == 0 || m_lastSoundId == kEffectLoadFailed);
  return m_lastSoundId;
}

unsigned int OpenALAudioEngine::playEffect(const char* path, bool loop, float pitch, float pan, float gain) {
  const unsigned int buffer = effectBuffer(path);
  if (buffer == 0) return kEffectLoadFailed;
  EffectVoice* voice = freeVoice();
  // The voice may be one taken from a running effect, and OpenAL rejects a buffer change on a
  // playing source. The new id assigned below makes the old effect's id stale.
  alSourceStop(voice->source);
  alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(voice->source, AL_PITCH, pitch);
  alSource3f(voice->source, AL_POSITION, pan, 0.0f, 0.0f);
  voice->gain = gain;
  alSourcef(voice->source, AL_GAIN, gain * m_effectsVolume);
  voice->soundId = nextSoundId();
  alSourcePlay(voice->source);
  return voice->soundId;
}

unsigned int OpenALAudioEngine::effectSource(unsigned int soundId) const {
  // Unused voices carry id 0, so without this check 0 would match one of them.
  if (soundId == 0) return 0;
  for (const EffectVoice& voice : m_voices) {
    if (voice.soundId == soundId) return voice.source;
  }
  return 0;
}

void OpenALAudioEngine::stopEffect(unsigned int soundId) {
  const unsigned int source = effectSource(soundId);
  if (source != 0) alSourceStop(source);
}

void OpenALAudioEngine::preloadEffect(const char* path) { effectBuffer(path); }

void OpenALAudioEngine::unloadEffect(const char* path) {
  const auto found = m_effectBuffers.find(path);
  if (found == m_effectBuffers.end()) return;
  for (EffectVoice& voice : m_voices) {
    ALint attached = 0;
    // Asking OpenAL for the attached buffer also finds voices that finished playing, whose
    // attachment would still block the deletion.
    alGetSourcei(voice.source, AL_BUFFER, &attached);
    if (static_cast<unsigned int>(attached) != found->second) continue;
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.soundId = 0;
  }
  alDeleteBuffers(1, &found->second);
  m_effectBuffers.erase(found);
}

}  // namespace gx
