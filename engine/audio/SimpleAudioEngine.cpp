/*
 * Turns file names into full paths and passes each audio call on to the platform engine. Volumes
 * are checked and clamped here, so the platform receives finite values from 0 to 1. The only state
 * is the instance pointer, which end clears and sharedEngine fills again.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "engine/audio/PlatformAudioEngine.h"
#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

SimpleAudioEngine* s_instance = nullptr;

std::string fullPath(const char* file) {
  // A null name is looked up as an empty one, since a string cannot be built from null.
  return CCFileUtils::sharedFileUtils()->fullPathForFilename(file != nullptr ? file : "");
}

// Maps 1.7 to 1 and -0.2 to 0. NaN would pass through unchanged, so the setters call refusedVolume
// first.
float clampVolume(float volume) { return volume < 0.0f ? 0.0f : std::min(volume, 1.0f); }

// Fetched anew on each call, so an engine given to install takes effect from the next call.
PlatformAudioEngine* platform() { return PlatformAudioEngine::shared(); }

// A volume that is not a finite number is refused with a log line.
bool refusedVolume(float volume, const char* setter, float (PlatformAudioEngine::*current)()) {
  // Infinities are refused along with NaN, so positive infinity keeps the old volume instead of
  // being clamped to 1.
  if (std::isfinite(volume)) return false;
  CCLog("SimpleAudioEngine::%s: %g is not a finite volume; it stays %g", setter, volume,
        (platform()->*current)());
  return true;
}

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
  if (s_instance == nullptr) s_instance = new SimpleAudioEngine();
  return s_instance;
}

void SimpleAudioEngine::end() {
  delete s_instance;
  s_instance = nullptr;
  // Runs even when no instance existed, and shared creates a platform engine here if there is none
  // yet.
  platform()->end();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* file) {
  // The temporary string lives until the end of the full expression, so the pointer is valid only
  // during the call.
  platform()->preloadBackgroundMusic(fullPath(file).c_str());
}

void SimpleAudioEngine::playBackgroundMusic(const char* file, bool loop) {
  platform()->playBackgroundMusic(fullPath(file).c_str(), loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool) { platform()->stopBackgroundMusic(); }

void SimpleAudioEngine::pauseBackgroundMusic() { platform()->pauseBackgroundMusic(); }

void SimpleAudioEngine::resumeBackgroundMusic() { platform()->resumeBackgroundMusic(); }

void SimpleAudioEngine::rewindBackgroundMusic() { platform()->rewindBackgroundMusic(); }

bool SimpleAudioEngine::willPlayBackgroundMusic() { return platform()->willPlayBackgroundMusic(); }

bool SimpleAudioEngine::isBackgroundMusicPlaying() { return platform()->isBackgroundMusicPlaying(); }

float SimpleAudioEngine::getBackgroundMusicVolume() { return platform()->getBackgroundMusicVolume(); }

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
  if (refusedVolume(volume, "setBackgroundMusicVolume", &PlatformAudioEngine::getBackgroundMusicVolume)) return;
  platform()->setBackgroundMusicVolume(clampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume() { return platform()->getEffectsVolume(); }

void SimpleAudioEngine::setEffectsVolume(float volume) {
  if (refusedVolume(volume, "setEffectsVolume", &PlatformAudioEngine::getEffectsVolume)) return;
  platform()->setEffectsVolume(clampVolume(volume));
}

unsigned int SimpleAudioEngine::playEffect(const char* file, bool loop) {
  return platform()->playEffect(fullPath(file).c_str(), loop, 1.0f, 0.0f, 1.0f);
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) { platform()->stopEffect(soundId); }

void SimpleAudioEngine::preloadEffect(const char* file) { platform()->preloadEffect(fullPath(file).c_str()); }

void SimpleAudioEngine::unloadEffect(const char* file) { platform()->unloadEffect(fullPath(file).c_str()); }

// The type name is implementation-defined, so the hash should not be stored or compared across
// builds from different compilers.
unsigned int SimpleAudioEngine::getClassTypeHash() { return typeNameHash(typeid(SimpleAudioEngine).name()); }

}  // namespace gx
