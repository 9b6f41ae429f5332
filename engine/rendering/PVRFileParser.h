#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/rendering/CCTexture2DPixelFormat.h"

namespace gx {

/// How one kind of PVR pixel data is uploaded to GL.
struct PVRPixelFormatInfo {
  GLenum internalFormat;
  GLenum format;  // unused for compressed data
  GLenum type;    // unused for compressed data
  uint32_t bitsPerPixel;
  bool compressed;
  bool alpha;
  CCTexture2DPixelFormat pixelFormat;
};

/// One mipmap level: its bytes inside the file buffer.
struct PVRMipmap {
  const unsigned char* address = nullptr;
  uint32_t length = 0;
};

/// What the GL context offers that PVR data may need.
struct PVRSupport {
  bool npot = true;
  bool bgra8888 = false;
};

/// A PVR file (version 2 or 3) taken apart: the format, the size of level 0
/// and every level's bytes, pointing into the caller's buffer.
struct PVRFileLayout {
  static constexpr unsigned kMaxMipmaps = 16;

  const PVRPixelFormatInfo* format = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  bool hasAlpha = false;
  unsigned numberOfMipmaps = 0;
  PVRMipmap mipmaps[kMaxMipmaps];
};

/// Byte count of one level of `width` x `height` pixels: PVRTC data comes
/// in blocks of 4 x 4 (4 bits per pixel) or 8 x 4 pixels (2 bits), at least
/// 2 x 2 blocks per level; other data is width x height pixels.
uint64_t pvrLevelSize(const PVRPixelFormatInfo& format, uint32_t width, uint32_t height);

/// Takes a PVR file apart, trying version 2 and then version 3. The file
/// must describe 1 to 16 levels that all lie complete inside `length` bytes,
/// each half the size of the one before (never below 1). False with the
/// reason in `error` otherwise, or when the format is unknown or needs what
/// `support` lacks.
bool parsePVRFile(const unsigned char* data, size_t length, const PVRSupport& support,
                  PVRFileLayout& layout, std::string& error);

}  // namespace gx
