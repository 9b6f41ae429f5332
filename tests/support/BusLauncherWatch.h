#pragma once

#include <string>

#include "support/TemporaryFolder.h"

namespace gx::test {

/// A stand-in bus launcher (dbus-launch) for the front of a PATH: it notes
/// each run and fails. Nothing a test starts on a display of its own may
/// look for a launcher (see SessionBus); one that does runs this, and the
/// test can tell.
class BusLauncherWatch {
 public:
  BusLauncherWatch();

  /// `path` with the stand-in's folder first.
  std::string pathBefore(const std::string& path) const;
  /// One line for each run of the stand-in, with its arguments; empty
  /// when it never ran.
  std::string runs() const;

 private:
  TemporaryFolder m_folder;
};

}  // namespace gx::test
