#include "engine/platform/linux/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace gx {

int createOwnerOnlyFile(const std::string& path) {
  // Whatever appears at the name between the removal and the open makes the
  // open fail: it is never followed or written.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return -1;
  // The umask may have taken bits from the mode asked for.
  if (fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    const int error = errno;
    close(fd);
    unlink(path.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

bool writeOwnerOnlyFile(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp";
  const int fd = createOwnerOnlyFile(temporary);
  if (fd < 0) return false;
  bool written = true;
  for (size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  written = fsync(fd) == 0 && written;
  written = close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

}  // namespace gx
