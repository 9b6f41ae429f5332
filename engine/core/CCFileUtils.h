#pragma once

#include <string>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace gx {

/// Turns resource names into file paths and files into bytes.
///
/// A name is resolved against the search paths in order and, below each,
/// the resolution directories in order. A search path beginning with "/" is
/// an absolute folder; any other is a folder inside the application bundle
/// (the empty text is the bundle's top level). Every answer found is kept
/// in a process-wide cache that survives changes of the search paths until
/// purgeFullPathCache or purgeSharedFileUtils. The bundle does not change
/// while the game runs; a cached path under an absolute search path (an
/// update in the documents folder) is looked up again once its file has
/// gone. A file added where the search would now find it first (an update
/// written to the documents folder) is found once the cache is purged.
class CCFileUtils : public TypeInfo {
 public:
  /// The single instance, created on first use with the empty text as
  /// default root, only search path and only resolution directory.
  static CCFileUtils* sharedFileUtils();
  /// Empties the cache and destroys the instance; the next sharedFileUtils
  /// builds a fresh one.
  static void purgeSharedFileUtils();

  /// Empties the full-path cache.
  void purgeFullPathCache();

  /// Replaces the search paths with the given entries exactly as passed and
  /// appends the default root unless one entry is the empty text.
  void setSearchPaths(const std::vector<std::string>& searchPaths);
  /// The search paths in the order they are tried.
  const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }
  /// The default root becomes dir (with "/" appended when missing and dir is
  /// not empty) and is inserted in front of the search paths.
  void setResourceDirectory(const std::string& dir);
  /// Appends a resolution directory; one already there keeps its place, so
  /// each directory is tried once.
  void addSearchResolutionsOrder(const std::string& order);
  /// The resolution directories in the order they are tried.
  const std::vector<std::string>& getSearchResolutionsOrder() const {
    return m_searchResolutionsOrder;
  }

  /// The full path of a name: an absolute name as it is; else the cached
  /// answer (one outside the bundle while its file exists); else the first
  /// probe that finds it (cached); else the name.
  std::string fullPathForFilename(const std::string& name);

  /// fullPathForFilename, held in a new autoreleased CCString: valid until
  /// the autorelease pool is drained.
  const char* fullPathFromRelativePath(const char* name);
  /// The full path of relativeFile cut after its last "/" (nothing when it
  /// has none), followed by name as given (name itself is not searched);
  /// held like fullPathFromRelativePath. Loaders use it for a file named
  /// inside another, relative to that other.
  const char* fullPathFromRelativeFile(const char* name, const char* relativeFile);

  /// One probe: the name's directory part and the resolution directory below
  /// the search path; returns the full path, or the empty text.
  std::string probeResourcePath(const std::string& name, const std::string& resolutionDirectory,
                                const std::string& searchPath);

  /// The Documents folder with a trailing "/".
  std::string getWriteablePath();
  /// The same as getWriteablePath.
  std::string getWriteableDataPath();
  /// The Caches folder with a trailing "/".
  std::string getCachePath();

  /// Reads the whole file a name resolves to (mode as for fopen, e.g. "rb").
  /// Returns a new buffer (released with delete[]) and sets *size to the
  /// bytes read; an empty file gives a buffer of size 0. Returns null with
  /// *size 0 when the file cannot be opened, is not a regular file (a
  /// folder, a pipe) or is larger than any kind of file read here can use
  /// (1 GiB, with a log line saying so), after a message box when the popup
  /// flag is set or a log line otherwise.
  unsigned char* getFileData(const char* name, const char* mode, unsigned long* size);
  /// getFileData for the bundle's top level only: no search paths, no
  /// resolution directories, no cache.
  unsigned char* getFileDataFromBundle(const char* name, const char* mode, unsigned long* size);

  /// Whether failed reads show a message box (initially true).
  bool isPopupNotify();
  void setPopupNotify(bool notify);

  unsigned int getClassTypeHash() override;

 private:
  CCFileUtils() = default;
  unsigned char* readFile(const char* name, const std::string& path, const char* mode,
                          unsigned long* size);

  std::vector<std::string> m_searchResolutionsOrder{""};
  std::vector<std::string> m_searchPaths{""};
  std::string m_defaultResRootPath;
};

}  // namespace gx
