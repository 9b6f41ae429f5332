#pragma once

#include <sys/types.h>

typedef struct _WebKitWebContext WebKitWebContext;

namespace gx {

/// Where the browser engine keeps its files: its cache in "WebKit" under
/// the game's Caches folder, its data (local storage, media keys) in
/// "WebKit" under the game's Documents folder, owner-only. Main thread only.
namespace WebPageStorage {

/// The browser engine's context for every page view, keeping its files in
/// the game's folders as they are at the first call, for the process's
/// life (the engine's processes write there at any time). When a folder
/// cannot be made (logged), the context keeps nothing on disk. The toolkit
/// must be open.
WebKitWebContext* context();

/// While one lives, files and folders made by this process, and by the
/// browser engine's processes started meanwhile (which keep the setting
/// for their life), are owner-only: the file-creation mask is 077. Held
/// around every call that may start one of those processes.
class OwnerOnly {
 public:
  OwnerOnly();
  ~OwnerOnly();
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;

 private:
  mode_t m_previous;
};

}  // namespace WebPageStorage

}  // namespace gx
