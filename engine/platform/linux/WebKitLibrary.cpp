/*
 * Loads the browser engine at run time and fills a table of function pointers by name, all or
 * nothing. Callers get a table without null entries, or no table.
 */
#include "engine/platform/linux/WebKitLibrary.h"

#include <dlfcn.h>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

std::unique_ptr<const WebKitFunctions> loadWebKit(const char* library) {
  // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
  // the library's symbols from resolving those of libraries loaded later.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    CCLog("toolkit: cannot load the browser engine %s: %s", library, dlerror());
    return nullptr;
  }
  auto functions = std::make_unique<WebKitFunctions>();
  const char* missing = nullptr;
// The first name not found stops the lookups, so the log names that one alone.
#define GX_WEBKIT_FIND(name) \
  if (missing == nullptr && !find(handle, #name, functions->name)) missing = #name;
  GX_WEBKIT_FUNCTIONS(GX_WEBKIT_FIND)
#undef GX_WEBKIT_FIND
  if (missing != nullptr) {
    CCLog("toolkit: the browser engine %s has no function %s", library, missing);
    dlclose(handle);
    return nullptr;
  }
  CCLog("toolkit: browser engine %s loaded", library);
  return functions;
}

const WebKitFunctions* webKit() {
  static const std::unique_ptr<const WebKitFunctions> functions = loadWebKit(kWebKitLibrary);
  return functions.get();
}

}  // namespace gx
