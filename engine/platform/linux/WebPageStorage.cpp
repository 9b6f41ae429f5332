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

WebKitWebContext* s_context = nullptr;
std::string s_folders;  // the cache and data folders of s_context

// `parent`/WebKit, owner-only (also when an earlier run made it otherwise);
// empty, logged, when it cannot be made.
std::string engineFolder(const std::string& parent) {
  const std::string folder = parent + "/WebKit";
  if ((mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) || chmod(folder.c_str(), 0700) != 0) {
    CCLog("web pages: cannot make the folder %s: %s", folder.c_str(), std::strerror(errno));
    return std::string();
  }
  return folder;
}

}  // namespace

WebKitWebContext* WebPageStorage::context() {
  const WebKitFunctions& wk = *webKit();
  const OwnerOnly ownerOnly;
  const std::string cache = engineFolder(DeviceFolders::cachesDirectory());
  const std::string data = engineFolder(DeviceFolders::documentsDirectory());
  const std::string folders = cache.empty() || data.empty() ? std::string() : cache + "\n" + data;
  if (s_context != nullptr && folders == s_folders) return s_context;
  if (s_context != nullptr) g_object_unref(s_context);
  s_folders = folders;
  if (folders.empty()) {
    CCLog("web pages: the browser engine keeps nothing on disk");
    s_context = wk.webkit_web_context_new_ephemeral();
    return s_context;
  }
  WebKitWebsiteDataManager* manager = wk.webkit_website_data_manager_new(
      "base-cache-directory", cache.c_str(), "base-data-directory", data.c_str(), nullptr);
  s_context = wk.webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  return s_context;
}

WebPageStorage::OwnerOnly::OwnerOnly() : m_previous(umask(077)) {}

WebPageStorage::OwnerOnly::~OwnerOnly() { umask(m_previous); }

}  // namespace gx
