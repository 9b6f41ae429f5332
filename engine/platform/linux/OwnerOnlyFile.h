#pragma once

#include <string>

namespace gx {

/// Writes `bytes` as the whole content of `path`, readable and writable by
/// its owner alone (mode 0600 whatever the umask or the folder): a new file
/// beside it ("<path>.tmp", made by createOwnerOnlyFile), synced and
/// moved over `path`, so a reader sees the old content or the new, never a
/// part. False (with errno set and nothing replaced) when any step fails;
/// the caller logs.
bool writeOwnerOnlyFile(const std::string& path, const std::string& bytes);

/// Creates `path` as a new empty file, open for writing, mode 0600: whatever
/// had the name (a file left over, a planted link) is removed first, and the
/// file is created only where nothing is, never through a link, so no other
/// file is ever written through it. The descriptor, or -1 with errno set.
int createOwnerOnlyFile(const std::string& path);

}  // namespace gx
