/*
 * Runs CCImage's decoding paths on inputs built in memory and checks the RGBA bytes, sizes and
 * flags that come out. Encoded files come from libpng fixtures, the engine's own JPEG encoder, or
 * PNG chunks put together by hand, which lets a header claim more than the data holds. Inputs that
 * must be refused are run with stdout captured, because a failure has to return false and also
 * print a line starting with "GX: ". Further tests hold the limits on picture size, both directly
 * through RgbaPicture::byteCount and by watching the peak memory of the process.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <utility>
#include <string>
#include <vector>

#include "engine/platform/CCImage.h"
#include "engine/platform/linux/JpegCodec.h"
#include "support/PngFixtures.h"

namespace gx {
namespace {

using Bytes = std::vector<unsigned char>;

/// A PNG of `width` x 1 pixels in the given libpng format.
Bytes makePng(png_uint_32 format, const Bytes& pixels, png_uint_32 width,
              const Bytes& colormap = {}) {
  return test::encodePng(format, pixels, width, 1, colormap);
}

struct PngCase {
  const char* name;
  png_uint_32 format;
  Bytes pixels;
  Bytes colormap;
  // Holds colours already multiplied by alpha where the file has an alpha channel: 200 at alpha
  // 128 gives 200 * 128 / 255 = 100. In the palette case, index 1 picks the second entry, and its
  // alpha of 51 is a fifth of 255, so 10, 240, 90 become 2, 48, 18.
  std::array<unsigned char, 4> expected;  // first pixel, as decoded
  bool premultiplied;
};

TEST(CCImageDecodeTest, PngOfEveryColourTypeDecodesToRgba) {
  const PngCase cases[] = {
      {"rgba", PNG_FORMAT_RGBA, {200, 100, 50, 128}, {}, {100, 50, 25, 128}, true},
      {"rgba opaque", PNG_FORMAT_RGBA, {200, 100, 50, 255}, {}, {200, 100, 50, 255}, true},
      {"rgba clear", PNG_FORMAT_RGBA, {200, 100, 50, 0}, {}, {0, 0, 0, 0}, true},
      {"rgb", PNG_FORMAT_RGB, {200, 100, 50}, {}, {200, 100, 50, 255}, false},
      {"grey", PNG_FORMAT_GRAY, {77}, {}, {77, 77, 77, 255}, false},
      {"grey alpha", PNG_FORMAT_GA, {200, 128}, {}, {100, 100, 100, 128}, true},
      {"palette with transparency", PNG_FORMAT_RGBA_COLORMAP, {1},
       {0, 0, 0, 255, 10, 240, 90, 51}, {2, 48, 18, 51}, true},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = makePng(c.format, c.pixels, 1, c.colormap);
    CCImage image;
    ASSERT_TRUE(image.initWithFileData(file.data(), static_cast<long>(file.size()),
                                       CCImage::kFormatPng));
    EXPECT_EQ(image.getWidth(), 1);
    EXPECT_EQ(image.getHeight(), 1);
    EXPECT_EQ(image.getBitsPerComponent(), 8);
    // True even for RGB and grey files, since the decoded pixels have four bytes with alpha filled
    // in as 255. The premultiplied flag is what follows the file: it is set when the file carries
    // alpha, even if that alpha is 255 throughout.
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(image.isPremultipliedAlpha(), c.premultiplied);
    const unsigned char* p = image.getData();
    EXPECT_EQ((std::array<unsigned char, 4>{p[0], p[1], p[2], p[3]}), c.expected);
  }
}

TEST(CCImageDecodeTest, RowsRunFromTopToBottom) {
  // 2 x 2: red, green on the top row; blue, white below.
  const Bytes file =
      test::encodePng(PNG_FORMAT_RGB, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}, 2, 2);

  CCImage decoded;
  ASSERT_TRUE(decoded.initWithFileData(file.data(), static_cast<long>(file.size())));
  const Bytes expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  EXPECT_EQ(Bytes(decoded.getData(), decoded.getData() + decoded.getDataLen()), expected);
}

TEST(CCImageDecodeTest, FormatCodeDoesNotMatterForEncodedFiles) {
  const Bytes file = makePng(PNG_FORMAT_RGB, {1, 2, 3}, 1);
  // The bytes are a PNG under each of these codes, so decoding has to go by the content and not by
  // the code passed in.
  for (int format : {CCImage::kFormatJpeg, CCImage::kFormatTiff, CCImage::kFormatOther}) {
    CCImage image;
    EXPECT_TRUE(image.initWithFileData(file.data(), static_cast<long>(file.size()), format));
  }
}

TEST(CCImageDecodeTest, BadInputFailsWithALogLineAndLeavesTheImageEmpty) {
  const Bytes png = makePng(PNG_FORMAT_RGBA, Bytes(64 * 4, 90), 64);
  const Bytes truncatedPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  Bytes corruptPng = png;
  const std::string idat = "IDAT";
  const auto chunk = std::search(png.begin(), png.end(), idat.begin(), idat.end());
  // Must stop the test here: without a match, the index computed next would lie beyond the end of
  // the vector.
  ASSERT_NE(chunk, png.end());
  // The match points at the chunk's type, so 4 more bytes lead to the first byte of its data. The
  // chunk's stored CRC is left as it was and no longer matches either.
  corruptPng[static_cast<size_t>(chunk - png.begin()) + 4] ^= 0xFF;  // the compressed stream's header
  const Bytes junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  const Bytes pngSignatureOnly(png.begin(), png.begin() + 8);
  const Bytes jpegMarkerOnly = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
  Bytes jpeg;
  Bytes rgb(32 * 32 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 37);
  ASSERT_TRUE(encodeJpeg(rgb.data(), 32, 32, jpeg));
  // The decoder would complete a cut-off picture with grey.
  const Bytes truncatedJpeg(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));

  struct Case {
    const char* name;
    const void* data;
    long length;
  };
  const Case cases[] = {
      {"null data", nullptr, 100},
      {"zero length", png.data(), 0},
      {"negative length", png.data(), -5},
      {"truncated PNG", truncatedPng.data(), static_cast<long>(truncatedPng.size())},
      {"corrupt PNG", corruptPng.data(), static_cast<long>(corruptPng.size())},
      {"PNG signature only", pngSignatureOnly.data(), 8},
      {"JPEG marker only", jpegMarkerOnly.data(), 5},
      {"truncated JPEG", truncatedJpeg.data(), static_cast<long>(truncatedJpeg.size())},
      {"not an image", junk.data(), static_cast<long>(junk.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCImage image;
    // GoogleTest allows one stdout capture at a time, so each case must end its capture before the
    // next one begins.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.initWithFileData(c.data, c.length));
    const std::string log = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the very start, which makes this a "begins with"
    // test.
    EXPECT_EQ(log.rfind("GX: ", 0), 0u) << log;
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getWidth(), 0);
  }
}

/// Appends a PNG chunk: length, type, data, CRC.
void putChunk(Bytes& png, const char* type, const Bytes& data) {
  // PNG stores its integers with the highest byte first, so the shifts run 24, 16, 8, 0.
  auto put32 = [&png](uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      png.push_back(static_cast<unsigned char>(value >> shift));
    }
  };
  // The length counts the data alone, without the type or the CRC, whereas the CRC covers type and
  // data together. That is why both are joined in one buffer before it is computed.
  put32(static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  put32(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

/// An RGBA PNG whose header claims `side` x `side` pixels while its data
/// holds two rows.
Bytes pngClaiming(uint32_t side) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The last three bytes stay zero: standard compression, standard filtering and no interlacing. A
  // side of 16384 is 0x4000 and is written as 00 00 40 00.
  Bytes header(13, 0);
  for (int i = 0; i < 4; ++i) {  // width, then height
    header[i] = header[4 + i] = static_cast<unsigned char>(side >> (24 - 8 * i));
  }
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  putChunk(png, "IHDR", header);
  // Each row starts with a filter byte, here 0 for no filter, followed by 4 bytes a pixel. For a
  // side of 16384 that is 65537 bytes a row and 131074 in all.
  const Bytes rows(2 * (1 + static_cast<size_t>(side) * 4), 0);
  // Goes into compress as the room available and comes back as the bytes written, so the buffer
  // has to be cut to it before it becomes a chunk.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  Bytes compressed(size);
  EXPECT_EQ(compress(compressed.data(), &size, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
  compressed.resize(size);
  putChunk(png, "IDAT", compressed);
  putChunk(png, "IEND", {});
  return png;
}

/// A complete small JPEG whose frame header is changed to claim
/// `width` x `height` pixels.
Bytes jpegClaiming(uint16_t width, uint16_t height) {
  Bytes jpeg;
  const Bytes rgb(16 * 16 * 3, 120);
  EXPECT_TRUE(encodeJpeg(rgb.data(), 16, 16, jpeg));
  const Bytes frame = {0xFF, 0xC0};
  const auto found = std::search(jpeg.begin(), jpeg.end(), frame.begin(), frame.end());
  EXPECT_NE(found, jpeg.end());
  const size_t at = static_cast<size_t>(found - jpeg.begin());
  // After the marker (2 bytes) come the segment length (2) and the sample precision (1), so the
  // height starts at offset 5 and the width at 7. Both have the high byte first: 63752 is stored
  // as F9 08.
  const std::pair<size_t, uint16_t> fields[] = {{at + 5, height}, {at + 7, width}};
  for (const auto& [field, value] : fields) {
    jpeg[field] = static_cast<unsigned char>(value >> 8);
    jpeg[field + 1] = static_cast<unsigned char>(value);
  }
  return jpeg;
}

// Peak resident size of the process, which Linux reports in KiB. It never falls, so only the
// growth between two readings says anything about the code run between them.
long peakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(CCImageDecodeTest, AFileClaimingAHugePictureFailsWithoutTakingItsMemory) {
  // 16384 x 16384 RGBA pixels are 1 GiB: a decoder that clears or fills
  // the whole picture before finding the data missing takes all of it.
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"PNG ending after two rows", pngClaiming(16384)},
      {"JPEG ending after one block row", jpegClaiming(16384, 16384)},
      // 63752 x 10755 is 2.7 GB of RGBA: more pixels than a picture may
      // have, refused before any is taken (found by fuzzing).
      {"JPEG claiming 685 million pixels", jpegClaiming(63752, 10755)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read once the input files exist, so that building them does not count towards the decoder's
    // growth.
    const long before = peakMemoryKiB();
    CCImage image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.initWithFileData(c.file.data(), static_cast<long>(c.file.size())));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("GX: ", 0), 0u);
    EXPECT_EQ(image.getData(), nullptr);
    // The limit is 256 MiB, a quarter of what the full 16384 x 16384 picture would take.
    EXPECT_LT(peakMemoryKiB() - before, 256 * 1024);
  }
}

// A byte count of 0 stands for a refused size. Both limits apply together: 65535 x 4096 is
// 268431360 pixels, just under the 268435456 of 16384 x 16384, while one more row gives 268496895
// and is refused although each side is allowed.
TEST(CCImageDecodeTest, APictureHasAtMost65535PixelsASideAnd16384x16384InAll) {
  struct Case {
    uint32_t width;
    uint32_t height;
    size_t bytes;
  };
  const Case cases[] = {
      {1, 1, 4},
      {65535, 1, 65535u * 4},
      {1, 65535, 65535u * 4},
      {16384, 16384, size_t{1} << 30},
      {65535, 4096, size_t{65535} * 4096 * 4},
      {16385, 16384, 0},
      {65535, 4097, 0},
      {65536, 1, 0},
      {0, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RgbaPicture::byteCount(c.width, c.height), c.bytes) << c.width << " x " << c.height;
  }
}

// Raw data has no header, so width and height come from the caller and the length must cover width
// * height * 4. A 3 x 1 picture needs exactly 12 bytes; 1 x 2 needs 8, and the 4 left over are
// ignored.
TEST(CCImageDecodeTest, RawPixelsAreCopiedOnlyWhenEnoughAreGiven) {
  const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  struct Case {
    const char* name;
    const void* data;
    long length;
    int width;
    int height;
    bool ok;
  };
  const Case cases[] = {
      {"exact", pixels.data(), 12, 3, 1, true},
      {"more than needed", pixels.data(), 12, 1, 2, true},
      {"too short", pixels.data(), 11, 3, 1, false},
      {"null data", nullptr, 12, 3, 1, false},
      {"zero width", pixels.data(), 12, 0, 3, false},
      {"negative height", pixels.data(), 12, 3, -1, false},
      {"wider than 65535", pixels.data(), 12, 65536, 1, false},
      // 65535 x 65535 x 4 does not fit 32 bits: must not wrap to a small size.
      {"huge", pixels.data(), 12, 65535, 65535, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCImage image;
    testing::internal::CaptureStdout();
    const bool ok = image.initWithFileData(c.data, c.length, CCImage::kFormatRawData, c.width,
                                           c.height, 8);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) {
      EXPECT_EQ(log.rfind("GX: ", 0), 0u);
      // The checks below read the pixels, which a refused input does not provide.
      continue;
    }
    EXPECT_EQ(image.getWidth(), c.width);
    EXPECT_EQ(image.getHeight(), c.height);
    EXPECT_TRUE(image.hasAlpha());
    // Raw bytes are taken unchanged, so unlike a decoded PNG with alpha they are not marked as
    // premultiplied.
    EXPECT_FALSE(image.isPremultipliedAlpha());
    EXPECT_EQ(Bytes(image.getData(), image.getData() + image.getDataLen()),
              Bytes(pixels.begin(), pixels.begin() + c.width * c.height * 4));
  }
}

}  // namespace
}  // namespace gx
