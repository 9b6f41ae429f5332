#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/ScopedEnvironment.h"
#include "support/SessionBus.h"
#include "support/VirtualXServer.h"

namespace gx::test {

/// A display for a window test: the one DISPLAY names, else a virtual X
/// server started here, with a session bus of its own either way (see
/// SessionBus). The display's variables are set while this lives; the
/// server and the bus stop when it goes. The test's windows must close
/// before.
class TestDisplay {
 public:
  TestDisplay(int width = 640, int height = 480) {
    const char* existing = std::getenv("DISPLAY");
    if (existing && *existing) {
      m_bus = std::make_unique<SessionBus>();
      if (!m_bus->address().empty()) set("DBUS_SESSION_BUS_ADDRESS", m_bus->address());
      return;
    }
    m_server = std::make_unique<VirtualXServer>(width, height);
    if (m_server->display().empty()) return;
    for (const auto& variable : m_server->environment()) set(variable.first, variable.second);
  }
  /// False when there was no display and no virtual X server could start,
  /// or no session bus could.
  bool ready() const { return !m_variables.empty(); }

 private:
  void set(const std::string& name, const std::string& value) {
    m_variables.push_back(std::make_unique<ScopedEnvironment>(name.c_str(), value.c_str()));
  }

  std::unique_ptr<SessionBus> m_bus;
  std::unique_ptr<VirtualXServer> m_server;
  std::vector<std::unique_ptr<ScopedEnvironment>> m_variables;
};

}  // namespace gx::test
