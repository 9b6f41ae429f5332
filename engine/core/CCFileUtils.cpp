#include "engine/core/CCFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/CCString.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/RgbaPicture.h"

namespace gx {

namespace {

// The largest file read here that a kind can use is a texture's: its pixels
// stored plainly, 4 bytes for each pixel of the largest picture the decoders
// take (1 GiB). Scripts, property lists, fonts and atlases are far smaller.
constexpr unsigned long long kMaxFileBytes = RgbaPicture::kMaxPixels * 4;

CCFileUtils* s_sharedFileUtils = nullptr;
bool s_popupNotify = true;

struct CachedPath {
  std::string path;
  /// Found outside the bundle (under an absolute search path), where files
  /// may go while the game runs; the bundle's files stay.
  bool mayGo = false;
};

std::unordered_map<std::string, CachedPath>& fullPathCache() {
  static std::unordered_map<std::string, CachedPath> cache;
  return cache;
}

}  // namespace

CCFileUtils* CCFileUtils::sharedFileUtils() {
  if (s_sharedFileUtils == nullptr) s_sharedFileUtils = new CCFileUtils();
  return s_sharedFileUtils;
}

void CCFileUtils::purgeSharedFileUtils() {
  if (s_sharedFileUtils == nullptr) return;
  fullPathCache().clear();
  delete s_sharedFileUtils;
  s_sharedFileUtils = nullptr;
}

void CCFileUtils::purgeFullPathCache() { fullPathCache().clear(); }

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
  m_searchPaths = searchPaths;
  if (std::find(searchPaths.begin(), searchPaths.end(), std::string()) == searchPaths.end()) {
    m_searchPaths.push_back(m_defaultResRootPath);
  }
}

void CCFileUtils::setResourceDirectory(const std::string& dir) {
  m_defaultResRootPath = dir;
  if (!dir.empty() && dir.back() != '/') m_defaultResRootPath += '/';
  m_searchPaths.insert(m_searchPaths.begin(), m_defaultResRootPath);
}

void CCFileUtils::addSearchResolutionsOrder(const std::string& order) {
  // Every lookup probes each entry below each search path: a repeated entry
  // would only repeat the probes of a name found nowhere.
  if (std::find(m_searchResolutionsOrder.begin(), m_searchResolutionsOrder.end(), order) ==
      m_searchResolutionsOrder.end()) {
    m_searchResolutionsOrder.push_back(order);
  }
}

std::string CCFileUtils::fullPathForFilename(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  auto& cache = fullPathCache();
  const auto cached = cache.find(name);
  if (cached != cache.end()) {
    // A file removed during the run (an update taken back) leaves its path
    // behind: such a path is looked up again, and the next file found wins.
    // Only paths outside the bundle pay for the check.
    if (!cached->second.mayGo || DeviceFolders::fileExists(cached->second.path)) return cached->second.path;
    cache.erase(cached);
  }
  for (const std::string& searchPath : m_searchPaths) {
    for (const std::string& resolution : m_searchResolutionsOrder) {
      std::string path = probeResourcePath(name, resolution, searchPath);
      if (!path.empty()) {
        cache.emplace(name, CachedPath{path, !searchPath.empty() && searchPath[0] == '/'});
        return path;
      }
    }
  }
  return name;
}

const char* CCFileUtils::fullPathFromRelativePath(const char* name) {
  return CCString::create(fullPathForFilename(name))->getCString();
}

const char* CCFileUtils::fullPathFromRelativeFile(const char* name, const char* relativeFile) {
  const std::string relativePath = fullPathForFilename(relativeFile);
  const size_t slash = relativePath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : relativePath.substr(0, slash + 1);
  return CCString::create(folder + name)->getCString();
}

std::string CCFileUtils::probeResourcePath(const std::string& name, const std::string& resolutionDirectory,
                                           const std::string& searchPath) {
  const size_t slash = name.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string path = searchPath;
  if (path.empty() || path.back() != '/') path += '/';
  path += directory + resolutionDirectory;
  if (!searchPath.empty() && searchPath[0] == '/') {
    if (path.back() != '/') path += '/';
    const std::string candidate = path + file;
    return DeviceFolders::fileExists(candidate) ? candidate : std::string();
  }
  return DeviceFolders::bundlePathForResource(file, path);
}

std::string CCFileUtils::getWriteablePath() { return DeviceFolders::documentsDirectory() + "/"; }

std::string CCFileUtils::getWriteableDataPath() { return getWriteablePath(); }

std::string CCFileUtils::getCachePath() { return DeviceFolders::cachesDirectory() + "/"; }

unsigned char* CCFileUtils::getFileData(const char* name, const char* mode, unsigned long* size) {
  *size = 0;
  if (name == nullptr || mode == nullptr) {
    CCLog("getFileData: no file name or mode given");
    return nullptr;
  }
  return readFile(name, fullPathForFilename(name), mode, size);
}

unsigned char* CCFileUtils::getFileDataFromBundle(const char* name, const char* mode, unsigned long* size) {
  *size = 0;
  if (name == nullptr || mode == nullptr) {
    CCLog("getFileDataFromBundle: no file name or mode given");
    return nullptr;
  }
  return readFile(name, probeResourcePath(name, "", ""), mode, size);
}

unsigned char* CCFileUtils::readFile(const char* name, const std::string& path, const char* mode,
                                     unsigned long* size) {
  unsigned char* buffer = nullptr;
  bool read = false;
  // Opened without blocking so that a pipe is refused rather than waited on;
  // only regular files have a size to read.
  const int descriptor = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (descriptor >= 0 && fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes) {
      CCLog("%s: %lld bytes, over the %llu a file read whole can use", name, static_cast<long long>(info.st_size),
            kMaxFileBytes);
      close(descriptor);
    } else if (FILE* file = fdopen(descriptor, mode)) {
      const size_t length = static_cast<size_t>(info.st_size);
      buffer = new (std::nothrow) unsigned char[length];
      if (buffer != nullptr) {
        *size = std::fread(buffer, 1, length, file);
        read = true;
      }
      std::fclose(file);
    } else {
      close(descriptor);
    }
  } else if (descriptor >= 0) {
    close(descriptor);
  }
  if (read) return buffer;
  const std::string message = std::string("Get data from file(") + name + ") failed!";
  if (s_popupNotify) {
    CCMessageBox(message.c_str(), "Notification");
  } else {
    CCLog("%s", message.c_str());
  }
  return nullptr;
}

bool CCFileUtils::isPopupNotify() { return s_popupNotify; }

void CCFileUtils::setPopupNotify(bool notify) { s_popupNotify = notify; }

unsigned int CCFileUtils::getClassTypeHash() {
  static const unsigned int hash = typeNameHash(typeid(CCFileUtils).name());
  return hash;
}

}  // namespace gx
