#pragma once

namespace gx::eventaudio {

// The event sound kit: event systems that load event projects and play
// their named events, with a "master" category over every event. Every call
// answers a result code, 0 on success.
//
// | call here                          | the kit call it stands for                 |
// |------------------------------------|--------------------------------------------|
// | EventAudioKit::setDebugLevel       | FMOD::Debug_SetLevel                       |
// | EventAudioKit::createEventSystem   | FMOD::EventSystem_Create                   |
// | EventSystem::getSystemObject       | FMOD::EventSystem::getSystemObject         |
// | EventSystem::init                  | FMOD::EventSystem::init                    |
// | EventSystem::load                  | FMOD::EventSystem::load                    |
// | EventSystem::getCategory           | FMOD::EventSystem::getCategory             |
// | EventSystem::update                | FMOD::EventSystem::update                  |
// | EventSystem::release               | FMOD::EventSystem::release                 |
// | LowLevelSystem::setFileSystem      | FMOD::System::setFileSystem                |
// | LowLevelSystem::set3DListenerPosition | FMOD::System::set3DListenerAttributes   |
// | LowLevelSystem::release            | FMOD::System::release                      |
// | EventProject::getEvent             | FMOD::EventProject::getEvent               |
// | EventProject::release              | FMOD::EventProject::release                |
// | Event::start                       | FMOD::Event::start                         |
// | Event::stop                        | FMOD::Event::stop                          |
// | Event::setVolume, getVolume        | FMOD::Event::setVolume, getVolume          |
// | Event::getPaused                   | FMOD::Event::getPaused                     |
// | Event::getName                     | FMOD::Event::getInfo (the name only)       |
// | Event::set3DPosition               | FMOD::Event::set3DAttributes               |
// | Event::release                     | FMOD::Event::release                       |
// | EventCategory::getVolume, setVolume| FMOD::EventCategory::getVolume, setVolume  |
// | EventCategory::setPaused           | FMOD::EventCategory::setPaused             |
//
// An event project named P is the file "P.fev": a UTF-8 text table, one
// event a line, "<event name> = <sound file> [loop]", '#' starting a
// comment, blank lines ignored. Event names match whatever the case of a-z.
// Every file is read through the four file callbacks given to the
// low-level system.

constexpr int kOk = 0;
constexpr int kErrFailed = 1;              // the call could not be done
constexpr int kErrFileBad = 13;            // a file that does not parse or decode
constexpr int kErrFileNotFound = 19;       // open: no readable regular file
constexpr int kErrFileCouldNotSeek = 20;   // seek: the position cannot be reached
constexpr int kErrFileEof = 22;            // read: nothing left to read
constexpr int kErrInvalidHandle = 36;      // the object was released
constexpr int kErrEventNotFound = 74;      // the project has no such event

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

using FileOpenCallback = int (*)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                 void** userData);
using FileCloseCallback = int (*)(void* handle, void* userData);
using FileReadCallback = int (*)(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                 void* userData);
using FileSeekCallback = int (*)(void* handle, unsigned int position, void* userData);

struct FileCallbacks {
  FileOpenCallback open = nullptr;
  FileCloseCallback close = nullptr;
  FileReadCallback read = nullptr;
  FileSeekCallback seek = nullptr;
  int blockAlign = 0;
};

class EventCategory {
 public:
  virtual int getVolume(float* volume) = 0;
  virtual int setVolume(float volume) = 0;
  /// Pauses or resumes every playing event.
  virtual int setPaused(bool paused) = 0;

 protected:
  ~EventCategory() = default;
};

class Event {
 public:
  /// Plays from the start (restarting a playing event).
  virtual int start() = 0;
  virtual int stop(bool immediate) = 0;
  /// Stored exactly as set (above 1 too); heard as volume x category volume.
  virtual int setVolume(float volume) = 0;
  virtual int getVolume(float* volume) = 0;
  virtual int getPaused(bool* paused) = 0;
  /// The name as the project spells it; valid while the event lives.
  virtual int getName(const char** name) = 0;
  /// The position, velocity ignored: the listener hears it at any distance.
  virtual int set3DPosition(const Vector3& position, const Vector3& velocity) = 0;
  virtual int release() = 0;

 protected:
  ~Event() = default;
};

class EventProject {
 public:
  /// The event of that name (a-z in any case); loads its sound.
  virtual int getEvent(const char* name, int mode, Event** event) = 0;
  virtual int release() = 0;

 protected:
  ~EventProject() = default;
};

class LowLevelSystem {
 public:
  virtual int setFileSystem(const FileCallbacks& callbacks) = 0;
  /// Listener 0 only.
  virtual int set3DListenerPosition(int listener, const Vector3& position) = 0;
  virtual int release() = 0;

 protected:
  ~LowLevelSystem() = default;
};

class EventSystem {
 public:
  virtual int getSystemObject(LowLevelSystem** system) = 0;
  virtual int init(int maxChannels) = 0;
  /// Reads the project file through the file callbacks.
  virtual int load(const char* fileName, EventProject** project) = 0;
  virtual int getCategory(const char* name, EventCategory** category) = 0;
  virtual int update() = 0;
  /// Stops and frees every project, event and category of the system.
  virtual int release() = 0;

 protected:
  ~EventSystem() = default;
};

/// Makes event systems.
class EventAudioKit {
 public:
  virtual ~EventAudioKit() = default;

  /// The kit in use: the OpenAL kit, made on first use (logged), unless use
  /// gave another.
  static EventAudioKit* shared();
  /// The kit to use from now on (not owned; tests choose the recording
  /// kit); null returns to the OpenAL kit.
  static void use(EventAudioKit* kit);

  virtual int setDebugLevel(int level) = 0;
  virtual int createEventSystem(EventSystem** system) = 0;
};

}  // namespace gx::eventaudio
