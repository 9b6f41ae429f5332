#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace gx::bench {

/// The number of global `operator new` calls so far in this process (the
/// benchmark executables that link AllocationCounter.cpp count every one).
uint64_t allocationCount();

/// Records the allocations made since `start` as "allocs/frame", averaged
/// over the benchmark's iterations.
inline void reportAllocationsPerFrame(benchmark::State& state, uint64_t start) {
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(allocationCount() - start) / static_cast<double>(state.iterations()));
}

}  // namespace gx::bench
