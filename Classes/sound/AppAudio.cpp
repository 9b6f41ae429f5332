#include "Classes/sound/AppAudio.h"

#include "Classes/sound/CSound.h"
#include "Classes/sound/FMODEventCache.h"
#include "engine/audio/SimpleAudioEngine.h"

namespace gx {

void pauseSoundForBackground() {
  CSound* sound = CSound::sharedSound();
  sound->pauseAll(true);
  sound->update(0.0f, 0.0f, 0.0f);
}

void resumeSoundForForeground() { CSound::sharedSound()->resumeAll(true); }

void endAudio() {
  SimpleAudioEngine::sharedEngine();
  SimpleAudioEngine::end();
  // The event system holds the sound device until it is released; a game
  // that never made one gets none made here.
  if (FMODEventCache::hasSharedCache()) CSound::sharedSound()->release();
}

}  // namespace gx
