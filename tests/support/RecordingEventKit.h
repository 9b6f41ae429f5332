#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/EventAudioKit.h"

namespace gx::test {

/// An event kit that plays nothing and records: the state the sound layer
/// relies on, and every call in order, one text each ("start Theme",
/// "stop Theme immediate", "setVolume Theme 0.5", "category setPaused 1").
/// Projects are read through the file callbacks like the real kit's, and
/// each event's sound file is opened through them when the event is first
/// got. Released objects answer kErrInvalidHandle and record the call.
class RecordingEventKit : public eventaudio::EventAudioKit {
 public:
  struct EventState {
    std::string project;  // the file name loaded, "<project>.fev"
    std::string name;     // as the project spells it
    int starts = 0;
    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
    int stops = 0;
    bool lastImmediate = false;
    eventaudio::Vector3 position;
    int releases = 0;
  };

  RecordingEventKit();
  ~RecordingEventKit() override;

  int setDebugLevel(int level) override;
  int createEventSystem(eventaudio::EventSystem** system) override;

  /// The state of an event this kit made (null for another pointer).
  EventState* state(eventaudio::Event* event);
  /// The state of the event got under that name (exact spelling of the
  /// project table) from that project file, or null.
  EventState* find(const std::string& projectFile, const std::string& name);
  /// The event as it ends by itself: no longer playing.
  void endEvent(eventaudio::Event* event);
  /// Every event made, in the order made.
  std::vector<EventState*> events();

  /// The next call of that name fails: "create", "getSystemObject", "load",
  /// "getEvent", "getCategory", "getVolume" (an event's) or "getName".
  void failNext(const std::string& call) { m_failNext.insert(call); }
  bool takeFailure(const std::string& call);

  std::vector<std::string> calls;
  int debugLevel = -1;
  int initChannels = -1;
  eventaudio::FileCallbacks callbacks;
  int updates = 0;
  eventaudio::Vector3 listener;
  float categoryVolume = 1.0f;
  bool categoryPaused = false;
  int systemReleases = 0;
  int lowLevelReleases = 0;
  int projectReleases = 0;

  class RecordedObject;

 private:
  std::set<std::string> m_failNext;
  std::deque<std::unique_ptr<RecordedObject>> m_objects;
  friend class RecordedObject;
};

}  // namespace gx::test
