/*
 * Imitates an event audio library and logs every call made on it. createEventSystem makes the
 * system with its low-level part and master category; the system loads projects, and projects make
 * events. Files are read through the callbacks given to setFileSystem, so that call must come
 * before load. The kit owns every object until it is destroyed: a release only sets a flag, after
 * which calls are still logged but answer kErrInvalidHandle. Tests inspect the results through the
 * kit's fields and the EventState of each event.
 */
#include "support/RecordingEventKit.h"

#include <sstream>
#include <utility>

#include "engine/platform/EventProjectTable.h"

namespace gx::test {

using namespace eventaudio;

// The base of every object the kit makes; the kit owns them all.
class RecordingEventKit::RecordedObject {
 public:
  explicit RecordedObject(RecordingEventKit* kit) : kit(kit) {}
  virtual ~RecordedObject() = default;

  // Records the call; false (answer kErrInvalidHandle) once released.
  bool record(const std::string& call) {
    // Logged before the flag is tested, so calls on a released object show up too.
    kit->calls.push_back(call);
    return !released;
  }

  // Hands a new object to the kit, which keeps it until it goes.
  template <typename T>
  T* keep(std::unique_ptr<T> object) {
    // The raw pointer stays valid while the list grows, because only the owning pointers move, not
    // the object.
    T* raw = object.get();
    kit->m_objects.push_back(std::move(object));
    return raw;
  }

  RecordingEventKit* kit;
  bool released = false;
};

namespace {

using RecordedObject = RecordingEventKit::RecordedObject;

std::string number(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

class RecordedEvent : public Event, public RecordedObject {
 public:
  RecordedEvent(RecordingEventKit* kit, RecordingEventKit::EventState state)
      : RecordedObject(kit), state(std::move(state)) {}

  int start() override {
    if (!record("start " + state.name)) return kErrInvalidHandle;
    ++state.starts;
    state.playing = true;
    // An event started while the category is paused begins paused, though it counts as playing.
    state.paused = kit->categoryPaused;
    return kOk;
  }
  int stop(bool immediate) override {
    if (!record("stop " + state.name + (immediate ? " immediate" : " fade"))) return kErrInvalidHandle;
    ++state.stops;
    state.lastImmediate = immediate;
    state.playing = false;
    state.paused = false;
    return kOk;
  }
  int setVolume(float volume) override {
    if (!record("setVolume " + state.name + " " + number(volume))) return kErrInvalidHandle;
    state.volume = volume;
    return kOk;
  }
  int getVolume(float* volume) override {
    if (!record("getVolume " + state.name)) return kErrInvalidHandle;
    // Tested after the handle, so a released object does not use up a planned failure. The output
    // is left untouched on failure.
    if (kit->takeFailure("getVolume")) return kErrFailed;
    *volume = state.volume;
    return kOk;
  }
  int getPaused(bool* paused) override {
    if (!record("getPaused " + state.name)) return kErrInvalidHandle;
    *paused = state.paused;
    return kOk;
  }
  int getName(const char** name) override {
    if (!record("getName " + state.name)) return kErrInvalidHandle;
    if (kit->takeFailure("getName")) return kErrFailed;
    *name = state.name.c_str();
    return kOk;
  }
  // The second vector is neither logged nor stored.
  int set3DPosition(const Vector3& position, const Vector3&) override {
    if (!record("set3DPosition " + state.name + " " + number(position.x) + " " + number(position.y) + " " +
                number(position.z))) {
      return kErrInvalidHandle;
    }
    state.position = position;
    return kOk;
  }
  int release() override {
    // Counted before the handle check: a second release answers kErrInvalidHandle but still brings
    // the count to 2.
    ++state.releases;
    if (!record("release " + state.name)) return kErrInvalidHandle;
    released = true;
    state.playing = false;
    return kOk;
  }

  // Lives inside the event, so pointers to it and to its name last as long as the kit.
  RecordingEventKit::EventState state;
};

class RecordedProject : public EventProject, public RecordedObject {
 public:
  RecordedProject(RecordingEventKit* kit, std::string file, std::vector<EventEntry> entries)
      : RecordedObject(kit), file(std::move(file)), entries(std::move(entries)) {}

  int getEvent(const char* name, int mode, Event** event) override;
  int release() override {
    if (!record("release " + file)) return kErrInvalidHandle;
    ++kit->projectReleases;
    // Marks the project alone; its events keep their own flags and still answer.
    released = true;
    return kOk;
  }

  std::string file;
  std::vector<EventEntry> entries;
  // The events made so far, not owned here, so that asking for a name again finds the same object.
  std::vector<RecordedEvent*> made;
};

class RecordedCategory : public EventCategory, public RecordedObject {
 public:
  using RecordedObject::RecordedObject;

  int getVolume(float* volume) override {
    if (!record("category getVolume")) return kErrInvalidHandle;
    *volume = kit->categoryVolume;
    return kOk;
  }
  int setVolume(float volume) override {
    if (!record("category setVolume " + number(volume))) return kErrInvalidHandle;
    // Volume and pause are kept in the kit, where events and tests can read them.
    kit->categoryVolume = volume;
    return kOk;
  }
  int setPaused(bool paused) override {
    if (!record(std::string("category setPaused ") + (paused ? "1" : "0"))) return kErrInvalidHandle;
    kit->categoryPaused = paused;
    for (RecordingEventKit::EventState* event : kit->events()) {
      // Events that are not playing are passed over; start gives them the category's pause state
      // later.
      if (event->playing) event->paused = paused;
    }
    return kOk;
  }
};

class RecordedLowLevel : public LowLevelSystem, public RecordedObject {
 public:
  using RecordedObject::RecordedObject;

  int setFileSystem(const FileCallbacks& callbacks) override {
    if (!record("setFileSystem " + std::to_string(callbacks.blockAlign))) return kErrInvalidHandle;
    // Kept for load and getEvent, which read their files through these.
    kit->callbacks = callbacks;
    return kOk;
  }
  int set3DListenerPosition(int listener, const Vector3& position) override {
    if (!record("listener " + std::to_string(listener) + " " + number(position.x) + " " + number(position.y) +
                " " + number(position.z))) {
      return kErrInvalidHandle;
    }
    // The listener number is only logged; a single position is kept, the last one set.
    kit->listener = position;
    return kOk;
  }
  int release() override {
    if (!record("release lowLevelSystem")) return kErrInvalidHandle;
    ++kit->lowLevelReleases;
    released = true;
    return kOk;
  }
};

class RecordedSystem : public EventSystem, public RecordedObject {
 public:
  RecordedSystem(RecordingEventKit* kit, RecordedLowLevel* lowLevel, RecordedCategory* master)
      : RecordedObject(kit), lowLevel(lowLevel), master(master) {}

  int getSystemObject(LowLevelSystem** system) override {
    if (!record("getSystemObject")) return kErrInvalidHandle;
    if (kit->takeFailure("getSystemObject")) return kErrFailed;
    *system = lowLevel;
    return kOk;
  }
  int init(int maxChannels) override {
    if (!record("init " + std::to_string(maxChannels))) return kErrInvalidHandle;
    kit->initChannels = maxChannels;
    return kOk;
  }
  int load(const char* fileName, EventProject** project) override;
  int getCategory(const char* name, EventCategory** category) override {
    if (!record(std::string("getCategory ") + name)) return kErrInvalidHandle;
    // The planned failure is tested first, so it is used up even when the name is not "master".
    if (kit->takeFailure("getCategory") || std::string(name) != "master") return kErrFailed;
    *category = master;
    return kOk;
  }
  int update() override {
    if (!record("update")) return kErrInvalidHandle;
    ++kit->updates;
    return kOk;
  }
  int release() override {
    if (!record("release eventSystem")) return kErrInvalidHandle;
    ++kit->systemReleases;
    released = true;
    // The master category has no release of its own and goes with the system. The low-level system
    // has one, so its flag is left alone.
    master->released = true;
    return kOk;
  }

  RecordedLowLevel* lowLevel;
  RecordedCategory* master;
};

}  // namespace

RecordingEventKit::RecordingEventKit() = default;

// Defaulted here, where RecordedObject is a complete type, as destroying the owned objects
// requires.
RecordingEventKit::~RecordingEventKit() = default;

// Erasing the entry uses it up: the planned call fails once, then works again.
bool RecordingEventKit::takeFailure(const std::string& call) { return m_failNext.erase(call) > 0; }

int RecordingEventKit::setDebugLevel(int level) {
  calls.push_back("debugLevel " + std::to_string(level));
  debugLevel = level;
  return kOk;
}

int RecordingEventKit::createEventSystem(EventSystem** system) {
  calls.push_back("create");
  if (takeFailure("create")) return kErrFailed;
  // The system holds plain pointers to these two, so they are made first. Moving the owners into
  // the list below leaves the objects where they are.
  auto lowLevel = std::make_unique<RecordedLowLevel>(this);
  auto master = std::make_unique<RecordedCategory>(this);
  auto made = std::make_unique<RecordedSystem>(this, lowLevel.get(), master.get());
  *system = made.get();
  m_objects.push_back(std::move(lowLevel));
  m_objects.push_back(std::move(master));
  m_objects.push_back(std::move(made));
  return kOk;
}

RecordingEventKit::EventState* RecordingEventKit::state(Event* event) {
  for (const auto& object : m_objects) {
    auto* recorded = dynamic_cast<RecordedEvent*>(object.get());
    // An event has two base classes at different addresses, so it is converted to Event before
    // comparing. Other kinds of object fail the dynamic_cast and are skipped; an unknown event
    // gives null.
    if (recorded != nullptr && static_cast<Event*>(recorded) == event) return &recorded->state;
  }
  return nullptr;
}

RecordingEventKit::EventState* RecordingEventKit::find(const std::string& projectFile, const std::string& name) {
  for (EventState* event : events()) {
    // Both must match, since two projects may use the same event name. The earliest one made wins.
    if (event->project == projectFile && event->name == name) return event;
  }
  return nullptr;
}

// Events come in the order they were made, including stopped and released ones.
std::vector<RecordingEventKit::EventState*> RecordingEventKit::events() {
  std::vector<EventState*> all;
  for (const auto& object : m_objects) {
    auto* recorded = dynamic_cast<RecordedEvent*>(object.get());
    if (recorded != nullptr) all.push_back(&recorded->state);
  }
  return all;
}

void RecordingEventKit::endEvent(Event* event) {
  EventState* ended = state(event);
  // Mimics a sound that runs out: neither the log nor the stop count changes, which tells it apart
  // from stop.
  if (ended != nullptr) ended->playing = false;
}

namespace {

int RecordedSystem::load(const char* fileName, EventProject** project) {
  if (!record(std::string("load ") + fileName)) return kErrInvalidHandle;
  if (kit->takeFailure("load")) return kErrFailed;
  std::vector<EventEntry> entries;
  // Parses the real project file through the callbacks; an error code is passed on and no project
  // is made. Loading the same file twice makes two separate projects.
  const int loaded = loadEventProject(kit->callbacks, fileName, &entries);
  if (loaded != kOk) return loaded;
  *project = keep(std::make_unique<RecordedProject>(kit, fileName, std::move(entries)));
  return kOk;
}

int RecordedProject::getEvent(const char* name, int mode, Event** event) {
  if (!record(std::string("getEvent ") + name + " " + std::to_string(mode))) return kErrInvalidHandle;
  if (kit->takeFailure("getEvent")) return kErrFailed;
  const EventEntry* entry = findEvent(entries, name);
  if (entry == nullptr) return kErrEventNotFound;
  // A known event is returned as it is, with its counters and volume, and its sound file is not
  // read again.
  for (RecordedEvent* known : made) {
    if (known->state.name == entry->name) {
      *event = known;
      return kOk;
    }
  }
  std::string bytes;
  // The bytes are dropped; reading them only proves that the sound file can be reached. A failed
  // read adds nothing to made, so the next call tries again.
  const int read = readThroughCallbacks(kit->callbacks, entry->soundFile, &bytes);
  if (read != kOk) return read;
  RecordingEventKit::EventState state;
  state.project = file;
  state.name = entry->name;
  // The kit owns the event and the project only remembers it.
  RecordedEvent* recorded = keep(std::make_unique<RecordedEvent>(kit, state));
  made.push_back(recorded);
  *event = recorded;
  return kOk;
}

}  // namespace

}  // namespace gx::test
