#pragma once

#include <string>

namespace gx {

/// Writes `bytes` as the whole content of `path`, readable and writable by
/// its owner alone (mode 0600 whatever the umask or the folder): a new file
/// beside it, owner-only from its creation, synced and moved over `path`, so
/// a reader sees the old content or the new, never a part. False (with
/// errno set and nothing replaced) when any step fails; the caller logs.
bool writeOwnerOnlyFile(const std::string& path, const std::string& bytes);

}  // namespace gx
