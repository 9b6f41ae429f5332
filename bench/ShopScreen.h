#pragma once

#include <benchmark/benchmark.h>

namespace gx {

class CCScene;

namespace bench {

/// A shop screen of 1024 x 768 points: a backdrop and 25 items of 96
/// points in five rows, the first `glows` of them glowing (`setShadow`).
CCScene* makeShopScreen(int glows);

/// Runs `scene` on the director (replacing the one running), draws three
/// frames to warm up, then one frame per iteration of `state`, each read
/// back by one pixel (which waits for the GPU) and ended by the pool.
void drawFrames(CCScene* scene, benchmark::State& state);

}  // namespace bench
}  // namespace gx
