#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace gx {

/// Where the browser engine keeps its files: its cache in "WebKit" under
/// the game's Caches folder, its data (local storage, media keys) in
/// "WebKit" under the game's Documents folder. Those two folders are the
/// owner's alone (0700, also when an earlier run made them otherwise), and
/// nothing else guards what the engine's processes write in them: the
/// process's file-creation mask is left as it is, since those processes
/// and the toolkit's threads create files at any time. Main thread only.
namespace WebPageStorage {

/// The browser engine's context for every page view, keeping its files in
/// the game's folders as they are at the first call, for the process's
/// life (the engine's processes write there at any time). When a folder
/// cannot be made owner-only (logged), the context keeps nothing on disk.
/// The toolkit must be open.
WebKitWebContext* context();

}  // namespace WebPageStorage

}  // namespace gx
