#include "engine/audio/SimpleAudioEngine.h"

#include <string>
#include <typeinfo>

#include "engine/audio/PlatformAudioEngine.h"
#include "engine/core/CCFileUtils.h"

namespace gx {

namespace {

SimpleAudioEngine* s_instance = nullptr;

std::string fullPath(const char* file) {
  return CCFileUtils::sharedFileUtils()->fullPathForFilename(file != nullptr ? file : "");
}

float clampVolume(float volume) {
  if (!(volume < 1.0f)) return 1.0f;
  return volume < 0.0f ? 0.0f : volume;
}

PlatformAudioEngine* platform() { return PlatformAudioEngine::shared(); }

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
  if (s_instance == nullptr) s_instance = new SimpleAudioEngine();
  return s_instance;
}

void SimpleAudioEngine::end() {
  delete s_instance;
  s_instance = nullptr;
  platform()->end();
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* file) {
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
  platform()->setBackgroundMusicVolume(clampVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume() { return platform()->getEffectsVolume(); }

void SimpleAudioEngine::setEffectsVolume(float volume) { platform()->setEffectsVolume(clampVolume(volume)); }

unsigned int SimpleAudioEngine::playEffect(const char* file, bool loop) {
  return platform()->playEffect(fullPath(file).c_str(), loop, 1.0f, 0.0f, 1.0f);
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) { platform()->stopEffect(soundId); }

void SimpleAudioEngine::preloadEffect(const char* file) { platform()->preloadEffect(fullPath(file).c_str()); }

void SimpleAudioEngine::unloadEffect(const char* file) { platform()->unloadEffect(fullPath(file).c_str()); }

unsigned int SimpleAudioEngine::getClassTypeHash() { return typeNameHash(typeid(SimpleAudioEngine).name()); }

}  // namespace gx
