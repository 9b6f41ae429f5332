/*
 * Plays the events of an event project through OpenAL sources and buffers. A system loads
 * projects, and a project makes an event on first request by reading and decoding its sound file.
 * The events of a system share its one category: they read its volume and pause state when they
 * are made or started, and its setters walk system, projects and events to update the sources that
 * already exist. Release passes down the same chain but leaves the C++ objects allocated, so later
 * calls on them can answer with an error.
 */
#include "engine/platform/linux/OpenALEventKit.h"

#include <AL/al.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/CCCommon.h"
#include "engine/platform/EventProjectTable.h"
#include "engine/platform/linux/OpenALDevice.h"
#include "engine/platform/linux/SoundDecoder.h"

namespace gx::eventaudio {

namespace {

class OpenALCategory : public EventCategory {
 public:
  explicit OpenALCategory(OpenALEventSystem* system) : m_system(system) {}
  int getVolume(float* volume) override;
  int setVolume(float volume) override;
  int setPaused(bool paused) override;

  float volume = 1.0f;
  bool paused = false;
  bool released = false;

 private:
  OpenALEventSystem* m_system;
};

// Owns its source and buffer from construction to release(). It needs a current OpenAL context,
// which createEventSystem provides by acquiring the device before a system exists.
class OpenALEvent : public Event {
 public:
  OpenALEvent(std::string name, unsigned int buffer, bool loop, OpenALCategory* category)
      : m_name(std::move(name)), m_buffer(buffer), m_category(category) {
    alGenSources(1, &m_source);
    alSourcei(m_source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Takes in a category volume set earlier, since OpenALCategory::setVolume reaches only events
    // that exist at that moment.
    applyGain();
  }

  int start() override {
    if (m_released) return kErrInvalidHandle;
    // Without the rewind, alSourcePlay would resume a paused source where it was instead of
    // starting over.
    alSourceRewind(m_source);
    alSourcePlay(m_source);
    // OpenAL pauses only a playing source, so the play has to come first. The source is then in
    // AL_PAUSED, the one state that pause(false) resumes, and is heard once the category is
    // unpaused.
    if (m_category->paused) alSourcePause(m_source);
    return kOk;
  }
  int stop(bool) override {
    if (m_released) return kErrInvalidHandle;
    alSourceStop(m_source);
    return kOk;
  }
  int setVolume(float volume) override {
    if (m_released) return kErrInvalidHandle;
    m_volume = volume;
    applyGain();
    return kOk;
  }
  int getVolume(float* volume) override {
    if (m_released) return kErrInvalidHandle;
    *volume = m_volume;
    return kOk;
  }
  int getPaused(bool* paused) override {
    if (m_released) return kErrInvalidHandle;
    *paused = state() == AL_PAUSED;
    return kOk;
  }
  int getName(const char** name) override {
    if (m_released) return kErrInvalidHandle;
    *name = m_name.c_str();
    return kOk;
  }
  int set3DPosition(const Vector3& position, const Vector3&) override {
    if (m_released) return kErrInvalidHandle;
    alSource3f(m_source, AL_POSITION, position.x, position.y, position.z);
    return kOk;
  }
  int release() override {
    if (m_released) return kErrInvalidHandle;
    // The source goes before the buffer: OpenAL refuses to delete a buffer still attached to a
    // source.
    alSourceStop(m_source);
    alDeleteSources(1, &m_source);
    alDeleteBuffers(1, &m_buffer);
    m_released = true;
    return kOk;
  }

  ALint state() const {
    ALint value = AL_INITIAL;
    // Answers without touching the deleted source, so isPlaying() is false for a released event.
    if (m_released) return AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &value);
    return value;
  }
  // Event volume 0.5 with category volume 0.5 gives a gain of 0.25. The factors are stored apart
  // so that either can change without losing the other.
  void applyGain() {
    if (!m_released) alSourcef(m_source, AL_GAIN, m_volume * m_category->volume);
  }
  void pause(bool paused) {
    if (m_released) return;
    // The state checks keep a category pause and resume from starting sounds that had ended, were
    // stopped or never began: alSourcePlay would play those from the beginning.
    if (paused && state() == AL_PLAYING) alSourcePause(m_source);
    if (!paused && state() == AL_PAUSED) alSourcePlay(m_source);
  }

 private:
  std::string m_name;
  unsigned int m_source = 0;
  unsigned int m_buffer = 0;
  OpenALCategory* m_category;
  float m_volume = 1.0f;
  bool m_released = false;
};

class OpenALProject : public EventProject {
 public:
  OpenALProject(std::string fileName, std::vector<EventEntry> entries, const FileCallbacks* callbacks,
                OpenALCategory* category)
      : m_fileName(std::move(fileName)), m_entries(std::move(entries)), m_callbacks(callbacks), m_category(category) {}

  // Makes at most one event per case-folded entry name, so callers asking for the same name share
  // one object with its volume and position. On failure *event is not written and nothing is
  // stored, so a later call reads the file again.
  int getEvent(const char* name, int, Event** event) override {
    if (m_released) return kErrInvalidHandle;
    const EventEntry* entry = findEvent(m_entries, name);
    if (entry == nullptr) return kErrEventNotFound;
    for (const auto& made : m_events) {
      if (foldCase(made.first) == foldCase(entry->name)) {
        *event = made.second.get();
        return kOk;
      }
    }
    std::string bytes;
    if (readThroughCallbacks(*m_callbacks, entry->soundFile, &bytes) != kOk) {
      CCLog("event project %s: sound file %s of %s does not open", m_fileName.c_str(), entry->soundFile.c_str(),
            entry->name.c_str());
      return kErrFileNotFound;
    }
    DecodedSound sound;
    // Stays 0 both when decoding fails and when createBuffer refuses the samples, so one check
    // covers the two.
    unsigned int buffer = 0;
    if (decodeSound(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &sound)) {
      buffer = OpenALDevice::createBuffer(sound, entry->soundFile.c_str());
    }
    if (buffer == 0) {
      CCLog("event project %s: sound file %s of %s does not decode", m_fileName.c_str(),
            entry->soundFile.c_str(), entry->name.c_str());
      return kErrFileBad;
    }
    // The vector may move its elements as it grows, but the events live on the heap, so pointers
    // handed out earlier stay valid.
    m_events.emplace_back(entry->name, std::make_unique<OpenALEvent>(entry->name, buffer, entry->loop, m_category));
    *event = m_events.back().second.get();
    return kOk;
  }
  int release() override {
    if (m_released) return kErrInvalidHandle;
    for (auto& made : m_events) made.second->release();
    m_released = true;
    return kOk;
  }

  template <typename Visit>
  void forEachEvent(Visit visit) {
    for (auto& made : m_events) visit(*made.second);
  }

 private:
  std::string m_fileName;
  std::vector<EventEntry> m_entries;
  // Points into the low level system, so callbacks replaced by setFileSystem after load() serve
  // the next sound file read.
  const FileCallbacks* m_callbacks;
  OpenALCategory* m_category;
  std::vector<std::pair<std::string, std::unique_ptr<OpenALEvent>>> m_events;
  bool m_released = false;
};

class OpenALLowLevelSystem : public LowLevelSystem {
 public:
  int setFileSystem(const FileCallbacks& callbacks) override {
    if (released) return kErrInvalidHandle;
    this->callbacks = callbacks;
    return kOk;
  }
  int set3DListenerPosition(int listener, const Vector3& position) override {
    if (released) return kErrInvalidHandle;
    // An OpenAL context has a single listener, so only index 0 is accepted.
    if (listener != 0) return kErrFailed;
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    return kOk;
  }
  int release() override {
    if (released) return kErrInvalidHandle;
    released = true;
    return kOk;
  }

  FileCallbacks callbacks;
  bool released = false;
};

}  // namespace

class OpenALEventSystem : public EventSystem {
 public:
  int getSystemObject(LowLevelSystem** system) override {
    if (m_released) return kErrInvalidHandle;
    *system = &m_lowLevel;
    return kOk;
  }
  // Nothing is left to set up: createEventSystem has already opened the device.
  int init(int) override { return m_released ? kErrInvalidHandle : kOk; }
  int load(const char* fileName, EventProject** project) override {
    if (m_released) return kErrInvalidHandle;
    std::vector<EventEntry> entries;
    const int loaded = loadEventProject(m_lowLevel.callbacks, fileName, &entries);
    if (loaded != kOk) return loaded;
    m_projects.push_back(std::make_unique<OpenALProject>(fileName, std::move(entries), &m_lowLevel.callbacks, &m_master));
    *project = m_projects.back().get();
    return kOk;
  }
  int getCategory(const char* name, EventCategory** category) override {
    if (m_released) return kErrInvalidHandle;
    if (name == nullptr || std::string(name) != "master") return kErrEventNotFound;
    *category = &m_master;
    return kOk;
  }
  int update() override { return m_released ? kErrInvalidHandle : kOk; }
  int release() override {
    if (m_released) return kErrInvalidHandle;
    // The projects delete their sources and buffers while the context still exists;
    // OpenALDevice::release() below may close it. The m_released check above keeps a second call
    // from giving back a device use this system no longer holds.
    for (auto& project : m_projects) project->release();
    m_master.released = true;
    m_released = true;
    OpenALDevice::release();
    return kOk;
  }

  template <typename Visit>
  void forEachEvent(Visit visit) {
    for (auto& project : m_projects) project->forEachEvent(visit);
  }

 private:
  // This and m_master are declared before m_projects, so they are destroyed after the projects
  // that point at them.
  OpenALLowLevelSystem m_lowLevel;
  OpenALCategory m_master{this};
  std::vector<std::unique_ptr<OpenALProject>> m_projects;
  bool m_released = false;
};

namespace {

int OpenALCategory::getVolume(float* volume) {
  if (released) return kErrInvalidHandle;
  *volume = this->volume;
  return kOk;
}

// Defined after OpenALEventSystem, as is setPaused, because calling forEachEvent needs the
// complete class.
int OpenALCategory::setVolume(float volume) {
  if (released) return kErrInvalidHandle;
  this->volume = volume;
  m_system->forEachEvent([](OpenALEvent& event) { event.applyGain(); });
  return kOk;
}

int OpenALCategory::setPaused(bool paused) {
  if (released) return kErrInvalidHandle;
  // Stored as well as applied, so that start() can hold an event begun during the pause.
  this->paused = paused;
  m_system->forEachEvent([paused](OpenALEvent& event) { event.pause(paused); });
  return kOk;
}

}  // namespace

OpenALEventKit::OpenALEventKit() = default;

// Out of line because destroying m_systems needs the complete OpenALEventSystem, which the header
// only declares.
OpenALEventKit::~OpenALEventKit() = default;

int OpenALEventKit::setDebugLevel(int) { return kOk; }

bool OpenALEventKit::isPlaying(Event* event) {
  // The cast gives null for a null pointer and for another kit's event; both count as not playing.
  const auto* made = dynamic_cast<OpenALEvent*>(event);
  return made != nullptr && made->state() == AL_PLAYING;
}

int OpenALEventKit::createEventSystem(EventSystem** system) {
  // This use of the device belongs to the new system, whose release() gives it back. On failure
  // *system is not written.
  if (!OpenALDevice::acquire()) return kErrFailed;
  m_systems.push_back(std::make_unique<OpenALEventSystem>());
  *system = m_systems.back().get();
  return kOk;
}

}  // namespace gx::eventaudio
