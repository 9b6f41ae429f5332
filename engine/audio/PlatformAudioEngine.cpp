/*
 * Keeps the engine in use in one function-local static, filled by shared when empty and swapped by
 * install.
 */
#include "engine/audio/PlatformAudioEngine.h"

#include <utility>

#include "engine/audio/OpenALAudioEngine.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

std::unique_ptr<PlatformAudioEngine>& current() {
  static std::unique_ptr<PlatformAudioEngine> engine;
  return engine;
}

}  // namespace

PlatformAudioEngine* PlatformAudioEngine::shared() {
  if (!current()) {
    current() = std::make_unique<OpenALAudioEngine>();
    CCLog("audio engine: OpenAL with libsndfile");
  }
  return current().get();
}

void PlatformAudioEngine::install(std::unique_ptr<PlatformAudioEngine> engine) {
  // Destroys the engine held before, so pointers from earlier shared calls must not be kept.
  current() = std::move(engine);
}

}  // namespace gx
