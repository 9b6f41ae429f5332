#pragma once

#include <functional>
#include <memory>

namespace gx {

class DisplayLink;

/// Ties the director's main loop to the display's refresh: its display link
/// calls `doCaller` once every `interval` refreshes on the main thread, and
/// each call runs one pass of the director's main loop. The application
/// object starts it after launch and reprograms it whenever the director's
/// animation interval changes.
class CCDirectorCaller {
 public:
  /// The shared driver, created on first use (interval 1, no display link).
  static CCDirectorCaller* sharedDirectorCaller();
  /// Deletes the shared driver (its display link stops) and forgets it.
  static void destroy();

  ~CCDirectorCaller();

  /// Replaces the display link by a new one with the current interval, added
  /// to the main run loop: exactly one link calls `doCaller`.
  void startMainLoop();
  /// interval := the integer part of seconds x 60 (1/60 gives 1, 0.25 gives
  /// 15), then the display link is rebuilt as in `startMainLoop`.
  void setAnimationInterval(double seconds);
  /// One pass of the director's main loop, the pass observer told first.
  void doCaller();
  /// Told at the start of each pass, before the director draws (or purges):
  /// a window keeping its frames learns which refresh draws. Null for none.
  void setPassObserver(std::function<void()> observer) { m_passObserver = std::move(observer); }
  /// Refreshes from one pass to the next at the current interval.
  int refreshesPerPass() const { return m_interval < 1 ? 1 : m_interval; }

  int interval() const { return m_interval; }
  void setInterval(int interval) { m_interval = interval; }
  /// The current display link, or null before the first start.
  DisplayLink* displayLink() const { return m_displayLink.get(); }

 private:
  CCDirectorCaller() = default;

  int m_interval = 1;
  std::unique_ptr<DisplayLink> m_displayLink;
  std::function<void()> m_passObserver;
};

}  // namespace gx
