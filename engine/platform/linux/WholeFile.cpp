#include "engine/platform/linux/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace gx {

bool readWholeFile(const std::string& path, std::string* bytes) {
  bytes->clear();
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat info {};
  bool whole = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
  if (whole) bytes->reserve(static_cast<size_t>(info.st_size));
  char chunk[64 * 1024];
  while (whole) {
    const ssize_t length = read(descriptor, chunk, sizeof chunk);
    if (length > 0) {
      bytes->append(chunk, static_cast<size_t>(length));
    } else if (length == 0) {
      break;
    } else if (errno != EINTR) {
      whole = false;
    }
  }
  close(descriptor);
  if (!whole) bytes->clear();
  return whole;
}

}  // namespace gx
