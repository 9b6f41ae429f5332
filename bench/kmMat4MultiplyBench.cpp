/*
 * Times kmMat4Multiply alone, once into a separate output and once with the product written over
 * the first operand.
 */
#include <benchmark/benchmark.h>

#include "engine/core/kmMat4.h"

namespace gx {
namespace {

void BM_kmMat4Multiply(benchmark::State& state) {
  kmMat4 a;
  kmMat4 b;
  for (int i = 0; i < 16; ++i) {
    a.mat[i] = 0.5f + static_cast<float>(i);
    b.mat[i] = 1.0f / (1.0f + static_cast<float>(i));
  }
  kmMat4 out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kmMat4Multiply(&out, &a, &b));
    // Makes the product count as read from memory, so its stores are not optimised away.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_kmMat4Multiply);

// The model-view pattern of a scene visit: the product written over its input.
void BM_kmMat4MultiplyInPlace(benchmark::State& state) {
  kmMat4 top;
  kmMat4Identity(&top);
  kmMat4 step;
  kmMat4Identity(&step);
  // A unit step along x: a pass adds 1 to top.mat[12], so the values stay finite however long the
  // loop runs.
  step.mat[12] = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kmMat4Multiply(&top, &top, &step));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_kmMat4MultiplyInPlace);

}  // namespace
}  // namespace gx
