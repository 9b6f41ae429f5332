/*
 * Numbers the texture pixel formats; the values double as indexes into the format table in
 * CCTexture2D.cpp, so inserting or reordering one means changing that table too.
 */
#pragma once

namespace gx {

/// Pixel formats of textures. The values are visible to scripts.
enum CCTexture2DPixelFormat {
  kCCTexture2DPixelFormat_RGBA8888 = 0,
  kCCTexture2DPixelFormat_RGB888 = 1,
  kCCTexture2DPixelFormat_RGB565 = 2,
  kCCTexture2DPixelFormat_A8 = 3,
  kCCTexture2DPixelFormat_I8 = 4,
  kCCTexture2DPixelFormat_AI88 = 5,
  kCCTexture2DPixelFormat_RGBA4444 = 6,
  kCCTexture2DPixelFormat_RGB5A1 = 7,
  kCCTexture2DPixelFormat_PVRTC4 = 8,
  kCCTexture2DPixelFormat_PVRTC2 = 9,
  kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,

  // Second names for the same values, interchangeable with the first. I8, AI88 and the PVRTC
  // formats have none here.
  kTexture2DPixelFormat_RGBA8888 = kCCTexture2DPixelFormat_RGBA8888,
  kTexture2DPixelFormat_RGB888 = kCCTexture2DPixelFormat_RGB888,
  kTexture2DPixelFormat_RGB565 = kCCTexture2DPixelFormat_RGB565,
  kTexture2DPixelFormat_A8 = kCCTexture2DPixelFormat_A8,
  kTexture2DPixelFormat_RGBA4444 = kCCTexture2DPixelFormat_RGBA4444,
  kTexture2DPixelFormat_RGB5A1 = kCCTexture2DPixelFormat_RGB5A1,
  kTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_Default,
};

}  // namespace gx
