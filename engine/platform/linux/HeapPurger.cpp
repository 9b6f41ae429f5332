/*
 * Runs `m_purge` on a worker thread started at the first request, or on the asking thread when
 * none can start. One mutex guards the flags, and `m_running` keeps two purges from overlapping.
 */
#include "engine/platform/linux/HeapPurger.h"

#include <string>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/EngineThread.h"

namespace gx {

void HeapPurger::request() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = true;
    // A new thread blocks on the mutex in `run` until this scope ends. The fallback below locks it
    // itself, so it is called outside.
    if (m_thread.joinable() || startThread()) {
      m_changed.notify_all();
      return;
    }
  }
  purgeHere();
}

bool HeapPurger::startThread() {
  // Lets a thread start again after `stop`, which leaves this set.
  m_stopping = false;
  std::string reason;
  if (startEngineThread(m_thread, [this] { run(); }, reason)) {
    m_startFailing = false;
    return true;
  }
  if (!m_startFailing) {
    CCLog("cannot start the thread that gives freed memory back (%s); it is given back on the asking thread "
          "until one starts",
          reason.c_str());
  }
  m_startFailing = true;
  return false;
}

bool HeapPurger::busy() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pending || m_running;
}

bool HeapPurger::requestPending() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pending;
}

void HeapPurger::purgeHere() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // What was asked for so far is covered by this purge: the thread need not
  // take it up when the purge under way ends.
  m_pending = false;
  m_changed.wait(lock, [this] { return !m_running; });
  purgeOnce(lock);
}

// Drops a waiting request, but the join waits for a purge under way.
void HeapPurger::stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = false;
    m_stopping = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void HeapPurger::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return (m_pending && !m_running) || m_stopping; });
    if (m_stopping) return;
    purgeOnce(lock);
  }
}

void HeapPurger::purgeOnce(std::unique_lock<std::mutex>& lock) {
  // Cleared before the unlocked purge: a request made meanwhile sets it again and gets a purge of
  // its own.
  m_pending = false;
  m_running = true;
  lock.unlock();
  m_purge();
  lock.lock();
  m_running = false;
  m_changed.notify_all();
}

}  // namespace gx
