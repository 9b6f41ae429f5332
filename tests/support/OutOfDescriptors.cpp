/*
 * Lowers the open-file limit, then opens /dev/null until that fails; the destructor undoes both.
 */
#include "support/OutOfDescriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace gx::test {

namespace {

constexpr rlim_t kMostTaken = 4096;

}  // namespace

OutOfDescriptors::OutOfDescriptors() {
  getrlimit(RLIMIT_NOFILE, &m_limit);
  rlimit lowered = m_limit;
  lowered.rlim_cur = std::min(m_limit.rlim_cur, kMostTaken);
  setrlimit(RLIMIT_NOFILE, &lowered);
  m_taken.reserve(kMostTaken);
  for (;;) {
    const int descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
      // EMFILE means this process reached its own limit. Another error, such as ENFILE for the
      // whole system, leaves the flag false.
      m_exhausted = errno == EMFILE;
      break;
    }
    m_taken.push_back(descriptor);
  }
}

OutOfDescriptors::~OutOfDescriptors() {
  for (int descriptor : m_taken) close(descriptor);
  setrlimit(RLIMIT_NOFILE, &m_limit);
}

}  // namespace gx::test
