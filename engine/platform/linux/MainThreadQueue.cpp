/*
 * Passes closures between threads through one list, whose mutex is held only while the list is
 * touched.
 */
#include "engine/platform/linux/MainThreadQueue.h"

namespace gx {

MainThreadQueue* MainThreadQueue::sharedQueue() {
  static MainThreadQueue queue;
  return &queue;
}

void MainThreadQueue::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_tasks.push_back(std::move(task));
}

size_t MainThreadQueue::runPending() {
  std::vector<std::function<void()>> tasks;
  {
    // The tasks run after the lock is released, so one that posts does not deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    tasks.swap(m_tasks);
  }
  for (auto& task : tasks) task();
  return tasks.size();
}

void MainThreadQueue::clear() {
  // Declared before the lock, so the closures are destroyed after it is released.
  std::vector<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(m_mutex);
  dropped.swap(m_tasks);
}

bool MainThreadQueue::empty() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_tasks.empty();
}

}  // namespace gx
