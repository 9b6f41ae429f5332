/*
 * The script logs each start to a file in the temporary folder, which runs() reads back.
 */
#include "BusLauncherWatch.h"

#include <sys/stat.h>

namespace gx::test {

BusLauncherWatch::BusLauncherWatch() {
  const std::string launcher = m_folder.write(
      "bin/dbus-launch", "#!/bin/sh\necho \"dbus-launch $*\" >> '" + (m_folder / "runs") + "'\nexit 1\n");
  chmod(launcher.c_str(), 0755);
}

std::string BusLauncherWatch::pathBefore(const std::string& path) const {
  // An empty path adds no colon, as an empty PATH entry means the current folder.
  return m_folder / "bin" + (path.empty() ? "" : ":" + path);
}

std::string BusLauncherWatch::runs() const { return TemporaryFolder::read(m_folder / "runs"); }

}  // namespace gx::test
