#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace gx::test {

/// A virtual X server (Xvfb) with one 24-bit screen, started when made on a
/// display number the server picks itself, stopped when destroyed. DISPLAY is
/// left alone: the caller sets it for as long as it needs the server.
/// `options` go to the server as they are (e.g. "-extension", "GLX").
class VirtualXServer {
 public:
  VirtualXServer(int width, int height, const std::vector<std::string>& options = {});
  ~VirtualXServer();
  VirtualXServer(const VirtualXServer&) = delete;
  VirtualXServer& operator=(const VirtualXServer&) = delete;

  /// ":N" once the server accepts clients; empty when it could not start
  /// (a message then says so).
  const std::string& display() const { return m_display; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
};

}  // namespace gx::test
