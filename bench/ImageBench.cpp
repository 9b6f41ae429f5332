#include <benchmark/benchmark.h>

#include <vector>

#include "engine/platform/CCImage.h"
#include "engine/rendering/TexturePixelConversion.h"

namespace gx {
namespace {

// A label's text rendered anew, as on every change of its string.
void BM_RenderLabelText(benchmark::State& state) {
  for (auto _ : state) {
    CCImage image;
    benchmark::DoNotOptimize(
        image.initWithText("Level 12 等级 0.016", 0, 0, CCImage::kAlignCenter, "Arial", 24));
  }
}
BENCHMARK(BM_RenderLabelText);

// A 1024 x 1024 picture converted to a 16-bit texture format.
void BM_ConvertToRgba4444(benchmark::State& state) {
  const size_t count = 1024 * 1024;
  std::vector<unsigned char> pixels(count * 4, 0x5A);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        convertRgbaPixels(pixels.data(), count, kCCTexture2DPixelFormat_RGBA4444));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count * 4));
}
BENCHMARK(BM_ConvertToRgba4444);

}  // namespace
}  // namespace gx
