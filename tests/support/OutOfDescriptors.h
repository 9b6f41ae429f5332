#pragma once

#include <sys/resource.h>

#include <vector>

namespace gx::test {

/// Takes every file descriptor the process may still open, for the object's
/// life, so that open() fails with EMFILE as in a game that holds many files
/// (the open limit is lowered to at most 4096 first, so that filling it is
/// quick). Gives them back and restores the limit when it goes. Capture the
/// output before making one: capturing opens a file.
class OutOfDescriptors {
 public:
  OutOfDescriptors();
  ~OutOfDescriptors();
  OutOfDescriptors(const OutOfDescriptors&) = delete;
  OutOfDescriptors& operator=(const OutOfDescriptors&) = delete;

  /// Whether open() now fails for want of a descriptor.
  bool exhausted() const { return m_exhausted; }

 private:
  rlimit m_limit{};
  std::vector<int> m_taken;
  bool m_exhausted = false;
};

}  // namespace gx::test
