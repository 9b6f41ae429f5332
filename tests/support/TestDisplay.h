#pragma once

#include <cstdlib>
#include <memory>

#include "support/ScopedEnvironment.h"
#include "support/VirtualXServer.h"

namespace gx::test {

/// A display for a window test: the one DISPLAY names, else a virtual X
/// server started here (DISPLAY set to it) and stopped when this goes. The
/// test's windows must close before.
class TestDisplay {
 public:
  TestDisplay(int width = 640, int height = 480) {
    const char* existing = std::getenv("DISPLAY");
    if (existing && *existing) return;
    m_server = std::make_unique<VirtualXServer>(width, height);
    if (!m_server->display().empty()) {
      m_variable = std::make_unique<ScopedEnvironment>("DISPLAY", m_server->display().c_str());
    }
  }
  /// False when there was no display and no virtual X server could start.
  bool ready() const { return !m_server || m_variable; }

 private:
  std::unique_ptr<VirtualXServer> m_server;
  std::unique_ptr<ScopedEnvironment> m_variable;
};

}  // namespace gx::test
