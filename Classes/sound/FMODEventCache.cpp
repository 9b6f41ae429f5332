/*
 * Creates the event system once, opens its files through the file utilities and keeps loaded
 * projects and events under keys made of a hash and the case-folded names. A request looks for the
 * event first, then for its project, and loads just what is absent. The free functions at the end
 * are the kit's file callbacks; the handle that open gives to read, seek and close is a stdio
 * FILE. After release the instance remains with null systems, so later requests answer null.
 */
#include "Classes/sound/FMODEventCache.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <memory>

#include "Classes/sound/EventNameHash.h"
#include "engine/core/CCFileUtils.h"
#include "engine/platform/EventProjectTable.h"

namespace gx {

using namespace eventaudio;

namespace {

std::unique_ptr<FMODEventCache>& instance() {
  static std::unique_ptr<FMODEventCache> cache;
  return cache;
}

constexpr int kHashRow = 1;
constexpr int kBlockAlign = 1024;
constexpr int kChannels = 30;
constexpr int kDebugLevel = 2;
constexpr int kEventModeFlags = 8;

}  // namespace

FMODEventCache* FMODEventCache::sharedCache() {
  if (!instance()) instance().reset(new FMODEventCache());
  return instance().get();
}

bool FMODEventCache::hasSharedCache() { return instance() != nullptr; }

void FMODEventCache::purgeSharedCache() { instance().reset(); }

FMODEventCache::FMODEventCache() {
  EventAudioKit* kit = EventAudioKit::shared();
  kit->setDebugLevel(kDebugLevel);
  if (kit->createEventSystem(&m_eventSystem) != kOk) {
    m_eventSystem = nullptr;
    return;
  }
  if (m_eventSystem->getSystemObject(&m_lowLevelSystem) != kOk) {
    m_lowLevelSystem = nullptr;
    return;
  }
  // The callbacks are in place before init, and so before any project file is opened.
  FileCallbacks callbacks;
  callbacks.open = fmodFileOpen;
  callbacks.close = fmodFileClose;
  callbacks.read = fmodFileRead;
  callbacks.seek = fmodFileSeek;
  callbacks.blockAlign = kBlockAlign;
  m_lowLevelSystem->setFileSystem(callbacks);
  m_eventSystem->init(kChannels);
}

Event* FMODEventCache::getEvent(const char* eventName, const char* projectName) {
  if (eventName == nullptr || projectName == nullptr || m_eventSystem == nullptr) return nullptr;
  const unsigned int projectHash = hashEventName(projectName, kHashRow);
  const std::string project = foldCase(projectName);
  // The two hashes are joined by XOR, so different pairs can collide: an event named like its
  // project gives 0 for each such project. The folded names in the key keep these pairs apart.
  const EventKey key{hashEventName(eventName, kHashRow) ^ projectHash, project, foldCase(eventName)};
  const auto cached = m_events.find(key);
  if (cached != m_events.end()) return cached->second;

  const ProjectKey projectKey{projectHash, project};
  EventProject* loaded = nullptr;
  const auto known = m_projects.find(projectKey);
  if (known != m_projects.end()) {
    loaded = known->second;
  } else {
    if (m_eventSystem->load((std::string(projectName) + ".fev").c_str(), &loaded) != kOk) return nullptr;
    m_projects[projectKey] = loaded;
  }
  Event* event = nullptr;
  // The project is already in the map here, so a request for an event it lacks does not load it
  // again next time.
  if (loaded->getEvent(eventName, kEventModeFlags, &event) != kOk) return nullptr;
  m_events[key] = event;
  return event;
}

void FMODEventCache::release() {
  // Events go before the projects they came from, and projects before the event system. Emptied
  // maps and nulled pointers make a second call do nothing.
  for (const auto& entry : m_events) {
    entry.second->stop(false);
    entry.second->release();
  }
  m_events.clear();
  for (const auto& entry : m_projects) entry.second->release();
  m_projects.clear();
  if (m_eventSystem != nullptr) m_eventSystem->release();
  m_eventSystem = nullptr;
  if (m_lowLevelSystem != nullptr) m_lowLevelSystem->release();
  m_lowLevelSystem = nullptr;
}

int fmodFileOpen(const char* name, int, unsigned int* fileSize, void** handle, void**) {
  if (name == nullptr) return kErrFileNotFound;
  std::string relative = name;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  if (!relative.empty() && relative[0] == '/') relative.erase(0, 1);
  const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(relative);
  struct stat info {};
  // A size above UINT_MAX could not be reported through the unsigned int the kit passes in, so
  // such a file counts as not found.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(UINT_MAX)) {
    return kErrFileNotFound;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return kErrFileNotFound;
  *fileSize = static_cast<unsigned int>(info.st_size);
  *handle = file;
  return kOk;
}

int fmodFileClose(void* handle, void*) {
  if (handle == nullptr) return kErrInvalidHandle;
  std::fclose(static_cast<FILE*>(handle));
  return kOk;
}

int fmodFileRead(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void*) {
  if (handle == nullptr) return kErrInvalidHandle;
  const size_t count = std::fread(buffer, 1, sizeBytes, static_cast<FILE*>(handle));
  *bytesRead = static_cast<unsigned int>(count);
  // A short read is still a success with the smaller count; the end of the file is reported by the
  // read after it.
  return count == 0 ? kErrFileEof : kOk;
}

int fmodFileSeek(void* handle, unsigned int position, void*) {
  if (handle == nullptr) return kErrInvalidHandle;
  FILE* file = static_cast<FILE*>(handle);
  struct stat info {};
  // fseek itself accepts positions past the end, so the size is checked first. A position equal to
  // the size is allowed.
  if (fstat(fileno(file), &info) != 0 || static_cast<off_t>(position) > info.st_size) return kErrFileCouldNotSeek;
  return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0 ? kOk : kErrFileCouldNotSeek;
}

}  // namespace gx
