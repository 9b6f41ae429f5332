/*
 * Decodes TIFF pictures through CCImage and compares the resulting bytes, sizes and alpha flags
 * with a known answer. The first test has ImageMagick turn one source picture into a TIFF and a
 * PNG and expects both to decode alike. The second writes palette files with libtiff and works out
 * the expected pixels from the same formulas that filled the file. The last feeds damaged files
 * and expects a refusal, a log line and an empty image. Files live in a temporary folder and are
 * overwritten from case to case, so each must be decoded before the next is written.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/CCImage.h"
#include "support/PngFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using Bytes = std::vector<unsigned char>;

// The odd width leaves unused bits at the end of some packed rows: seven 4-bit samples take 28
// bits, so 4 bytes.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

/// A 7 x 5 picture with straight alpha: colours and alphas that differ in
/// every pixel, some opaque, one clear.
Bytes sourcePixels() {
  Bytes pixels;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    pixels.push_back(static_cast<unsigned char>(i * 7));
    pixels.push_back(static_cast<unsigned char>(255 - i * 5));
    // Wraps modulo 256 from pixel 9 on: 9 * 31 = 279 is stored as 23.
    pixels.push_back(static_cast<unsigned char>(i * 31));
    // Every third pixel, counted from pixel 0, is opaque; the others run from 7 at pixel 1 to 238
    // at pixel 34.
    pixels.push_back(static_cast<unsigned char>(i % 3 == 0 ? 255 : i * 7));
  }
  return pixels;
}

/// Runs ImageMagick's `convert` (an encoder independent of ours) on the
/// source with the given options.
bool convert(const std::string& source, const std::string& options, const std::string& target) {
  // Single quotes keep paths with spaces whole, so a path must not hold a single quote itself. The
  // options stay unquoted because the shell has to split them into words.
  const std::string command = "convert '" + source + "' " + options + " '" + target + "' 2>&1";
  return std::system(command.c_str()) == 0;
}

// Returns an autoreleased image the caller must not release, or nullptr when the bytes are
// refused.
CCImage* decodeFile(const std::string& path) {
  const std::string bytes = test::TemporaryFolder::read(path);
  auto* image = new CCImage();
  // Done before decoding, so the early return on failure needs no release of its own.
  image->autorelease();
  if (!image->initWithFileData(bytes.data(), static_cast<long>(bytes.size()))) return nullptr;
  return image;
}

TEST(CCImageTiffTest, TiffDecodesToThePixelsOfThePngOfTheSamePicture) {
  test::TemporaryFolder folder;
  const Bytes pixels = sourcePixels();
  const Bytes png = test::encodePng(PNG_FORMAT_RGBA, pixels, kWidth, kHeight);
  const std::string source = folder.write("source.png", std::string(png.begin(), png.end()));
  // The options that make each picture; the PNG of the same picture is
  // written with the same options at 8 bits per sample.
  const struct {
    const char* name;
    const char* picture;
    const char* tiff;
    // The expected isPremultipliedAlpha(); hasAlpha() is expected to be true in every case,
    // whatever this says.
    bool alpha;
  } cases[] = {
      {"8-bit RGB, LZW", "-alpha off -type TrueColor", "-depth 8 -compress LZW", false},
      {"8-bit RGBA, Deflate", "-type TrueColorAlpha", "-depth 8 -compress Zip", true},
      {"8-bit grey, uncompressed", "-alpha off -colorspace Gray", "-depth 8 -compress None", false},
      {"8-bit grey and alpha, LZW", "-colorspace Gray -type GrayscaleAlpha", "-depth 8 -compress LZW", true},
      {"palette, LZW", "-alpha off -type Palette", "-depth 8 -compress LZW", false},
      {"palette and alpha, LZW", "-type PaletteAlpha", "-depth 8 -compress LZW", true},
      {"16-bit RGB, Deflate", "-alpha off -type TrueColor", "-depth 16 -compress Zip", false},
      {"16-bit RGBA, LZW", "-type TrueColorAlpha", "-depth 16 -compress LZW", true},
      {"planes one after another", "-type TrueColorAlpha", "-depth 8 -interlace Plane", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tiffPath = folder / "picture.tif";
    const std::string pngPath = folder / "picture.png";
    // ImageMagick picks the output format from the target's extension.
    ASSERT_TRUE(convert(source, std::string(c.picture) + " " + c.tiff, tiffPath));
    // Always 8 bits, so the 16-bit TIFFs must come out reduced to the same 8-bit samples.
    ASSERT_TRUE(convert(source, std::string(c.picture) + " -depth 8", pngPath));
    CCImage* tiff = decodeFile(tiffPath);
    CCImage* reference = decodeFile(pngPath);
    // Fatal checks, since a refused file gives nullptr and the lines below dereference both
    // images.
    ASSERT_NE(tiff, nullptr);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(tiff->getWidth(), kWidth);
    ASSERT_EQ(tiff->getHeight(), kHeight);
    EXPECT_TRUE(tiff->hasAlpha());
    EXPECT_EQ(tiff->isPremultipliedAlpha(), c.alpha);
    const Bytes got(tiff->getData(), tiff->getData() + tiff->getDataLen());
    const Bytes want(reference->getData(), reference->getData() + reference->getDataLen());
    // Comparing whole buffers also catches a different length, such as another number of channels
    // per pixel.
    EXPECT_EQ(got, want);
  }
}

/// A palette picture with one extra sample per pixel, written by libtiff:
/// index (x + y) mod the map's size, extra sample (x + 2y) mod its range.
/// The map's 16-bit entries are no multiples of 257, so that scaling them to
/// 8 bits shows.
struct PalettePicture {
  uint16_t bits;
  uint16_t planar;
  uint16_t extraKind;
  uint16_t compression;

  // Both the size of the colour map and the range of the extra sample: 4 bits give 16.
  uint32_t entries() const { return 1u << bits; }
  unsigned index(int x, int y) const { return static_cast<unsigned>(x + y) % entries(); }
  // Steps differently from index() down the rows, so swapped samples show: with 2 bits, (3, 1) has
  // index 0 and extra sample 1.
  unsigned extra(int x, int y) const { return static_cast<unsigned>(x + 2 * y) % entries(); }
  uint16_t red(unsigned i) const { return static_cast<uint16_t>(65535 - i * 250); }
  // The product is reduced first: i = 17 gives 68000 % 65536 + 100 = 2564.
  uint16_t green(unsigned i) const { return static_cast<uint16_t>(i * 4000 % 65536 + 100); }
  uint16_t blue(unsigned i) const { return static_cast<uint16_t>(i * 37 + 30000); }

  /// Packs samples MSB first, each row starting on a byte.
  static std::vector<unsigned char> packed(const std::vector<unsigned>& samples, unsigned bits) {
    std::vector<unsigned char> row((samples.size() * bits + 7) / 8);
    for (size_t i = 0; i < samples.size(); ++i) {
      // With 4 bits, samples 3 and 5 are shifted by 4 and 0 and share the byte 0x35. This needs a
      // bit count that divides 8, so that no sample crosses a byte, and samples below 1 << bits,
      // so that none spills into its neighbour.
      row[i * bits / 8] |= static_cast<unsigned char>(samples[i] << (8 - bits - i * bits % 8));
    }
    return row;
  }

  bool write(const std::string& path) const {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return false;
    std::vector<uint16_t> r(entries()), g(entries()), b(entries());
    for (unsigned i = 0; i < entries(); ++i) {
      r[i] = red(i);
      g[i] = green(i);
      b[i] = blue(i);
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    // Must precede the colour map, because libtiff takes the length of the three map arrays from
    // the bits per sample.
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    // One index and one extra sample; set before TIFFTAG_EXTRASAMPLES, whose count libtiff checks
    // against it.
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 2);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // Five rows make strips of 2, 2 and 1, so the short last strip is covered too.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
    TIFFSetField(tiff, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extraKind);
    bool written = true;
    // Contiguous data takes one pass with 14 alternating samples per row; separate planes take two
    // passes of 7, all indexes first. Rows go out in ascending order, as the compressed strips
    // require.
    for (int plane = 0; plane < (planar == PLANARCONFIG_CONTIG ? 1 : 2); ++plane) {
      for (int y = 0; y < kHeight; ++y) {
        std::vector<unsigned> samples;
        for (int x = 0; x < kWidth; ++x) {
          if (planar == PLANARCONFIG_CONTIG || plane == 0) samples.push_back(index(x, y));
          if (planar == PLANARCONFIG_CONTIG || plane == 1) samples.push_back(extra(x, y));
        }
        std::vector<unsigned char> row = packed(samples, bits);
        // After a failed row the && skips further writes, yet the loop still ends at TIFFClose.
        written = written && TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y),
                                               static_cast<uint16_t>(plane)) == 1;
      }
    }
    // Writes out the directory, so the file can be decoded only after this.
    TIFFClose(tiff);
    return written;
  }

  /// The picture as straight RGBA: colours scaled to 8 bits, the extra
  /// sample to 0..255 as alpha, or 255 when it is no alpha.
  Bytes straightPixels() const {
    // Rounds to the nearest value: red(1) is 65285 and becomes 254, although its upper byte is
    // 255.
    const auto to8 = [](uint16_t value) { return static_cast<unsigned char>(std::lround(value * 255.0 / 65535)); };
    const bool alpha = extraKind != EXTRASAMPLE_UNSPECIFIED;
    Bytes pixels;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const unsigned i = index(x, y);
        pixels.push_back(to8(red(i)));
        pixels.push_back(to8(green(i)));
        pixels.push_back(to8(blue(i)));
        // The division is exact for 1, 2, 4 and 8 bits, as 1, 3, 15 and 255 all divide 255: a
        // 4-bit sample of 6 becomes 102.
        pixels.push_back(static_cast<unsigned char>(alpha ? extra(x, y) * 255 / (entries() - 1) : 255));
      }
    }
    return pixels;
  }
};

TEST(CCImageTiffTest, PaletteWithAnAlphaSampleDecodesThroughTheColourMap) {
  test::TemporaryFolder folder;
  const struct {
    const char* name;
    PalettePicture picture;
  } cases[] = {
      {"1 bit, straight alpha", {1, PLANARCONFIG_CONTIG, EXTRASAMPLE_UNASSALPHA, COMPRESSION_NONE}},
      {"2 bits, straight alpha, LZW", {2, PLANARCONFIG_CONTIG, EXTRASAMPLE_UNASSALPHA, COMPRESSION_LZW}},
      {"4 bits, planes one after another", {4, PLANARCONFIG_SEPARATE, EXTRASAMPLE_UNASSALPHA, COMPRESSION_LZW}},
      {"8 bits, Deflate", {8, PLANARCONFIG_CONTIG, EXTRASAMPLE_UNASSALPHA, COMPRESSION_ADOBE_DEFLATE}},
      {"8 bits, associated alpha", {8, PLANARCONFIG_CONTIG, EXTRASAMPLE_ASSOCALPHA, COMPRESSION_NONE}},
      {"4 bits, an extra sample that is no alpha", {4, PLANARCONFIG_CONTIG, EXTRASAMPLE_UNSPECIFIED, COMPRESSION_NONE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / "palette.tif";
    ASSERT_TRUE(c.picture.write(path));
    CCImage* tiff = decodeFile(path);
    ASSERT_NE(tiff, nullptr);
    ASSERT_EQ(tiff->getWidth(), kWidth);
    ASSERT_EQ(tiff->getHeight(), kHeight);
    const Bytes got(tiff->getData(), tiff->getData() + tiff->getDataLen());
    // Straight alpha is multiplied in as for a PNG of the same pixels;
    // associated alpha is in the map's colours already.
    Bytes want = c.picture.straightPixels();
    // Only straight alpha goes through a PNG decode to get its colours multiplied; in the other
    // cases straightPixels() is already the expected result.
    if (c.picture.extraKind == EXTRASAMPLE_UNASSALPHA) {
      const Bytes png = test::encodePng(PNG_FORMAT_RGBA, want, kWidth, kHeight);
      CCImage reference;
      ASSERT_TRUE(reference.initWithFileData(png.data(), static_cast<long>(png.size())));
      want.assign(reference.getData(), reference.getData() + reference.getDataLen());
    }
    // Associated alpha counts as premultiplied just as converted straight alpha does; an
    // unspecified extra sample does not.
    EXPECT_EQ(tiff->isPremultipliedAlpha(), c.picture.extraKind != EXTRASAMPLE_UNSPECIFIED);
    EXPECT_EQ(got, want);
  }
}

TEST(CCImageTiffTest, MalformedTiffIsRefusedWithALogLine) {
  test::TemporaryFolder folder;
  const Bytes png = test::encodePng(PNG_FORMAT_RGBA, sourcePixels(), kWidth, kHeight);
  const std::string source = folder.write("source.png", std::string(png.begin(), png.end()));
  ASSERT_TRUE(convert(source, "-compress LZW", folder / "good.tif"));
  const std::string good = test::TemporaryFolder::read(folder / "good.tif");
  // A header whose directory lies past the end; a directory claiming a
  // picture of 70000 x 70000 with no strips.
  const std::string pastTheEnd("II*\0\xff\xff\x00\x00", 8);
  // The explicit length is needed because the text holds NUL bytes, at which a plain conversion
  // would stop.
  std::string huge("II*\0\x08\0\0\0", 8);
  const unsigned char directory[] = {3, 0,
                                     0, 1, 4, 0, 1, 0, 0, 0, 0x70, 0x11, 1, 0,  // width 70000
                                     1, 1, 4, 0, 1, 0, 0, 0, 0x70, 0x11, 1, 0,  // height 70000
                                     2, 1, 3, 0, 1, 0, 0, 0, 8, 0, 0, 0,        // 8 bits
                                     0, 0, 0, 0};
  huge.append(reinterpret_cast<const char*>(directory), sizeof(directory));
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"the first half of a file", good.substr(0, good.size() / 2)},
      {"a header alone", good.substr(0, 8)},
      {"a directory past the end", pastTheEnd},
      {"70000 x 70000 claimed", huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCImage image;
    // Capture spans just the decode. The check inside is non-fatal, so GetCapturedStdout() is
    // reached and ends the capture even when a file is wrongly accepted.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.initWithFileData(c.bytes.data(), static_cast<long>(c.bytes.size())));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("TIFF"), std::string::npos);
    // A refusal must leave neither a buffer nor a size behind, even where the file's directory
    // claimed a width.
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getWidth(), 0);
  }
}

}  // namespace
}  // namespace gx
