#pragma once

#include <deque>
#include <memory>

#include "engine/platform/EventAudioKit.h"

namespace gx::eventaudio {

class OpenALEventSystem;

/// The event kit on the shared OpenAL device. Projects and sound files are
/// read through the file callbacks on the calling thread; WAV, OGG and FLAC
/// decode from memory with libsndfile. An event is one source with one
/// buffer, decoded when the event is first got. Stop is immediate in both
/// forms; an event's gain is its volume x the "master" category volume.
/// The kit keeps every object it made until it goes: a released object
/// answers kErrInvalidHandle.
class OpenALEventKit : public EventAudioKit {
 public:
  OpenALEventKit();
  ~OpenALEventKit() override;

  int setDebugLevel(int level) override;
  /// Opens the shared device (released by the system's release).
  int createEventSystem(EventSystem** system) override;

  /// Whether an event of this kit is playing now (false once its sound has
  /// ended or it was stopped, paused or released).
  static bool isPlaying(Event* event);

 private:
  std::deque<std::unique_ptr<OpenALEventSystem>> m_systems;
};

}  // namespace gx::eventaudio
