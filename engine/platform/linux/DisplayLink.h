#pragma once

#include <functional>

namespace gx {

/// A timer tied to the display's refresh: once added to the main run loop it
/// calls its target on every `frameInterval`-th refresh, on the main thread,
/// until it is invalidated.
class DisplayLink {
 public:
  explicit DisplayLink(std::function<void()> target) : m_target(std::move(target)) {}
  /// Invalidates the link.
  ~DisplayLink();

  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

  /// Refreshes per call; values below 1 count as 1.
  void setFrameInterval(int interval) { m_frameInterval = interval < 1 ? 1 : interval; }
  int frameInterval() const { return m_frameInterval; }

  /// Adds the link to the main run loop; the count of refreshes starts anew.
  void addToRunLoop();
  /// Removes the link from its run loop; it calls nothing more.
  void invalidate();
  bool isValid() const { return m_added; }

  /// One display refresh, called by the run loop: calls the target when this
  /// refresh completes an interval.
  void refresh();

 private:
  std::function<void()> m_target;
  int m_frameInterval = 1;
  int m_refreshes = 0;
  bool m_added = false;
};

}  // namespace gx
