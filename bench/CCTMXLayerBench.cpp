/*
 * Measures tile maps in two ways: loading a filled layer from map text, and redrawing a full
 * screen of tiles that does not change. The map is generated in memory as XML with compressed
 * cells, while its tileset image is written to a temporary folder that the file search path is
 * pointed at. A scene object sets up the context, projection and image, and clears the shared
 * caches and the folder when it goes out of scope. Both benchmarks must open it before they create
 * a map and must return if that fails.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCTMXLayer.h"
#include "engine/nodes/CCTMXTiledMap.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"

namespace gx {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// mapText writes the tile size into the XML as a literal 32, so the two have to change together
// for the map to fit the screen exactly.
constexpr int kTile = 32;

// Packs three bytes into a 24-bit group and writes it as four 6-bit digits, with "=" for digits
// that have no input byte behind them. The single byte "M" (77) gives 19 and 16, hence "TQ==".
// Empty input gives empty text. The casts to uint8_t keep a negative char from setting the higher
// bits of the group.
std::string base64(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
  }
  return text;
}

/// An orthogonal map of columns x rows 32-pixel tiles, every cell filled,
/// its layer zlib-compressed, over the 64-tile image "bench_tiles.png".
std::string mapText(int columns, int rows) {
  std::string cells;
  for (int i = 0; i < columns * rows; ++i) {
    // Ids run from 1 to 64, never 0, which marks an empty cell in this format. As 7 and 64 share
    // no factor, 64 cells in a row use each tile once; cell 10 gets 1 + 70 % 64 = 7.
    const uint32_t gid = 1 + static_cast<uint32_t>(i * 7 % 64);
    // Writes the id as four bytes, lowest first, whatever the byte order of the machine: 7 becomes
    // 07 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) cells += static_cast<char>((gid >> shift) & 0xff);
  }
  // compressBound gives the worst-case size, so the buffer is large enough for any result.
  // compress then sets size to the bytes really written, and the resize cuts off the unused tail
  // before encoding.
  uLongf size = compressBound(static_cast<uLong>(cells.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(cells.data()),
           static_cast<uLong>(cells.size()));
  packed.resize(size);
  const std::string w = std::to_string(columns);
  const std::string h = std::to_string(rows);
  return "<map orientation=\"orthogonal\" width=\"" + w + "\" height=\"" + h +
         "\" tilewidth=\"32\" tileheight=\"32\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" "
         "tileheight=\"32\"><image source=\"bench_tiles.png\"/></tileset><layer name=\"ground\" width=\"" +
         w + "\" height=\"" + h + "\"><data encoding=\"base64\" compression=\"zlib\">" + base64(packed) +
         "</data></layer></map>";
}

/// The offscreen context, the projection of the screen and the tileset
/// image in a temporary folder; null when no context can be had.
struct Scene {
  // Members are destroyed after the destructor body, so the context still exists while the purges
  // there free textures.
  std::unique_ptr<GLContext> context;
  std::string folder;

  // On failure the benchmark is already marked as skipped and the folder stays empty, so the
  // caller only has to return.
  bool open(benchmark::State& state) {
    context.reset(GLContext::createOffscreen(kScreenWidth, kScreenHeight));
    if (!context || !context->makeCurrent()) {
      state.SkipWithError("no offscreen OpenGL ES 2.0 context");
      return false;
    }
    CCDirector::sharedDirector();
    kmMat4 projection;
    kmMat4Ortho(&projection, 0, kScreenWidth, 0, kScreenHeight, -1, 1);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadMatrix(&projection);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    gl::viewport(0, 0, kScreenWidth, kScreenHeight);
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/gx-tmx-bench-XXXXXX";
    folder = mkdtemp(pattern);
    std::vector<unsigned char> pixels(256 * 256 * 4);
    // Bytes run through 0 to 250 in a scattered order that repeats every 251 bytes, so the image
    // is not a flat colour.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 13 % 251);
    CCImage image;
    image.initWithRawPixels(pixels.data(), static_cast<long>(pixels.size()), 256, 256, 8);
    image.writeToFile((folder + "/bench_tiles.png").c_str());
    CCFileUtils::sharedFileUtils()->setSearchPaths({folder});
    return true;
  }

  ~Scene() {
    // The pool goes first, so objects waiting in it let go of their textures before the texture
    // cache is purged. The folder is removed last, and only if open got far enough to make one.
    CCPoolManager::purgePoolManager();
    CCTextureCache::purgeSharedTextureCache();
    CCFileUtils::purgeSharedFileUtils();
    if (!folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
  }
};

// Parsing, decoding and setting up a layer of side x side filled cells
// (the last, 128 x 128, fills one atlas). Counter: time per tile.
void layerSetUp(benchmark::State& state) {
  Scene scene;
  if (!scene.open(state)) return;
  const int side = static_cast<int>(state.range(0));
  const std::string text = mapText(side, side);
  for (auto _ : state) {
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(text.c_str(), "");
    benchmark::DoNotOptimize(map);
    // Destroys the map just made, so tearing it down is part of the measured time and maps do not
    // pile up. The texture cache is not purged between iterations.
    CCPoolManager::sharedPoolManager()->pop();
  }
  // The counter is inverted from tiles per second to seconds per tile: side 32 has 1,024 tiles, so
  // a load of 1.024 ms reads as 1 microsecond.
  state.counters["per_tile"] = benchmark::Counter(static_cast<double>(side * side),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

BENCHMARK(layerSetUp)->ArgName("side")->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

// A full 1024 x 768 screen of 32-pixel tiles (32 x 24 cells) drawn each
// frame while nothing changes; reading one pixel back waits for the GPU.
// Counters: draw calls, bytes of quads uploaded and allocations per frame.
void fullScreenFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.open(state)) return;
  CCTMXTiledMap* map =
      CCTMXTiledMap::createWithXML(mapText(kScreenWidth / kTile, kScreenHeight / kTile).c_str(), "");
  if (!map) {
    state.SkipWithError("the map does not load");
    return;
  }
  // The retain must come before the pool is drained, or the map would be destroyed with it.
  map->retain();
  CCPoolManager::sharedPoolManager()->pop();
  unsigned char pixel[4];
  // Draws one frame and waits for it before counting, so first-frame uploads and allocations are
  // left out.
  map->visit();
  gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  uint64_t uploads = 0;
  uint64_t draws = 0;
  const uint64_t allocations = bench::allocationCount();
  for (auto _ : state) {
    // Counts restart in each frame, so the sums below take in each frame's calls once.
    resetGLCallCounts();
    map->visit();
    gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    uploads += glCallCount(GLCall::BufferData) + glCallCount(GLCall::BufferSubData);
    draws += glCallCount(GLCall::DrawElements) + glCallCount(GLCall::DrawArrays);
  }
  bench::reportAllocationsPerFrame(state, allocations);
  // Each counted upload is taken to send every quad in use, which is 32 * 24 = 768 for this map.
  const double quadBytes = static_cast<double>(sizeof(ccV3F_C4B_T2F_Quad)) *
                           map->layerNamed("ground")->getTextureAtlas()->getTotalQuads();
  state.counters["bytes_uploaded_per_frame"] =
      benchmark::Counter(static_cast<double>(uploads) * quadBytes, benchmark::Counter::kAvgIterations);
  state.counters["draw_calls_per_frame"] =
      benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
  // Released by hand here because the scene, and with it the context, goes only when the function
  // returns.
  map->release();
}

BENCHMARK(fullScreenFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace gx
