#include "engine/platform/linux/AsideFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace gx {

namespace {

// Beyond this many files kept, a file is left where it is.
constexpr int kMaxKept = 1000;

// A rename that fails with EEXIST rather than replace `to`. Where the file
// system cannot refuse the replacement itself, a name found free just before
// is taken: the stores are used from one thread.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string moveFileAside(const std::string& path) {
  for (int number = 0; number < kMaxKept; ++number) {
    const std::string aside = path + ".bad" + (number == 0 ? std::string() : "." + std::to_string(number));
    if (renameWithoutReplacing(path, aside)) return aside;
    if (errno != EEXIST) return std::string();
  }
  errno = EEXIST;
  return std::string();
}

}  // namespace gx
