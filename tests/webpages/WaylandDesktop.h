#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/SessionBus.h"

namespace gx::test {

class ClientProcess;

/// A Wayland desktop of a test's own, as today's common desktops are: a
/// compositor (weston, headless: no screen, no input devices) whose X
/// server for X11 programs (Xwayland) starts with the first X client, and a
/// session bus of its own (see SessionBus). Its runtime folder (the
/// compositor's socket) is the caller's; weston and the bus end when the
/// object goes.
class WaylandDesktop {
 public:
  /// One window on the X display, as the X server has it.
  struct ProgramWindow {
    std::string title;
    int width = 0;
    int height = 0;
  };

  /// Whether weston and Xwayland are installed: tests skip without them.
  static bool installed();

  /// Starts weston with `runtimeFolder` (made private to its owner) as its
  /// runtime folder; a failure fails the test and leaves `xDisplay` empty.
  explicit WaylandDesktop(const std::string& runtimeFolder);
  ~WaylandDesktop();
  WaylandDesktop(const WaylandDesktop&) = delete;
  WaylandDesktop& operator=(const WaylandDesktop&) = delete;

  /// ":N", the X display of the desktop's X11 programs.
  const std::string& xDisplay() const { return m_xDisplay; }
  /// What a program started on this desktop finds in its environment: the
  /// runtime folder, the Wayland display, the X display and the session
  /// bus.
  std::vector<std::pair<std::string, std::string>> environment() const;
  /// The viewable windows of programs on the X display (those with a
  /// class, which the compositor's own windows have not), anywhere in the
  /// window tree.
  std::vector<ProgramWindow> programWindows() const;

 private:
  SessionBus m_bus;
  std::string m_runtimeFolder;
  std::string m_socket;
  std::string m_xDisplay;
  std::unique_ptr<ClientProcess> m_weston;
};

}  // namespace gx::test
