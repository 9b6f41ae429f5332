/*
 * Reads the header of a PVR file held in memory and records where each mipmap level lies, without
 * copying or converting pixels, so the caller's buffer must outlive the layout. The version 2
 * reader runs first, then the version 3 one. Each checks its header, looks the pixel format up in
 * its own table and hands the bytes after the header to `splitLevels`, which steps through them by
 * `pvrLevelSize`. A failed parse leaves the layout empty.
 */
#include "engine/rendering/PVRFileParser.h"

#include <GLES2/gl2ext.h>

#include <cstring>

namespace gx {

namespace {

// Both versions have a header of this size; the last word read, at offset 48, ends exactly at 52.
constexpr size_t kHeaderSize = 52;
constexpr uint32_t kVersion2Tag = 0x21525650;  // "PVR!"
constexpr uint32_t kVersion3Tag = 0x03525650;  // 'P', 'V', 'R', 3

// The parsers recognise this entry by its address when they check `support.bgra8888`, so the
// format tables must point at this object and not at a copy.
const PVRPixelFormatInfo kBGRA8888 = {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true,
                                      kCCTexture2DPixelFormat_RGBA8888};
const PVRPixelFormatInfo kRGBA8888 = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true,
                                      kCCTexture2DPixelFormat_RGBA8888};
const PVRPixelFormatInfo kRGBA4444 = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true,
                                      kCCTexture2DPixelFormat_RGBA4444};
const PVRPixelFormatInfo kRGBA5551 = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true,
                                      kCCTexture2DPixelFormat_RGB5A1};
const PVRPixelFormatInfo kRGB565 = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false,
                                    kCCTexture2DPixelFormat_RGB565};
const PVRPixelFormatInfo kRGB888 = {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false,
                                    kCCTexture2DPixelFormat_RGB888};
const PVRPixelFormatInfo kA8 = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false,
                                kCCTexture2DPixelFormat_A8};
const PVRPixelFormatInfo kI8 = {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false,
                                kCCTexture2DPixelFormat_I8};
const PVRPixelFormatInfo kAI88 = {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16,
                                  false, true, kCCTexture2DPixelFormat_AI88};
// The bit count also selects the block width in `pvrLevelSize`: 2 means blocks 8 pixels wide, 4
// means 4.
const PVRPixelFormatInfo kPVRTC2RGBA = {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 2, true, true,
                                        kCCTexture2DPixelFormat_PVRTC2};
const PVRPixelFormatInfo kPVRTC4RGBA = {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 4, true, true,
                                        kCCTexture2DPixelFormat_PVRTC4};

struct Version2Format {
  uint32_t code;
  const PVRPixelFormatInfo* info;
};

// Keyed by the low byte of the header word at offset 16. Codes must stay unique, since the lookup
// runs to the end and a later duplicate would win.
const Version2Format kVersion2Formats[] = {
    {0x1A, &kBGRA8888}, {0x12, &kRGBA8888}, {0x10, &kRGBA4444},   {0x11, &kRGBA5551},
    {0x13, &kRGB565},   {0x15, &kRGB888},   {0x1B, &kA8},         {0x16, &kI8},
    {0x17, &kAI88},     {0x18, &kPVRTC2RGBA}, {0x19, &kPVRTC4RGBA},
};

struct Version3Format {
  uint32_t channels;  // low word: the channel letters
  uint32_t bits;      // high word: the bits of each channel
  const PVRPixelFormatInfo* info;
};

// Letters and bit counts are stored first channel in the lowest byte: 0x61626772 reads r, g, b, a,
// and 0x01050505 gives them 5, 5, 5 and 1 bits. Both words must match. No compressed format is
// listed, so PVRTC data is accepted only from version 2 files.
const Version3Format kVersion3Formats[] = {
    {0x61726762, 0x08080808, &kBGRA8888}, {0x61626772, 0x08080808, &kRGBA8888},
    {0x61626772, 0x04040404, &kRGBA4444}, {0x61626772, 0x01050505, &kRGBA5551},
    {0x00626772, 0x00050605, &kRGB565},   {0x00626772, 0x00080808, &kRGB888},
    {0x00000061, 0x00000008, &kA8},       {0x0000006C, 0x00000008, &kI8},
    {0x0000616C, 0x00000808, &kAI88},
};

// Assembles a little-endian word byte by byte, so neither the alignment of the data nor the byte
// order of the host matters. The casts come before the shifts because a byte of 0x80 or more
// shifted by 24 would not fit a signed int. The caller must have checked that four bytes exist at
// `offset`.
uint32_t readWord(const unsigned char* data, size_t offset) {
  return static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
         static_cast<uint32_t>(data[offset + 2]) << 16 |
         static_cast<uint32_t>(data[offset + 3]) << 24;
}

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, but 12 & 11 is 8. Zero
// would pass that test too, hence the separate check.
bool isPowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

/// Splits the pixel data into levels: `levels` of them, or as many as the
/// data holds when `levels` is 0. Every level must be complete.
bool splitLevels(const unsigned char* data, uint64_t dataLength, unsigned levels,
                 PVRFileLayout& layout, std::string& error) {
  uint32_t width = layout.width;
  uint32_t height = layout.height;
  uint64_t position = 0;
  unsigned count = 0;
  while (levels == 0 ? position < dataLength : count < levels) {
    // Tested before the entry is written, as `mipmaps` has room for just this many levels.
    if (count == PVRFileLayout::kMaxMipmaps) {
      error = "more than 16 mipmap levels";
      return false;
    }
    const uint64_t size = pvrLevelSize(*layout.format, width, height);
    // `position` never exceeds `dataLength`, so the subtraction cannot wrap, whereas `position +
    // size` could when the size is saturated.
    if (size > dataLength - position) {
      error = "the data of mipmap level " + std::to_string(count) + " is incomplete";
      return false;
    }
    layout.mipmaps[count].address = data + position;
    layout.mipmaps[count].length = static_cast<uint32_t>(size);
    position += size;
    ++count;
    // Halves round down and stop at 1, so 5 x 2 is followed by 2 x 1 and then 1 x 1.
    width = width / 2 > 0 ? width / 2 : 1;
    height = height / 2 > 0 ? height / 2 : 1;
  }
  // Reached only when `levels` is 0 and the data is empty; a given level count either fills up or
  // fails in the loop.
  if (count == 0) {
    error = "no pixel data";
    return false;
  }
  layout.numberOfMipmaps = count;
  return true;
}

// The length test comes first so that the tag at offset 44 can be read. `parsePVRFile` uses this
// again to choose which error to report.
bool hasVersion2Tag(const unsigned char* data, size_t length) {
  return length >= kHeaderSize && readWord(data, 44) == kVersion2Tag;
}

bool parseVersion2(const unsigned char* data, size_t length, const PVRSupport& support,
                   PVRFileLayout& layout, std::string& error) {
  if (!hasVersion2Tag(data, length)) {
    error = "not a version 2 PVR file";
    return false;
  }
  const uint32_t height = readWord(data, 4);
  const uint32_t width = readWord(data, 8);
  // The upper bits of this word are dropped, so 0x8019 selects code 0x19, PVRTC with 4 bits per
  // pixel.
  const uint32_t code = readWord(data, 16) & 0xFF;
  const uint32_t dataLength = readWord(data, 20);
  if (width == 0 || height == 0) {
    error = "zero size";
    return false;
  }
  if (!support.npot && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
    error = "the size is not a power of two";
    return false;
  }
  const PVRPixelFormatInfo* info = nullptr;
  for (const Version2Format& format : kVersion2Formats) {
    if (format.code == code) info = format.info;
  }
  if (!info) {
    error = "unsupported version 2 pixel format " + std::to_string(code);
    return false;
  }
  if (info == &kBGRA8888 && !support.bgra8888) {
    error = "BGRA8888 data, which the GPU does not take";
    return false;
  }
  // The tag check has already ensured `length` is at least the header size, so this difference
  // cannot wrap.
  if (dataLength > length - kHeaderSize) {
    error = "the data length reaches past the end of the file";
    return false;
  }
  layout.format = info;
  layout.width = width;
  layout.height = height;
  // Taken from the file, not from the format entry, so an RGBA file can still be reported as
  // having no alpha.
  layout.hasAlpha = readWord(data, 40) != 0;
  // The level count 0 makes the split go on until `dataLength` is used up; leftover bytes too few
  // for the next level make the file fail.
  return splitLevels(data + kHeaderSize, dataLength, 0, layout, error);
}

bool parseVersion3(const unsigned char* data, size_t length, const PVRSupport& support,
                   PVRFileLayout& layout, std::string& error) {
  if (length < kHeaderSize || readWord(data, 0) != kVersion3Tag) {
    error = "not a PVR file of version 2 or 3";
    return false;
  }
  const uint32_t channels = readWord(data, 8);
  const uint32_t bits = readWord(data, 12);
  const uint32_t height = readWord(data, 24);
  const uint32_t width = readWord(data, 28);
  const uint32_t mipmaps = readWord(data, 44);
  const uint32_t metadataLength = readWord(data, 48);
  const PVRPixelFormatInfo* info = nullptr;
  for (const Version3Format& format : kVersion3Formats) {
    if (format.channels == channels && format.bits == bits) {
      info = format.info;
      break;
    }
  }
  if (!info) {
    error = "unsupported version 3 pixel format";
    return false;
  }
  if (info == &kBGRA8888 && !support.bgra8888) {
    error = "BGRA8888 data, which the GPU does not take";
    return false;
  }
  if (width == 0 || height == 0) {
    error = "zero size";
    return false;
  }
  // Must precede the computation of `start`, which would otherwise point past the buffer and make
  // `length - start` wrap.
  if (metadataLength > length - kHeaderSize) {
    error = "the metadata reaches past the end of the file";
    return false;
  }
  if (mipmaps == 0) {
    error = "no mipmap levels";
    return false;
  }
  if (mipmaps > PVRFileLayout::kMaxMipmaps) {
    error = "more than 16 mipmap levels";
    return false;
  }
  layout.format = info;
  layout.width = width;
  layout.height = height;
  layout.hasAlpha = info->alpha;
  // Pixels follow the metadata: with 15 bytes of it they start at offset 67. Bytes left over after
  // the last level are ignored.
  const size_t start = kHeaderSize + metadataLength;
  return splitLevels(data + start, length - start, mipmaps, layout, error);
}

}  // namespace

uint64_t pvrLevelSize(const PVRPixelFormatInfo& format, uint32_t width, uint32_t height) {
  if (!format.compressed) {
    const uint64_t pixels = uint64_t{width} * height;
    // Saturates rather than wraps; no file holds that much.
    if (pixels > UINT64_MAX / 32) return UINT64_MAX;
    // Rows are packed without padding: 3 x 1 pixels of 24 bits take 9 bytes. The limit above
    // divides by 32 because that is the largest bit count among the formats.
    return pixels * format.bitsPerPixel / 8;
  }
  const uint32_t blockWidth = format.bitsPerPixel == 2 ? 8 : 4;
  const uint32_t blockHeight = 4;
  // Small levels still occupy 2 x 2 blocks, so a 4 x 4 level at 4 bits takes 4 blocks of 8 bytes,
  // 32 in all, not 8. Blocks are 8 bytes at either bit count.
  const uint64_t across = width / blockWidth < 2 ? 2 : width / blockWidth;
  const uint64_t down = height / blockHeight < 2 ? 2 : height / blockHeight;
  return across * down * (blockWidth * blockHeight * format.bitsPerPixel / 8);
}

bool parsePVRFile(const unsigned char* data, size_t length, const PVRSupport& support,
                  PVRFileLayout& layout, std::string& error) {
  layout = PVRFileLayout();
  if (!data) {
    error = "no data";
    return false;
  }
  // Kept apart from `error` so that a version 3 file, which fails the first attempt, does not come
  // back with a version 2 message.
  std::string version2Error;
  if (parseVersion2(data, length, support, layout, version2Error)) return true;
  // The first attempt may have filled in the format, size and some levels before it failed.
  layout = PVRFileLayout();
  if (parseVersion3(data, length, support, layout, error)) return true;
  layout = PVRFileLayout();
  // A file that carries the version 2 tag is reported as one.
  if (hasVersion2Tag(data, length)) error = version2Error;
  return false;
}

}  // namespace gx
