#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace gx::bench {

/// The number of allocations so far in this process: every global
/// `operator new`, and every malloc, calloc and realloc called from the
/// executable's own code (the engine's; not the GL driver's or other shared
/// libraries'). The benchmark executables that link AllocationCounter.cpp
/// count them.
uint64_t allocationCount();

/// Records the allocations made since `start` as "allocs/frame", averaged
/// over the benchmark's iterations.
inline void reportAllocationsPerFrame(benchmark::State& state, uint64_t start) {
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(allocationCount() - start) / static_cast<double>(state.iterations()));
}

}  // namespace gx::bench
