// The main of the growth benchmarks: Google Benchmark's console output, then
// for each benchmark run over a growing n (1,000 to 16,000) the factor by
// which its CPU time grew per doubling of n between each two sizes measured
// (steps under x1.5 in n are skipped). A cost linear in n grows x2.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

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
      m_times[family].emplace_back(std::stol(name.substr(slash + 1)), run.GetAdjustedCPUTime());
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nGrowth of the CPU time per doubling of n (x2 is linear):\n");
    for (const std::string& family : m_order) {
      const std::vector<std::pair<long, double>>& times = m_times[family];
      std::printf("  %s:", family.c_str());
      size_t from = 0;
      for (size_t to = 1; to < times.size(); ++to) {
        const double step = static_cast<double>(times[to].first) / times[from].first;
        if (step < 1.5 || times[from].second <= 0) {
          continue;
        }
        const double perDoubling = std::pow(times[to].second / times[from].second, 1 / std::log2(step));
        std::printf(" %ld->%ld x%.2f", times[from].first, times[to].first, perDoubling);
        from = to;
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
