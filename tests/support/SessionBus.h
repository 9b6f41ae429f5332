#pragma once

#include <sys/types.h>

#include <string>

#include "support/TemporaryFolder.h"

namespace gx::test {

/// A session bus of a test's own (dbus-daemon), started when made, stopped
/// when destroyed. Programs on a display ask for a session bus (the window
/// toolkit's accessibility bridge, the browser engine, SDL); where none is
/// named, libdbus and GLib fork a launcher from the asking process, and a
/// child forked from a process of many threads can wait for ever on a lock
/// another thread held (the sanitizers' allocator's above all). This bus
/// answers them instead. It offers no services to start, so it starts
/// nothing itself; its configuration and its socket live in a folder of
/// its own.
class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  /// The bus's address, for DBUS_SESSION_BUS_ADDRESS, once it accepts
  /// clients; empty when it could not start (a message then says so).
  const std::string& address() const { return m_address; }

 private:
  TemporaryFolder m_folder;
  pid_t m_pid = -1;
  std::string m_address;
};

}  // namespace gx::test
