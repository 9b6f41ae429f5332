#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace gx {

/// Tasks for the main thread: any thread posts, and the next frame (or a
/// test) runs them in the order posted. A task posted while the queue runs
/// waits for the next run, so a task never runs inside the call that posted
/// it.
class MainThreadQueue {
 public:
  static MainThreadQueue* sharedQueue();

  void post(std::function<void()> task);
  /// Runs the tasks posted before this call; returns how many ran.
  size_t runPending();
  /// Drops every waiting task without running it.
  void clear();
  bool empty() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<std::function<void()>> m_tasks;
};

}  // namespace gx
