/*
 * Reads a file through one descriptor: it is opened, checked for kind and size, then read in
 * chunks until the end. Each failure sets a reason and a fault, and all paths after a successful
 * open meet at one close. The caller gets either the whole content or an empty string.
 */
#include "engine/platform/linux/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace gx {

namespace {

// Reads to the end, failing at the first chunk past maxBytes, so that a file
// grown past the bound since it was measured is still refused.
bool readBounded(int descriptor, size_t maxBytes, std::string* bytes, std::string* reason, WholeFileFault* fault) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t length = read(descriptor, chunk, sizeof chunk);
    if (length == 0) return true;
    if (length < 0) {
      // A signal interrupted the call before any byte was read, so trying again loses nothing.
      if (errno == EINTR) continue;
      *reason = std::strerror(errno);
      *fault = WholeFileFault::kUnread;
      return false;
    }
    // Checked before appending, so the string never exceeds the bound: with a limit of 100000, a
    // chunk of 40000 after one of 65536 is refused.
    if (bytes->size() + static_cast<size_t>(length) > maxBytes) {
      *reason = "over " + std::to_string(maxBytes) + " bytes, the most this kind of file can use";
      *fault = WholeFileFault::kUnusable;
      return false;
    }
    bytes->append(chunk, static_cast<size_t>(length));
  }
}

}  // namespace

bool readWholeFile(const std::string& path, size_t maxBytes, std::string* bytes, std::string* reason,
                   WholeFileFault* fault) {
  WholeFileFault ignored = WholeFileFault::kNone;
  if (fault == nullptr) fault = &ignored;
  *fault = WholeFileFault::kNone;
  bytes->clear();
  reason->clear();
  // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before the check of its
  // kind could refuse it.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    *reason = std::strerror(errno);
    *fault = WholeFileFault::kUnread;
    return false;
  }
  struct stat info {};
  bool whole = false;
  // Measured on the descriptor, not the path, so the file checked is the one read even if the path
  // is replaced meanwhile.
  if (fstat(descriptor, &info) != 0) {
    *reason = std::strerror(errno);
    *fault = WholeFileFault::kUnread;
  } else if (!S_ISREG(info.st_mode)) {
    *reason = "not a regular file";
    *fault = WholeFileFault::kUnusable;
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    *reason = std::to_string(info.st_size) + " bytes, over the " + std::to_string(maxBytes) +
              " this kind of file can use";
    *fault = WholeFileFault::kUnusable;
  } else {
    // Caught here so that an allocation failure still reaches the close below.
    try {
      bytes->reserve(static_cast<size_t>(info.st_size));
      whole = readBounded(descriptor, maxBytes, bytes, reason, fault);
    } catch (const std::bad_alloc&) {
      *reason = "out of memory";
      *fault = WholeFileFault::kUnread;
    }
  }
  close(descriptor);
  if (!whole) {
    // A failed read may have left part of the file.
    bytes->clear();
    bytes->shrink_to_fit();
  }
  return whole;
}

}  // namespace gx
