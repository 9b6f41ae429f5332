#pragma once

#include <string>
#include <vector>

namespace gx {

/// The entry scripts start-up runs in this order; only the main one must
/// exist.
constexpr const char* kPreloadScript = "script/preload.lua";
constexpr const char* kMainScript = "script/main.lua";
constexpr const char* kReleaseScript = "script/release.lua";

/// Where downloaded scripts live, below the writable folder.
constexpr const char* kDownloadedScripts = "QARV_K7/Resources/script";

/// The file search paths of a game, given the writable folder (with its
/// trailing "/"): the three downloaded copies under "QARV_K7/Resources",
/// then the bundle's "res" folder. The file utilities add the bundle's
/// top level last.
std::vector<std::string> gameSearchPaths(const std::string& writable);

/// Why a game cannot start from the bundle folder, in one line naming the
/// folder and the layout expected; empty when it can: the folder exists, is
/// a folder, and the main entry script is found on the game's search paths
/// (the bundle itself included). `writable` as for gameSearchPaths.
std::string checkGameFolder(const std::string& bundle, const std::string& writable);

}  // namespace gx
