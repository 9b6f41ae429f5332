/*
 * Imitates an audio engine without sound: the public methods first append a line to the call log,
 * then update the fields that tests read. Music moves between four states, while effects are
 * tracked by loaded path and by live sound id. playEffect and preloadEffect share loadEffect,
 * which adds no log line of its own.
 */
#include "support/RecordingAudioEngine.h"

#include <fstream>
#include <sstream>

#include "engine/platform/CCCommon.h"

namespace gx::test {

namespace {

std::string number(float value) {
  // Stream formatting keeps log lines short: 1.0f gives "1" and 0.5f gives "0.5", where
  // std::to_string would print six decimals.
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

bool RecordingAudioEngine::loadEffect(const std::string& path) {
  // A loaded path is not opened again, so it still plays after its file is gone, until
  // unloadEffect or end forgets it.
  if (effectBuffers.count(path) > 0) return true;
  if (!std::ifstream(path)) return false;
  effectBuffers.insert(path);
  return true;
}

void RecordingAudioEngine::preloadBackgroundMusic(const char* path) {
  calls.push_back(std::string("preloadBackgroundMusic ") + path);
}

void RecordingAudioEngine::playBackgroundMusic(const char* path, bool loop) {
  calls.push_back(std::string("playBackgroundMusic ") + path + (loop ? " loop" : " once"));
  musicPath = path;
  musicLoops = loop;
  music = Music::Playing;
}

void RecordingAudioEngine::stopBackgroundMusic() {
  calls.push_back("stopBackgroundMusic");
  // Before any music has been played there is nothing to stop, so the state stays None.
  if (music != Music::None) music = Music::Stopped;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
  calls.push_back("pauseBackgroundMusic");
  if (music == Music::Playing) music = Music::Paused;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
  calls.push_back("resumeBackgroundMusic");
  // Only paused music resumes; stopped music stays stopped.
  if (music == Music::Paused) music = Music::Playing;
}

void RecordingAudioEngine::rewindBackgroundMusic() {
  calls.push_back("rewindBackgroundMusic");
  // Unlike resume, rewinding also sets stopped music playing again.
  if (music != Music::None) music = Music::Playing;
}

bool RecordingAudioEngine::willPlayBackgroundMusic() {
  calls.push_back("willPlayBackgroundMusic");
  return true;
}

bool RecordingAudioEngine::isBackgroundMusicPlaying() {
  calls.push_back("isBackgroundMusicPlaying");
  return music == Music::Playing;
}

float RecordingAudioEngine::getBackgroundMusicVolume() {
  calls.push_back("getBackgroundMusicVolume");
  return musicVolume;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
  calls.push_back("setBackgroundMusicVolume " + number(volume));
  musicVolume = volume;
}

float RecordingAudioEngine::getEffectsVolume() {
  calls.push_back("getEffectsVolume");
  return effectsVolume;
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
  calls.push_back("setEffectsVolume " + number(volume));
  effectsVolume = volume;
}

unsigned int RecordingAudioEngine::playEffect(const char* path, bool loop, float pitch, float pan, float gain) {
  calls.push_back(std::string("playEffect ") + path + (loop ? " loop " : " once ") + number(pitch) + " " +
                  number(pan) + " " + number(gain));
  if (!loadEffect(path)) {
    CCLog("audio: effect %s does not load", path);
    return kEffectLoadFailed;
  }
  // The counter wraps at the end of the unsigned range; the loop skips 0 and the failure value so
  // that neither is handed out as a sound's id.
  do {
    ++m_lastSoundId;
  } while (m_lastSoundId == 0 || m_lastSoundId == kEffectLoadFailed);
  liveSoundIds.insert(m_lastSoundId);
  return m_lastSoundId;
}

void RecordingAudioEngine::stopEffect(unsigned int soundId) {
  calls.push_back("stopEffect " + std::to_string(soundId));
  // Sounds do not end by themselves here: even one played once stays live until stopEffect or end.
  // An unknown id is ignored.
  liveSoundIds.erase(soundId);
}

void RecordingAudioEngine::preloadEffect(const char* path) {
  calls.push_back(std::string("preloadEffect ") + path);
  loadEffect(path);
}

void RecordingAudioEngine::unloadEffect(const char* path) {
  calls.push_back(std::string("unloadEffect ") + path);
  // Forgets only the loaded path; live sound ids stay as they are.
  effectBuffers.erase(path);
}

void RecordingAudioEngine::end() {
  calls.push_back("end");
  ++ends;
  // The log, volumes, music path and id counter survive, so ids go on counting after a restart.
  music = Music::None;
  effectBuffers.clear();
  liveSoundIds.clear();
}

}  // namespace gx::test
