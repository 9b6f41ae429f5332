#pragma once

#include <map>
#include <string>
#include <tuple>

#include "engine/platform/EventAudioKit.h"

namespace gx {

/// The one holder of the event system. The first sharedCache creates and
/// initialises it with the file callbacks below, so that every file the
/// kit opens is found through the file utilities. Projects load on the
/// first request for one of their events; projects and events are kept by
/// name (a-z in either case), so asking again answers the same event. Owns
/// every handle it gives out; CSound::release tears it down.
class FMODEventCache {
 public:
  static FMODEventCache* sharedCache();
  /// Whether sharedCache has made the instance (and no purge discarded it).
  static bool hasSharedCache();
  /// Discards the instance without releasing anything (tests, after release).
  static void purgeSharedCache();

  /// The event of that project ("<project>.fev"), loading the project when
  /// needed; null for a null name, without an event system, or when the
  /// project or event does not load (a failed project is tried again).
  eventaudio::Event* getEvent(const char* eventName, const char* projectName);
  /// Stops and releases every event, every project and both systems; nothing
  /// creates them again.
  void release();

  /// Null when creation failed or after release.
  eventaudio::EventSystem* eventSystem() const { return m_eventSystem; }
  eventaudio::LowLevelSystem* lowLevelSystem() const { return m_lowLevelSystem; }

 private:
  FMODEventCache();

  // (hash, case-folded project, case-folded event); the hash orders the map.
  using EventKey = std::tuple<unsigned int, std::string, std::string>;
  using ProjectKey = std::tuple<unsigned int, std::string>;

  std::map<EventKey, eventaudio::Event*> m_events;
  std::map<ProjectKey, eventaudio::EventProject*> m_projects;
  eventaudio::EventSystem* m_eventSystem = nullptr;
  eventaudio::LowLevelSystem* m_lowLevelSystem = nullptr;
};

/// The file callbacks handed to the kit. Open: '\' reads as '/', one leading
/// '/' is dropped, the rest is resolved by the file utilities; 19 unless the
/// path is a readable regular file. Read: 22 when nothing was read. Seek:
/// 20 when the position cannot be reached.
int fmodFileOpen(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
int fmodFileClose(void* handle, void* userData);
int fmodFileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void* userData);
int fmodFileSeek(void* handle, unsigned int position, void* userData);

}  // namespace gx
