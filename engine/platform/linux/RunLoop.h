#pragma once

#include <functional>
#include <vector>

namespace gx {

class DisplayLink;

/// The main thread's loop: it waits for each display refresh, lets the event
/// source deliver what arrived since the last one (input, window and
/// life-cycle events), lets the page windows handle theirs (without
/// waiting), then refreshes every display link added to it.
///
/// Pacing:
/// - Paced: refreshes follow the wall clock at the given rate (the display's
///   refresh in a window, where presenting also waits for the vertical
///   blank; a steady 60 Hz offscreen).
/// - FixedStep: refreshes run back to back and the frame clock
///   (ccGetTimeOfDay) advances by exactly 1 / rate per refresh, so runs are
///   reproducible: a frame interval of n refreshes gives frames of n / rate
///   seconds.
class RunLoop {
 public:
  enum class Pacing { Paced, FixedStep };

  /// The main thread's run loop.
  static RunLoop& main();

  void setPacing(Pacing pacing, double refreshRate);
  Pacing pacing() const { return m_pacing; }
  double refreshRate() const { return m_refreshRate; }

  /// Called once before each refresh; null for none.
  void setEventSource(std::function<void()> source) { m_eventSource = std::move(source); }
  /// Called after each refresh with the number of refreshes so far; null
  /// for none.
  void setRefreshObserver(std::function<void(long)> observer) { m_observer = std::move(observer); }

  /// Runs until `stop` or, when maxRefreshes >= 0, until that many refreshes
  /// have run. Returns the number of refreshes run. Under FixedStep the frame
  /// clock is the loop's own while it runs.
  long run(long maxRefreshes);
  /// Ends `run` after the current refresh.
  void stop() { m_stopped = true; }
  /// The refreshes the current run (or the last one) has run: during a
  /// refresh, those before it.
  long refreshes() const { return m_refreshes; }

  /// The links that get refreshes, in the order they were added.
  const std::vector<DisplayLink*>& displayLinks() const { return m_links; }
  void addDisplayLink(DisplayLink* link);
  void removeDisplayLink(DisplayLink* link);

 private:
  void refreshLinks();

  Pacing m_pacing = Pacing::Paced;
  double m_refreshRate = 60.0;
  std::function<void()> m_eventSource;
  std::function<void(long)> m_observer;
  std::vector<DisplayLink*> m_links;
  std::vector<DisplayLink*> m_refreshing;  // the links of the refresh under way
  bool m_stopped = false;
  long m_refreshes = 0;
};

}  // namespace gx
