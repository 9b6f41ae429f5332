#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/CCNotificationCenter.h"

namespace gx {
namespace {

class Listener : public CCObject {
 public:
  void heard(CCObject*) { ++m_heard; }

 private:
  int m_heard = 0;
};

// `range(0)` objects observing one name, as every atlas of a screen observes
// the return to the foreground: registered as the screen is built, then
// removed as it goes, the oldest first (a screen released from its root) or
// the newest first.
void observeAndLeave(benchmark::State& state, bool oldestFirst) {
  const int count = static_cast<int>(state.range(0));
  std::vector<Listener> listeners(static_cast<size_t>(count));
  CCNotificationCenter* center = CCNotificationCenter::sharedNotificationCenter();
  for (auto _ : state) {
    for (Listener& listener : listeners) {
      center->addObserver(&listener, static_cast<SEL_CallFuncO>(&Listener::heard), "foreground", nullptr);
    }
    for (int i = 0; i < count; ++i) {
      center->removeObserver(&listeners[static_cast<size_t>(oldestFirst ? i : count - 1 - i)], "foreground");
    }
  }
  CCNotificationCenter::purgeNotificationCenter();
}

void BM_ObserversAddedThenRemovedOldestFirst(benchmark::State& state) { observeAndLeave(state, true); }
void BM_ObserversAddedThenRemovedNewestFirst(benchmark::State& state) { observeAndLeave(state, false); }
BENCHMARK(BM_ObserversAddedThenRemovedOldestFirst)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObserversAddedThenRemovedNewestFirst)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
