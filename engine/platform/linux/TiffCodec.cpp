#include "engine/platform/linux/TiffCodec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

/// The file in memory that libtiff reads through its client procedures.
struct MemoryFile {
  const unsigned char* data;
  toff_t size;
  toff_t position;
  std::string error;  // libtiff's first error text
};

tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size < 0 || file->position >= file->size) return 0;
  const toff_t count = std::min<toff_t>(static_cast<toff_t>(size), file->size - file->position);
  std::memcpy(buffer, file->data + file->position, count);
  file->position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = file->size;
  // Offsets are unsigned: a negative step arrives wrapped and wraps back.
  file->position = base + offset;
  return file->position;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size; }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

int errorHandler(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* file = static_cast<MemoryFile*>(user);
  if (file->error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof(text), format, args);
    file->error = std::string(module ? module : "") + ": " + text;
  }
  return 1;
}

int warningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

/// A colour map entry of 16 bits in 8, rounded; as-is when `eightBit`.
unsigned char mapEntry(uint16_t value, bool eightBit) {
  return static_cast<unsigned char>(eightBit ? value : (value * 255u + 32767u) / 65535u);
}

/// Sample `index` of a row packed at `bits` bits per sample, first sample in
/// the high bits of the first byte.
unsigned sampleAt(const unsigned char* row, size_t index, unsigned bits) {
  const size_t bit = index * bits;
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

/// Palette pictures with an extra sample beside the index, which libtiff's
/// RGBA reader refuses: each index goes through the colour map; the extra
/// sample is the alpha when `alpha`, else ignored (opaque). Strips,
/// contiguous or one plane after the other; rows top to bottom.
bool decodePaletteWithAlpha(TIFF* tiff, MemoryFile& file, uint32_t width, uint32_t height, bool alpha,
                            RgbaPicture& out) {
  uint16_t bits = 0;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) {
    CCLog("TIFF: a palette picture with alpha has %u bits per sample (1, 2, 4 or 8 are read)", bits);
    return false;
  }
  if (TIFFIsTiled(tiff)) {
    CCLog("TIFF: a palette picture with alpha in tiles cannot be read (strips are)");
    return false;
  }
  if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) {
    CCLog("TIFF: a palette picture has no colour map");
    return false;
  }
  const size_t entries = size_t{1} << bits;
  // Some writers store 8-bit values in the 16-bit map: a map with no entry
  // above 255 is read as such, as libtiff's reader does for other palettes.
  bool eightBit = true;
  for (size_t i = 0; i < entries && eightBit; ++i) eightBit = red[i] < 256 && green[i] < 256 && blue[i] < 256;
  if (!out.allocate(width, height, "TIFF", false)) return false;
  const bool contiguous = planar == PLANARCONFIG_CONTIG;
  std::vector<unsigned char> row(static_cast<size_t>(TIFFScanlineSize(tiff)));
  const unsigned alphaScale = 255u / ((1u << bits) - 1);
  for (int plane = 0; plane < (contiguous || !alpha ? 1 : 2); ++plane) {
    for (uint32_t y = 0; y < height; ++y) {
      if (TIFFReadScanline(tiff, row.data(), y, static_cast<uint16_t>(plane)) < 0) {
        CCLog("TIFF: cannot decode the pixels: %s", file.error.c_str());
        out = RgbaPicture();
        return false;
      }
      unsigned char* p = out.pixels.get() + static_cast<size_t>(y) * width * 4;
      for (uint32_t x = 0; x < width; ++x, p += 4) {
        if (plane == 0) {
          const unsigned index = sampleAt(row.data(), contiguous ? x * 2 : x, bits);
          p[0] = mapEntry(red[index], eightBit);
          p[1] = mapEntry(green[index], eightBit);
          p[2] = mapEntry(blue[index], eightBit);
        }
        if (!alpha) {
          p[3] = 255;
        } else if (contiguous || plane == 1) {
          p[3] = static_cast<unsigned char>(sampleAt(row.data(), contiguous ? x * 2 + 1 : x, bits) * alphaScale);
        }
      }
    }
  }
  return true;
}

}  // namespace

bool isTiffData(const unsigned char* data, size_t length) {
  if (!data || length < 4) return false;
  const bool little = data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
  const bool big = data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
  return little || big;
}

bool decodeTiff(const unsigned char* data, size_t length, RgbaPicture& out) {
  MemoryFile file{data, static_cast<toff_t>(length), 0, std::string()};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, errorHandler, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options, warningHandler, &file);
  // No single buffer of libtiff's may exceed the largest picture's pixels.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(RgbaPicture::kMaxPixels * 4));
  // "m": no memory mapping of a file that is already in memory.
  TIFF* tiff = TIFFClientOpenExt("memory", "rm", &file, readProc, writeProc, seekProc, closeProc,
                                 sizeProc, mapProc, unmapProc, options);
  TIFFOpenOptionsFree(options);
  if (!tiff) {
    CCLog("TIFF: cannot read the header: %s", file.error.c_str());
    return false;
  }
  bool decoded = false;
  char reason[1024] = "";
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t extraSamples = 0;
  uint16_t* extraKinds = nullptr;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds);
  const bool hasAlpha = extraSamples > 0 && extraKinds &&
                        (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA);
  uint16_t samples = 1;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  if (photometric == PHOTOMETRIC_PALETTE && samples == 2 && extraSamples == 1) {
    decoded = decodePaletteWithAlpha(tiff, file, width, height, hasAlpha, out);
    out.hasAlphaChannel = decoded && hasAlpha;
    // Associated alpha: the map's colours are multiplied already.
    out.premultiplied = out.hasAlphaChannel && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
  } else if (!TIFFRGBAImageOK(tiff, reason)) {
    CCLog("TIFF: this picture's layout cannot be read: %s", reason);
  } else if (out.allocate(width, height, "TIFF", false)) {
    // libtiff packs each pixel as A << 24 | B << 16 | G << 8 | R.
    auto* raster = reinterpret_cast<uint32_t*>(out.pixels.get());
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_TOPLEFT, 1)) {
      CCLog("TIFF: cannot decode the pixels: %s", file.error.c_str());
      out = RgbaPicture();
    } else {
      unsigned char* p = out.pixels.get();
      for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i, p += 4) {
        const uint32_t packed = raster[i];
        p[0] = static_cast<unsigned char>(TIFFGetR(packed));
        p[1] = static_cast<unsigned char>(TIFFGetG(packed));
        p[2] = static_cast<unsigned char>(TIFFGetB(packed));
        p[3] = static_cast<unsigned char>(TIFFGetA(packed));
      }
      out.hasAlphaChannel = hasAlpha;
      // Associated alpha is multiplied in already; libtiff multiplies
      // straight alpha into colour samples, but hands grey samples over as
      // they are.
      const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
      out.premultiplied = hasAlpha && (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || !grey);
      decoded = true;
    }
  }
  TIFFClose(tiff);
  return decoded;
}

}  // namespace gx
