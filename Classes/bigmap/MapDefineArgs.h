#pragma once

#include <cstdint>

namespace gx {

/// What a script tells the big world map about its tiles. Sizes are in
/// pixels; every field starts at 0 except `maxTextureCount`.
struct MapDefineArgs {
  /// Side of one tile texture.
  float texSize = 0;
  /// Side of one map piece.
  float spriteSize = 0;
  /// Number of levels; the layer keeps at most 8.
  int32_t totalLevel = 0;
  /// Carried with the layer; no limit is applied with it.
  int32_t maxTextureCount = 8;
  /// Map bounds, carried with the layer.
  float lowerBoundX = 0;
  float lowerBoundY = 0;
  float upboundX = 0;
  float upboundY = 0;
};

}  // namespace gx
