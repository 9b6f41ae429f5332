/*
 * Holds the one pointer to the sound kit in use and falls back to an OpenAL kit when none is
 * chosen.
 */
#include "engine/platform/EventAudioKit.h"

#include <memory>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/OpenALEventKit.h"

namespace gx::eventaudio {

namespace {

EventAudioKit* s_chosen = nullptr;

}  // namespace

EventAudioKit* EventAudioKit::shared() {
  if (s_chosen == nullptr) {
    // Static, so returning to it after another kit finds the same object.
    static std::unique_ptr<OpenALEventKit> openAL;
    if (!openAL) openAL = std::make_unique<OpenALEventKit>();
    s_chosen = openAL.get();
    CCLog("event sound kit: OpenAL with libsndfile");
  }
  return s_chosen;
}

void EventAudioKit::use(EventAudioKit* kit) { s_chosen = kit; }

}  // namespace gx::eventaudio
