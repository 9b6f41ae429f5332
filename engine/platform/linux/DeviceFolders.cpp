/*
 * Works out where the bundle, Documents and Caches folders are and finds resources in the bundle.
 * The choice is made afresh at each call, so a changed override or environment variable takes
 * effect at the next one. Overrides live in one shared object, and chooseFolder applies the same
 * order of precedence to all three folders. The two writable folders are also created on the way,
 * while the bundle is only looked up.
 */
#include "engine/platform/linux/DeviceFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

struct Overrides {
  std::string bundle;
  std::string documents;
  std::string caches;
};

Overrides& overrides() {
  static Overrides folders;
  return folders;
}

// The size test keeps the root folder "/" from becoming an empty text.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An unset variable and an empty one give the same result, so callers test only for empty.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string executableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return ".";
  // readlink adds no terminating zero, so the text is built from the length it returned.
  const std::string exe(path, static_cast<size_t>(length));
  const size_t slash = exe.rfind('/');
  // For "/opt/game/app" this gives "/opt/game". For "/app" the slash is at 0 and the part before
  // it would be empty, so the root is named outright.
  return slash == 0 ? "/" : exe.substr(0, slash);
}

// $XDG_<kind> when set and absolute, else $HOME/<fallback>, with "/gxclient".
std::string userFolder(const char* xdgVariable, const char* homeFallback) {
  std::string base = environment(xdgVariable);
  if (base.empty() || base[0] != '/') base = environment("HOME") + "/" + homeFallback;
  return withoutTrailingSlash(base) + "/gxclient";
}

// mkdir -p; logs and carries on when the folder cannot be made.
void ensureFolder(const std::string& path) {
  // For "/a/b" the prefixes are "/a" at i = 2 and "/a/b" at i = 4. Starting at 1 skips the empty
  // prefix before the leading slash. Parents must come first, because mkdir makes one level only.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    const std::string prefix = path.substr(0, i);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      CCLog("cannot create the folder %s", prefix.c_str());
      return;
    }
  }
}

// A relative folder is taken from the current folder: callers tell folders
// on disk from folders inside the bundle by the leading "/".
std::string absolute(const std::string& path) {
  if (path[0] == '/') return path;
  char current[PATH_MAX];
  if (getcwd(current, sizeof(current)) == nullptr) return path;
  return withoutTrailingSlash(current) + "/" + path;
}

std::string chooseFolder(const std::string& given, const char* variable, const std::string& fallback) {
  if (!given.empty()) return absolute(withoutTrailingSlash(given));
  // An empty override falls through to here, which is how a setter given an empty text cancels an
  // earlier choice.
  const std::string fromEnvironment = environment(variable);
  if (!fromEnvironment.empty()) return absolute(withoutTrailingSlash(fromEnvironment));
  return fallback;
}

}  // namespace

std::string DeviceFolders::bundleDirectory() {
  return chooseFolder(overrides().bundle, "GX_BUNDLE_DIR", executableDirectory());
}

std::string DeviceFolders::documentsDirectory() {
  const std::string path =
      chooseFolder(overrides().documents, "GX_DOCUMENTS_DIR", userFolder("XDG_DATA_HOME", ".local/share"));
  // Runs at every call, so a folder deleted in the meantime is made again.
  ensureFolder(path);
  return path;
}

std::string DeviceFolders::cachesDirectory() {
  const std::string path =
      chooseFolder(overrides().caches, "GX_CACHES_DIR", userFolder("XDG_CACHE_HOME", ".cache"));
  ensureFolder(path);
  return path;
}

void DeviceFolders::setBundleDirectory(const std::string& path) { overrides().bundle = path; }
void DeviceFolders::setDocumentsDirectory(const std::string& path) { overrides().documents = path; }
void DeviceFolders::setCachesDirectory(const std::string& path) { overrides().caches = path; }

bool DeviceFolders::fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string DeviceFolders::bundlePathForResource(const std::string& file, const std::string& subdirectory) {
  if (file.empty()) return std::string();
  std::string path = bundleDirectory();
  // Both texts are split at "/" and empty parts are skipped. With the bundle "/app", the
  // sub-folder "img//ui/" and the file "/a.png" give "/app/img/ui/a.png".
  for (const std::string& part : {subdirectory, file}) {
    size_t start = 0;
    while (start < part.size()) {
      size_t end = part.find('/', start);
      if (end == std::string::npos) end = part.size();
      if (end > start) {
        // Avoids a double slash when the bundle is the root folder.
        if (path.back() != '/') path += '/';
        path.append(part, start, end - start);
      }
      start = end + 1;
    }
  }
  return fileExists(path) ? path : std::string();
}

}  // namespace gx
