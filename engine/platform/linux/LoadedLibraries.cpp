#include "engine/platform/linux/LoadedLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

int collect(dl_phdr_info* info, size_t, void* data) {
  // The program itself and the kernel's virtual library have no file to open.
  if (info->dlpi_name && info->dlpi_name[0] == '/') {
    static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
  }
  return 0;
}

}  // namespace

void LoadedLibraries::keepLoaded() {
  static std::set<std::string> kept;
  std::vector<std::string> loaded;
  dl_iterate_phdr(collect, &loaded);
  for (const std::string& path : loaded) {
    if (kept.count(path)) continue;
    // RTLD_NOLOAD opens only what is already loaded; RTLD_NODELETE makes
    // every later close of it leave it loaded. The handle is never closed.
    if (dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) {
      kept.insert(path);
    } else {
      CCLog("cannot keep %s loaded: %s", path.c_str(), dlerror());
    }
  }
}

}  // namespace gx
