/*
 * Loads image files into textures once and hands the same texture to every later request for the
 * same full path. A request resolves its path, looks in the dictionary, then checks the record of
 * failed loads, and only after that reads and decodes the file. Two structures describe the cache:
 * the dictionary from path to texture, which holds the references, and a map from texture to its
 * paths, which must change together with it. The failed-load record is shared by the whole process
 * and is emptied when a cache is destroyed.
 */
#include "engine/rendering/CCTextureCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx {

namespace {

CCTextureCache* g_sharedTextureCache = nullptr;

/// The last component of a path, lower-cased: the file name whose
/// extension decides how the file is read (folder names do not count).
std::string lowerFileName(const std::string& path) {
  // "Res/UI.PVR/Icon.PNG" has its last slash at 10, so the name becomes "icon.png" and the
  // folder's ".PVR" plays no part. A path without a slash is used whole.
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 become where char is signed.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

bool endsWith(const std::string& text, const char* suffix) {
  const std::string end = suffix;
  // The length test comes first because the subtraction is unsigned: for "a.gz" and ".pvr.gz", 4 -
  // 7 would wrap to a huge position and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// PVR files: ".pvr", or a PVR file inside a ".ccz" or ".gz" container.
bool isPVRName(const std::string& lowerName) {
  return endsWith(lowerName, ".pvr") || endsWith(lowerName, ".pvr.ccz") ||
         endsWith(lowerName, ".pvr.gz");
}

int formatCodeOf(const std::string& lowerName) {
  if (endsWith(lowerName, ".png")) return CCImage::kFormatPng;
  if (endsWith(lowerName, ".jpg") || endsWith(lowerName, ".jpeg")) return CCImage::kFormatJpeg;
  if (endsWith(lowerName, ".tif") || endsWith(lowerName, ".tiff")) return CCImage::kFormatTiff;
  return CCImage::kFormatOther;
}

/// What a file looked like when it failed to load: its size and change
/// time (size -1 when it did not exist).
struct FileStamp {
  // The default stands for a missing file. Two such stamps are equal, so a file that stays missing
  // counts as unchanged, while one that appears has a size of 0 or more and differs.
  long long size = -1;
  long long changedNanoseconds = 0;
  bool operator==(const FileStamp& other) const {
    return size == other.size && changedNanoseconds == other.changedNanoseconds;
  }
};

FileStamp stampOf(const std::string& fullPath) {
  FileStamp stamp;
  struct stat info {};
  if (stat(fullPath.c_str(), &info) == 0) {
    stamp.size = static_cast<long long>(info.st_size);
    // Seconds and nanoseconds are joined into one number, so 2 s and 5 ns give 2000000005. Two
    // changes within the same second can then still be told apart, even when the size stays the
    // same.
    stamp.changedNanoseconds = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
  }
  return stamp;
}

/// The files of the shared cache that failed to load, as they were then. A
/// game that retries a missing or broken picture every frame would
/// otherwise read, decode and log it every frame; a file that changes is
/// read again.
std::unordered_map<std::string, FileStamp> g_failedLoads;

/// Whether the file failed to load before and has not changed since.
bool failedUnchanged(const std::string& fullPath) {
  const auto failed = g_failedLoads.find(fullPath);
  // The file is examined only when it has a record, so paths that never failed cost one map lookup
  // here and no system call.
  return failed != g_failedLoads.end() && failed->second == stampOf(fullPath);
}

/// Remembers a failed load of the file as it is now; a load that worked
/// forgets it.
void noteLoad(const std::string& fullPath, bool loaded) {
  if (loaded) {
    g_failedLoads.erase(fullPath);
  } else {
    g_failedLoads[fullPath] = stampOf(fullPath);
  }
}

}  // namespace

CCTextureCache::CCTextureCache() : m_textures(new CCDictionary()) {}

CCTextureCache::~CCTextureCache() {
  m_textures->release();
  // Forgetting the failures lets a cache made after a purge try those files again.
  g_failedLoads.clear();
}

CCTextureCache* CCTextureCache::sharedTextureCache() {
  if (!g_sharedTextureCache) g_sharedTextureCache = new CCTextureCache();
  return g_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache() {
  if (!g_sharedTextureCache) return;
  g_sharedTextureCache->release();
  g_sharedTextureCache = nullptr;
}

CCTexture2D* CCTextureCache::addImage(const char* path) {
  if (!path) return nullptr;
  const std::string key = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
  if (key.empty()) return nullptr;
  if (auto* cached = static_cast<CCTexture2D*>(m_textures->objectForKey(key))) return cached;

  const std::string name = lowerFileName(key);
  // PVR names leave before the failure check because addPVRImage does its own check and keeps its
  // own record.
  if (isPVRName(name)) return addPVRImage(key.c_str());
  if (failedUnchanged(key)) return nullptr;
  if (endsWith(name, ".pkm")) {
    if (CCTexture2D* etc = addETCImage(key.c_str())) return etc;
  }
  CCTexture2D* texture = addImageFromFile(key, name);
  noteLoad(key, texture != nullptr);
  return texture;
}

CCTexture2D* CCTextureCache::addImageFromFile(const std::string& fullPath,
                                              const std::string& lowerName) {
  unsigned long size = 0;
  unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
  auto* image = new CCImage();
  // The null test on bytes short-circuits, so an unreadable file skips the decoder and ends in the
  // same log line as a broken one.
  const bool decoded = bytes && image->initWithFileData(bytes, static_cast<long>(size),
                                                        formatCodeOf(lowerName), 0, 0, 8);
  // The file's bytes are freed before the texture is made, so only the decoded image is held in
  // memory during that step.
  delete[] bytes;
  CCTexture2D* texture = nullptr;
  if (decoded) {
    texture = new CCTexture2D();
    if (texture->initWithImage(image)) {
      // The dictionary keeps the only reference.
      store(texture, fullPath);
      texture->release();
    } else {
      texture->release();
      texture = nullptr;
    }
  }
  image->release();
  if (!texture) CCLog("CCTextureCache: cannot load \"%s\"", fullPath.c_str());
  return texture;
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path) {
  if (!path) return nullptr;
  const std::string key = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
  // Callers can come here directly as well as through addImage, so the cache and failure checks
  // are needed here too.
  if (auto* cached = static_cast<CCTexture2D*>(m_textures->objectForKey(key))) return cached;
  if (failedUnchanged(key)) return nullptr;
  auto* texture = new CCTexture2D();
  if (!texture->initWithPVRFile(key.c_str())) {
    texture->release();
    CCLog("CCTextureCache: cannot load \"%s\"", key.c_str());
    noteLoad(key, false);
    return nullptr;
  }
  // A success erases the record of an earlier failure, for instance after a broken file was
  // replaced.
  noteLoad(key, true);
  store(texture, key);
  texture->release();
  return texture;
}

CCTexture2D* CCTextureCache::addETCImage(const char* path) {
  auto* texture = new CCTexture2D();
  texture->initWithETCFile(path);
  texture->release();
  return nullptr;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key) {
  std::string fullKey;
  if (key) {
    fullKey = CCFileUtils::sharedFileUtils()->fullPathForFilename(key);
    if (auto* cached = static_cast<CCTexture2D*>(m_textures->objectForKey(fullKey))) return cached;
  }
  auto* texture = new CCTexture2D();
  if (!texture->initWithImage(image)) {
    texture->release();
    return nullptr;
  }
  if (key) {
    store(texture, fullKey);
    // With a key the creating reference is given up and the caller gets a borrowed pointer.
    // Without one it is kept, and the caller must release it.
    texture->release();
  }
  return texture;
}

CCTexture2D* CCTextureCache::textureForKey(const char* key) {
  if (!key) return nullptr;
  return static_cast<CCTexture2D*>(
      m_textures->objectForKey(CCFileUtils::sharedFileUtils()->fullPathForFilename(key)));
}

void CCTextureCache::store(CCTexture2D* texture, const std::string& key) {
  // If the key already holds another texture, that texture must lose the key first, or removing it
  // later would also remove the new entry. Storing the same pair twice leaves the key listed once.
  forgetKey(key);
  m_textures->setObject(texture, key);
  m_keysOfTexture[texture].push_back(key);
}

void CCTextureCache::forgetKey(const std::string& key) {
  auto* texture = static_cast<CCTexture2D*>(m_textures->objectForKey(key));
  // A key that is not cached gives a null texture, which is never in the map, so the function
  // returns here.
  auto keys = m_keysOfTexture.find(texture);
  if (keys == m_keysOfTexture.end()) return;
  std::vector<std::string>& list = keys->second;
  // The search finds the key because store adds it to the dictionary and to this list together.
  list.erase(std::find(list.begin(), list.end(), key));
  if (list.empty()) m_keysOfTexture.erase(keys);
}

void CCTextureCache::removeTexture(CCTexture2D* texture) {
  auto keys = m_keysOfTexture.find(texture);
  if (!texture || keys == m_keysOfTexture.end()) return;
  // The list is moved out so that the map entry can go before the dictionary drops its references,
  // which may destroy the texture.
  const std::vector<std::string> list = std::move(keys->second);
  m_keysOfTexture.erase(keys);
  for (const std::string& key : list) m_textures->removeObjectForKey(key);
}

void CCTextureCache::removeTextureForKey(const char* key) {
  if (!key) return;
  const std::string fullKey = CCFileUtils::sharedFileUtils()->fullPathForFilename(key);
  // This must precede the removal, since forgetKey finds the texture through the dictionary entry.
  forgetKey(fullKey);
  m_textures->removeObjectForKey(fullKey);
}

void CCTextureCache::removeAllTextures() {
  // Failed-load records stay, so files unchanged since their failure are still skipped.
  m_keysOfTexture.clear();
  m_textures->removeAllObjects();
}

void CCTextureCache::removeUnusedTextures() {
  for (CCDictElement* element : *m_textures) {
    // A count of one is the dictionary's own reference, as the loaders release theirs after
    // storing.
    if (element->getObject()->retainCount() == 1) {
      // The map entry is erased while the element still supplies the texture's pointer, so no key
      // to a destroyed texture remains.
      m_keysOfTexture.erase(static_cast<CCTexture2D*>(element->getObject()));
      m_textures->removeElement(element);
    }
  }
}

void CCTextureCache::reloadAllTextures() {}

void CCTextureCache::dumpCachedTextureInfo() {
  unsigned int count = 0;
  unsigned long totalBytes = 0;
  for (CCDictElement* element : *m_textures) {
    auto* texture = static_cast<CCTexture2D*>(element->getObject());
    // Bits are multiplied out before the division by 8, so formats under one byte per pixel count
    // correctly: 512 x 256 at 4 bits gives 65536 bytes, logged as 64 KB.
    const unsigned long bytes = static_cast<unsigned long>(texture->getPixelsWide()) *
                                texture->getPixelsHigh() *
                                static_cast<unsigned long>(texture->bitsPerPixelForFormat()) / 8;
    CCLog("texture \"%s\": GL name %u, %ux%u, %d bits per pixel, %lu KB, %u references",
          element->getStrKey().c_str(), texture->getName(), texture->getPixelsWide(),
          texture->getPixelsHigh(), texture->bitsPerPixelForFormat(), bytes / 1024,
          texture->retainCount());
    ++count;
    totalBytes += bytes;
  }
  CCLog("CCTextureCache: %u textures, %lu KB (%.2f MB) in all", count, totalBytes / 1024,
        totalBytes / (1024.0 * 1024.0));
}

}  // namespace gx
