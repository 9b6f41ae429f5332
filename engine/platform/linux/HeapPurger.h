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
/// requests during one purge make that one more. A purge may also run on
/// the calling thread (`purgeHere`); no two purges ever overlap, since the
/// heap skips an arena that another thread is purging. When the thread
/// cannot start (no room for its stack), the request purges on the calling
/// thread instead, logged once until a start succeeds; each later request
/// tries to start the thread again.
class HeapPurger {
 public:
  explicit HeapPurger(std::function<void()> purge) : m_purge(std::move(purge)) {}
  ~HeapPurger() { stop(); }
  HeapPurger(const HeapPurger&) = delete;
  HeapPurger& operator=(const HeapPurger&) = delete;

  /// Asks for a purge; returns at once, unless the thread cannot start and
  /// the purge runs here.
  void request();
  /// Whether a purge is asked for or running.
  bool busy() const;
  /// Whether a purge is asked for and not begun.
  bool requestPending() const;
  /// Purges on the calling thread, after the purge under way (if any) has
  /// ended; a purge asked for and not begun is covered by this one.
  void purgeHere();
  /// Drops a purge asked for and not begun, waits for the one running, and
  /// ends the thread.
  void stop();

 private:
  // Starts the thread, with the mutex held; false, logged, when it cannot.
  bool startThread();
  void run();
  // One purge, with `lock` held on entry and exit but not during the purge;
  // what was asked for so far is covered by it.
  void purgeOnce(std::unique_lock<std::mutex>& lock);

  const std::function<void()> m_purge;
  mutable std::mutex m_mutex;
  // Signalled when a purge is asked for, one ends, or the thread must stop.
  std::condition_variable m_changed;
  bool m_pending = false;
  bool m_running = false;
  bool m_stopping = false;
  // The last start failed: logged once until one succeeds.
  bool m_startFailing = false;
  std::thread m_thread;
};

}  // namespace gx
