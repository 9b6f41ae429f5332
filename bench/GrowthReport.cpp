// The main of the growth benchmarks: Google Benchmark's console output, then
// for each benchmark run over a doubling n (1,000 to 16,000) the factor by
// which its CPU time grew at each doubling. A cost linear in n grows x2.
// Between two n that are not a doubling apart (8,192 and 16,000) the factor
// is the one per doubling that gives the growth seen; n closer than x1.5
// (1,000 and 1,024) are skipped. With repetitions, each n takes its least
// CPU time, the one least disturbed by other work on the machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  /// Colours only on a terminal.
  GrowthReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) {
        continue;
      }
      const std::string name = run.benchmark_name();
      const size_t slash = name.rfind('/');
      if (slash == std::string::npos) {
        continue;
      }
      const std::string family = name.substr(0, slash);
      if (m_times.find(family) == m_times.end()) {
        m_order.push_back(family);
      }
      const long n = std::stol(name.substr(slash + 1));
      const double time = run.GetAdjustedCPUTime();
      auto& times = m_times[family];
      auto same = std::find_if(times.begin(), times.end(), [n](const auto& entry) { return entry.first == n; });
      if (same == times.end()) {
        times.emplace_back(n, time);
      } else {
        same->second = std::min(same->second, time);
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nGrowth of the CPU time per doubling of n (x2 is linear):\n");
    for (const std::string& family : m_order) {
      const std::vector<std::pair<long, double>>& times = m_times[family];
      std::printf("  %s:", family.c_str());
      size_t from = 0;
      for (size_t i = 1; i < times.size(); ++i) {
        const double ratio = static_cast<double>(times[i].first) / static_cast<double>(times[from].first);
        if (ratio < 1.5 || times[from].second <= 0) {
          continue;
        }
        std::printf(" %ld->%ld x%.2f", times[from].first, times[i].first,
                    std::pow(times[i].second / times[from].second, 1 / std::log2(ratio)));
        from = i;
      }
      std::printf("\n");
    }
  }

 private:
  std::vector<std::string> m_order;
  std::map<std::string, std::vector<std::pair<long, double>>> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
