/*
 * Gives page views their one browser engine context, built at the first call on two private
 * folders, or kept in memory when either folder cannot be prepared.
 */
#include "engine/platform/linux/WebPageStorage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/WebKitLibrary.h"

namespace gx {

namespace {

// `parent`/WebKit, owner-only (also when an earlier run made it otherwise);
// empty, logged, when it cannot be made.
std::string engineFolder(const std::string& parent) {
  const std::string folder = parent + "/WebKit";
  // mkdir leaves an existing folder's mode alone, and the process's mask can narrow a new one's,
  // so chmod sets 0700 in both cases.
  if ((mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) || chmod(folder.c_str(), 0700) != 0) {
    CCLog("web pages: cannot make the folder %s: %s", folder.c_str(), std::strerror(errno));
    return std::string();
  }
  return folder;
}

}  // namespace

WebKitWebContext* WebPageStorage::context() {
  // The block runs once, at the first call; later calls return the same pointer, even if the
  // folders have changed since.
  static WebKitWebContext* const context = [] {
    const WebKitFunctions& wk = *webKit();
    const std::string cache = engineFolder(DeviceFolders::cachesDirectory());
    const std::string data = engineFolder(DeviceFolders::documentsDirectory());
    if (cache.empty() || data.empty()) {
      CCLog("web pages: the browser engine keeps nothing on disk");
      return wk.webkit_web_context_new_ephemeral();
    }
    WebKitWebsiteDataManager* manager = wk.webkit_website_data_manager_new(
        "base-cache-directory", cache.c_str(), "base-data-directory", data.c_str(), nullptr);
    WebKitWebContext* made = wk.webkit_web_context_new_with_website_data_manager(manager);
    // The context holds its own reference to the manager.
    g_object_unref(manager);
    return made;
  }();
  return context;
}

}  // namespace gx
