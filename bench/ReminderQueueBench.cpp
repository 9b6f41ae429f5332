// A frame in which a game moves a year (and five years) of daily reminders,
// the queue written as the frame ends, on a file in a fresh folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/devices/PushService.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/FileNotificationScheduler.h"

namespace {

void BM_DailyRemindersInOneFrame(benchmark::State& state) {
  char pattern[] = "/tmp/gx-reminders-XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (folder == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  gx::DeviceFolders::setDocumentsDirectory(folder);
  gx::FileNotificationScheduler* scheduler = gx::FileNotificationScheduler::instance();
  gx::PushService* push = gx::PushService::sharedPushService();
  const int days = static_cast<int>(state.range(0));
  int round = 0;
  for (auto _ : state) {
    // Each round moves every reminder a day later, so each call is a change.
    ++round;
    for (int day = 1; day <= days; ++day) {
      push->PushLocalMsg("Come back", "day" + std::to_string(day), (day + round) * 86400);
    }
    scheduler->update(1.0f / 60);
  }
  scheduler->close();
  gx::DeviceFolders::setDocumentsDirectory("");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_DailyRemindersInOneFrame)->Arg(365)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
