#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/CCUserDefault.h"

namespace gx {
namespace {

// The settings live in a folder of their own for the run.
void useBenchFolder() {
  static const std::string folder = [] {
    char path[] = "/tmp/gx-bench-settings-XXXXXX";
    const char* made = mkdtemp(path);
    return std::string(made ? made : "/tmp");
  }();
  setenv("GX_DOCUMENTS_DIR", folder.c_str(), 1);
}

std::vector<std::string> keyNames(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back("level_" + std::to_string(i) + "_stars");
  return keys;
}

// Starts the settings empty.
CCUserDefault* emptySettings() {
  CCUserDefault::purgeSharedUserDefault();
  CCUserDefault::sharedUserDefault();
  std::remove(CCUserDefault::getXMLFilePath().c_str());
  CCUserDefault::purgeSharedUserDefault();
  std::remove(CCUserDefault::getXMLFilePath().c_str());
  return CCUserDefault::sharedUserDefault();
}

// Setting `range(0)` keys that are not set yet (a first save of a level list).
void BM_SettingsSetNewKeys(benchmark::State& state) {
  useBenchFolder();
  const std::vector<std::string> keys = keyNames(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    CCUserDefault* settings = emptySettings();
    state.ResumeTiming();
    for (const std::string& key : keys) settings->setIntegerForKey(key.c_str(), 3);
  }
  CCUserDefault::purgeSharedUserDefault();
  std::remove(CCUserDefault::getXMLFilePath().c_str());
}
BENCHMARK(BM_SettingsSetNewKeys)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

// Reading `range(0)` keys that are set (a level select reading its list).
void BM_SettingsReadKeys(benchmark::State& state) {
  useBenchFolder();
  const std::vector<std::string> keys = keyNames(static_cast<int>(state.range(0)));
  CCUserDefault* settings = emptySettings();
  for (const std::string& key : keys) settings->setIntegerForKey(key.c_str(), 3);
  long total = 0;
  for (auto _ : state) {
    for (const std::string& key : keys) total += settings->getIntegerForKey(key.c_str());
  }
  benchmark::DoNotOptimize(total);
  CCUserDefault::purgeSharedUserDefault();
  std::remove(CCUserDefault::getXMLFilePath().c_str());
}
BENCHMARK(BM_SettingsReadKeys)->RangeMultiplier(2)->Range(1000, 16000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
