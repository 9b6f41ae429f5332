#pragma once

#include <string>

namespace gx {

/// The device's folders on Linux. The application bundle is a read-only
/// resource folder; Documents and Caches are writable folders.
///
/// | folder    | set by                      | environment        | default                                   |
/// |-----------|-----------------------------|--------------------|-------------------------------------------|
/// | bundle    | setBundleDirectory          | GX_BUNDLE_DIR      | the folder holding the executable         |
/// | Documents | setDocumentsDirectory       | GX_DOCUMENTS_DIR   | $XDG_DATA_HOME/gxclient (~/.local/share)  |
/// | Caches    | setCachesDirectory          | GX_CACHES_DIR      | $XDG_CACHE_HOME/gxclient (~/.cache)       |
///
/// A folder set explicitly (the command line, tests) wins over the
/// environment. A relative folder is taken from the current folder.
/// Documents and Caches are created when first asked for. Paths are
/// returned absolute and without a trailing "/".
class DeviceFolders {
 public:
  static std::string bundleDirectory();
  static std::string documentsDirectory();
  static std::string cachesDirectory();

  /// An empty text returns the folder to its environment or default choice.
  static void setBundleDirectory(const std::string& path);
  static void setDocumentsDirectory(const std::string& path);
  static void setCachesDirectory(const std::string& path);

  /// Whether anything (file or folder) exists at an absolute path.
  static bool fileExists(const std::string& path);

  /// The full path of the resource named file in the bundle's sub-folder
  /// subdirectory (may be empty), or the empty text when the bundle has none.
  static std::string bundlePathForResource(const std::string& file, const std::string& subdirectory);
};

}  // namespace gx
