// Encoding and decoding a 1 MiB target that is an edited copy of a 1 MiB
// dictionary, and a 1 MiB target unrelated to it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Classes/vcdiff/VcdiffDecoder.h"
#include "Classes/vcdiff/VcdiffEncoder.h"

namespace {

// A linear congruential generator, so one seed gives the same bytes in every run. The top eight
// bits of the state are taken because the low bits of a generator modulo a power of two repeat
// after short periods.
std::string randomBytes(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

const std::string& dictionary() {
  static const std::string bytes = randomBytes(1 << 20, 1);
  return bytes;
}

std::string target(bool related) {
  if (!related) return randomBytes(1 << 20, 2);
  std::string out = dictionary();
  // A flip every 4099 bytes changes 256 of the 1048576 bytes, at offsets 0 to 1045245, and leaves
  // runs of 4098 bytes equal to the dictionary between them.
  for (size_t at = 0; at < out.size(); at += 4099) out[at] ^= 0x33;
  return out;
}

void BM_VcdiffEncode(benchmark::State& state) {
  const std::string input = target(state.range(0) != 0);
  const gx::VcdiffEncoder encoder(dictionary());
  std::string delta;
  for (auto _ : state) benchmark::DoNotOptimize(encoder.encode(input, false, delta));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_VcdiffEncode)->Arg(1)->Arg(0);

void BM_VcdiffDecode(benchmark::State& state) {
  const std::string input = target(state.range(0) != 0);
  std::string delta;
  // Made once before the timed loop, so the decode figure holds no encoding time.
  gx::VcdiffEncoder(dictionary()).encode(input, true, delta);
  gx::VcdiffDecoder decoder(dictionary());
  std::string decoded;
  for (auto _ : state) benchmark::DoNotOptimize(decoder.decode(delta, decoded));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_VcdiffDecode)->Arg(1)->Arg(0);

}  // namespace
