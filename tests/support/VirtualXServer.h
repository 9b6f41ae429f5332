#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/SessionBus.h"

namespace gx::test {

/// A virtual X server (Xvfb) with one 24-bit screen, started when made on a
/// display number the server picks itself, and a session bus of its own
/// for the programs on it (see SessionBus); both stop when this is
/// destroyed. DISPLAY is left alone: the caller sets the display's
/// variables for as long as it needs the server. `options` go to the
/// server as they are (e.g. "-extension", "GLX").
class VirtualXServer {
 public:
  VirtualXServer(int width, int height, const std::vector<std::string>& options = {});
  ~VirtualXServer();
  VirtualXServer(const VirtualXServer&) = delete;
  VirtualXServer& operator=(const VirtualXServer&) = delete;

  /// ":N" once the server and its bus accept clients; empty when either
  /// could not start (a message then says so).
  const std::string& display() const { return m_display; }
  /// What a program on this display finds in its environment: DISPLAY
  /// and DBUS_SESSION_BUS_ADDRESS.
  std::vector<std::pair<std::string, std::string>> environment() const;

 private:
  SessionBus m_bus;
  pid_t m_pid = -1;
  std::string m_display;
};

}  // namespace gx::test
