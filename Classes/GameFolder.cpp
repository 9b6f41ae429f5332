/*
 * Lists the folders the game's files are searched in, and checks before a run that a main script
 * can be found through them. The check builds on the same list, so a change to the search paths
 * changes what it accepts.
 */
#include "Classes/GameFolder.h"

#include <sys/stat.h>

namespace gx {

namespace {

constexpr const char* kLayout =
    "a game folder holds script/main.lua, optionally script/preload.lua and script/release.lua, "
    "and its resources beside them or under res/";

bool isFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file passes, while a folder of that name
  // does not.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> gameSearchPaths(const std::string& writable) {
  return {writable + "QARV_K7/Resources/res", writable + "QARV_K7/Resources", writable + kDownloadedScripts,
          "res"};
}

std::string checkGameFolder(const std::string& bundle, const std::string& writable) {
  struct stat info {};
  if (stat(bundle.c_str(), &info) != 0) return "no game folder at " + bundle + " (" + kLayout + ")";
  if (!S_ISDIR(info.st_mode)) return bundle + " is not a folder (" + kLayout + ")";
  std::vector<std::string> folders = gameSearchPaths(writable);
  // The bundle's own root is tried last, after the search paths.
  folders.push_back("");
  for (const std::string& folder : folders) {
    // Absolute folders stand as they are and relative ones go under the bundle: "/games/a" with
    // "res" gives "/games/a/res". The added slash keeps base from being empty, which back() needs.
    const std::string base = folder.empty() || folder[0] != '/' ? bundle + "/" + folder : folder;
    if (isFile(base + (base.back() == '/' ? "" : "/") + kMainScript)) return std::string();
  }
  return bundle + " holds no " + kMainScript + " (" + kLayout + ")";
}

}  // namespace gx
