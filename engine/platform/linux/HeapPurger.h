#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace gx {

/// Runs a purge of the heap (giving its free pages back to the system) on a
/// thread of its own when asked, so that no frame waits for the kernel. The
/// thread starts with the first request after construction or `stop`. A
/// request made while a purge runs makes one more purge after it, since the
/// running one may have passed what was freed meanwhile; any number of
/// requests during one purge make that one more.
class HeapPurger {
 public:
  explicit HeapPurger(std::function<void()> purge) : m_purge(std::move(purge)) {}
  ~HeapPurger() { stop(); }
  HeapPurger(const HeapPurger&) = delete;
  HeapPurger& operator=(const HeapPurger&) = delete;

  /// Asks for a purge; returns at once.
  void request();
  /// Whether a purge is asked for or running.
  bool busy() const;
  /// Drops a purge asked for and not begun, waits for the one running, and
  /// ends the thread.
  void stop();

 private:
  void run();

  const std::function<void()> m_purge;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_pending = false;
  bool m_running = false;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace gx
