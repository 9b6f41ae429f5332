/*
 * Checks textures from upload to drawn pixel, together with their sizes, filters and refusals. The
 * drawing tests build an image of known pixels, choose the default pixel format, create the
 * texture from the image and compare the texels read back with what that format can hold. The
 * default format is static state that an image upload reads, so it has to be set before
 * initWithImage, and the fixture puts it back after each test. The refusal tests expect a log
 * line, a GL name of 0 and an untouched reference count; an empty text is the one quiet refusal.
 */
#include "engine/rendering/CCTexture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuadDrawing.h"
#include "TextureDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTextureETC.h"
#include "engine/rendering/GLCalls.h"

namespace gx::test {
namespace {

const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kWhite = {255, 255, 255, 255};
const Rgba kClear = {0, 0, 0, 0};
// Opaque black, the background of the pixel frames here. Its alpha of 255 tells a pixel that was
// not drawn from a clear texel, which reads back with alpha 0.
const Rgba kGrey = {0, 0, 0, 255};

/// An image of width x height pixels cycling through red, green, blue,
/// white and clear, so that every row differs from the one below it.
CCImage* cyclingImage(int width, int height, std::vector<Rgba>& pixels) {
  // Pixel i takes colour i % 5. At width 3 the first row is red, green, blue and the second is
  // white, clear, red. Each colour is either fully opaque or zero in all channels, so it is the
  // same with or without premultiplied alpha.
  const Rgba cycle[] = {kRed, kGreen, kBlue, kWhite, kClear};
  pixels.clear();
  std::vector<unsigned char> bytes;
  for (int i = 0; i < width * height; ++i) {
    const Rgba& p = cycle[i % 5];
    pixels.push_back(p);
    bytes.insert(bytes.end(), p.begin(), p.end());
  }
  auto* image = new CCImage();
  EXPECT_TRUE(image->initWithRawPixels(bytes.data(), static_cast<long>(bytes.size()), width,
                                       height, 8));
  // The image carries the reference from new, and the caller releases it.
  return image;
}

/// What a texel of each format reads back as.
Rgba expectedTexel(CCTexture2DPixelFormat format, const Rgba& p) {
  // Luminance of the cycle's colours (Rec. 601 weights).
  const unsigned char l = p == kRed     ? 77
                          : p == kGreen ? 149
                          : p == kBlue  ? 29
                          : p == kWhite ? 255
                                        : 0;
  // A format without alpha reads back as opaque, and A8, which has no colour, reads back as black
  // with the pixel's alpha. The remaining formats may cut a channel down to as little as one bit,
  // but the cycle holds only 0 and 255, and both survive that.
  switch (format) {
    case kCCTexture2DPixelFormat_RGB888:
    case kCCTexture2DPixelFormat_RGB565:
      return {p[0], p[1], p[2], 255};
    case kCCTexture2DPixelFormat_A8:
      return {0, 0, 0, p[3]};
    case kCCTexture2DPixelFormat_I8:
      return {l, l, l, 255};
    case kCCTexture2DPixelFormat_AI88:
      return {l, l, l, p[3]};
    default:
      return p;
  }
}

class CCTexture2DTest : public GLTest {
 protected:
  // The default format outlives a test, so without this reset a later test would upload in
  // whatever format the last one chose.
  void TearDown() override {
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    GLTest::TearDown();
  }
};

TEST_F(CCTexture2DTest, EveryFormatDrawsItsPixelsAtAnyWidth) {
  const CCTexture2DPixelFormat formats[] = {
      kCCTexture2DPixelFormat_RGBA8888, kCCTexture2DPixelFormat_RGB888,
      kCCTexture2DPixelFormat_RGB565,   kCCTexture2DPixelFormat_A8,
      kCCTexture2DPixelFormat_I8,       kCCTexture2DPixelFormat_AI88,
      kCCTexture2DPixelFormat_RGBA4444, kCCTexture2DPixelFormat_RGB5A1,
  };
  // Narrow rows (1 to 3 pixels of 1 to 4 bytes) of a power-of-two-high
  // picture are where a wrong unpack alignment skews it and reads past the
  // pixels.
  for (CCTexture2DPixelFormat format : formats) {
    // A row of three RGB888 pixels takes 9 bytes. With an unpack alignment of 4, GL would look for
    // the second row at byte 12 instead of byte 9.
    for (int width : {1, 2, 3, 5, 8}) {
      SCOPED_TRACE("format " + std::to_string(format) + ", width " + std::to_string(width));
      std::vector<Rgba> pixels;
      CCImage* image = cyclingImage(width, 2, pixels);
      // Must come before initWithImage, which takes the format from here, as the getPixelFormat
      // check confirms.
      CCTexture2D::setDefaultAlphaPixelFormat(format);
      auto* texture = new CCTexture2D();
      ASSERT_TRUE(texture->initWithImage(image));
      EXPECT_EQ(texture->getPixelFormat(), format);
      // The size is that of the image, so widths such as 3 and 5 are not padded to a power of two.
      EXPECT_EQ(texture->getPixelsWide(), static_cast<unsigned>(width));
      EXPECT_EQ(texture->getPixelsHigh(), 2u);
      beginPixelFrame(kGrey);
      const std::vector<Rgba> drawn = drawnTexels(texture, width, 2);
      for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(colorNear(drawn[i], expectedTexel(format, pixels[i]))) << "pixel " << i;
      }
      texture->release();
      image->release();
    }
  }
}

TEST_F(CCTexture2DTest, SixteenBitFormatsKeepTheTopBitsOfEachChannel) {
  // red 255, green 128, blue 15, alpha 127 (and 128 for the one-bit alpha).
  struct Case {
    CCTexture2DPixelFormat format;
    unsigned char alpha;
    Rgba expected;
  };
  // Channels are cut, not rounded, and then spread over 0 to 255 again. In four bits 128 becomes 8
  // and reads 8 * 17 = 136, 127 becomes 7 and reads 119, and 15 becomes 0, where rounding would
  // give 1. In five bits 128 becomes 16 and reads 16 * 255 / 31 = 132, and 15 becomes 1 and reads
  // 8. Green in RGB565 has six bits: 32 * 255 / 63 = 130. A one-bit alpha is set from 128 upwards.
  const Case cases[] = {
      {kCCTexture2DPixelFormat_RGBA4444, 127, {255, 136, 0, 119}},
      {kCCTexture2DPixelFormat_RGB5A1, 128, {255, 132, 8, 255}},
      {kCCTexture2DPixelFormat_RGB5A1, 127, {255, 132, 8, 0}},
      {kCCTexture2DPixelFormat_RGB565, 127, {255, 130, 8, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // The colours are not scaled by alpha on the way: red is still expected as 255 at alpha 127.
    const unsigned char pixel[] = {255, 128, 15, c.alpha};
    CCImage image;
    ASSERT_TRUE(image.initWithRawPixels(pixel, 4, 1, 1, 8));
    CCTexture2D::setDefaultAlphaPixelFormat(c.format);
    auto* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    beginPixelFrame(kGrey);
    EXPECT_TRUE(colorNear(drawnTexels(texture, 1, 1)[0], c.expected));
    texture->release();
  }
}

TEST_F(CCTexture2DTest, CompressedFormatsCannotBeTheDefault) {
  // The value 10 lies just past the last format; bitsPerPixelForFormat answers -1 for it.
  for (auto format : {kCCTexture2DPixelFormat_PVRTC4, kCCTexture2DPixelFormat_PVRTC2,
                      static_cast<CCTexture2DPixelFormat>(10)}) {
    // Starts from a format other than the fixture's RGBA8888, so that a refused call can be told
    // from one that falls back to RGBA8888.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    testing::internal::CaptureStdout();
    CCTexture2D::setDefaultAlphaPixelFormat(format);
    // rfind with position 0 matches only at the start, so this asks for output that begins with
    // the log prefix.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("GX: ", 0), 0u);
    EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
  }
}

TEST_F(CCTexture2DTest, FailedInitLeavesTheTextureToItsCreator) {
  // The limit depends on the driver, so it is asked for and the oversized inputs are built from
  // it.
  GLint maxSize = 0;
  gl::getIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  ASSERT_GT(maxSize, 0);
  CCImage empty;
  CCImage tooWide;
  // One row is enough to pass the limit and keeps the buffer small: for a limit of 4096 it is 4 *
  // 4097 = 16388 bytes. The image accepts this size; it is the texture that must refuse it.
  std::vector<unsigned char> row(4 * static_cast<size_t>(maxSize + 1), 255);
  ASSERT_TRUE(tooWide.initWithRawPixels(row.data(), static_cast<long>(row.size()), maxSize + 1, 1,
                                        8));

  struct Case {
    const char* name;
    CCImage* image;
  };
  for (const Case& c : {Case{"null", nullptr}, Case{"empty", &empty}, Case{"too wide", &tooWide}}) {
    SCOPED_TRACE(c.name);
    auto* texture = new CCTexture2D();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(texture->initWithImage(c.image));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("GX: ", 0), 0u);
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(texture->retainCount(), 1u);  // still the creator's to release
    texture->release();
  }
  // Raw data beyond the GL limit, or of a compressed format, is refused.
  auto* texture = new CCTexture2D();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888,
                                     static_cast<unsigned>(maxSize) + 1, 4, CCSize(1, 1)));
  EXPECT_FALSE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 0, 4,
                                     CCSize(1, 1)));
  EXPECT_FALSE(texture->initWithData(row.data(), kCCTexture2DPixelFormat_PVRTC4, 4, 4,
                                     CCSize(4, 4)));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
  EXPECT_EQ(texture->getName(), 0u);
  texture->release();
}

TEST_F(CCTexture2DTest, EtcFilesAreRefusedAndLeaveTheTextureEmpty) {
  // The holder is tried on its own first, then through the texture that uses the same file name.
  // Both must end with no GL name and a size of 0.
  CCTextureETC holder;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(holder.initWithFile("map.pkm"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
  EXPECT_EQ(holder.getName(), 0u);
  EXPECT_EQ(holder.getWidth(), 0u);
  EXPECT_EQ(holder.getHeight(), 0u);

  auto* texture = new CCTexture2D();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(texture->initWithETCFile("map.pkm"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("map.pkm"), std::string::npos);
  EXPECT_EQ(texture->getName(), 0u);
  EXPECT_EQ(texture->getPixelsWide(), 0u);
  EXPECT_EQ(texture->retainCount(), 1u);
  texture->release();
}

TEST_F(CCTexture2DTest, SizesFormatsAndProgram) {
  auto* texture = new CCTexture2D();
  // The content covers 90 x 50 of the 100 x 60 pixels, so the largest coordinates are 90 / 100 =
  // 0.9 and 50 / 60.
  ASSERT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGB565, 100, 60,
                                    CCSize(90, 50)));
  EXPECT_NE(texture->getName(), 0u);
  EXPECT_FLOAT_EQ(texture->getMaxS(), 0.9f);
  EXPECT_FLOAT_EQ(texture->getMaxT(), 50.0f / 60.0f);
  EXPECT_EQ(texture->getContentSizeInPixels().width, 90);
  EXPECT_EQ(texture->getContentSize().height, 50);
  // The scale factor divides the size in points, 90 / 2 = 45 and 50 / 2 = 25, and leaves the size
  // in pixels alone. It belongs to the shared director, so it is set back to 1 below; the checks
  // in between are EXPECTs, which do not return early and skip that.
  CCDirector::sharedDirector()->setContentScaleFactor(2);
  EXPECT_EQ(texture->getContentSize().width, 45);
  EXPECT_EQ(texture->getContentSize().height, 25);
  EXPECT_EQ(texture->getContentSizeInPixels().width, 90);
  CCDirector::sharedDirector()->setContentScaleFactor(1);
  EXPECT_STREQ(texture->stringForFormat(), "RGB565");
  EXPECT_EQ(texture->bitsPerPixelForFormat(), 16);
  EXPECT_FALSE(texture->hasPremultipliedAlpha());
  EXPECT_EQ(texture->getShaderProgram(),
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
  texture->release();

  // Indexed by the numeric value of the format, so reordering the enum breaks this table. The last
  // entry is for a value that is no format.
  const int bits[] = {32, 24, 16, 8, 8, 16, 16, 16, 4, 2, -1};
  for (int format = 0; format <= 10; ++format) {
    EXPECT_EQ(CCTexture2D::bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(format)),
              bits[format]);
  }
}

TEST_F(CCTexture2DTest, MipmapsAndFilters) {
  std::vector<Rgba> pixels;
  // Both sides are powers of two, which OpenGL ES 2 requires for mipmaps and for GL_REPEAT.
  CCImage* image = cyclingImage(4, 4, pixels);
  auto* texture = new CCTexture2D();
  ASSERT_TRUE(texture->initWithImage(image));
  EXPECT_TRUE(texture->hasPremultipliedAlpha() == image->isPremultipliedAlpha());
  // Reads from whichever texture is bound, so it relies on the call before it having left this
  // texture bound.
  auto minFilter = [&] {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    return value;
  };
  texture->setAliasTexParameters();
  EXPECT_EQ(minFilter(), GL_NEAREST);
  texture->generateMipmap();
  EXPECT_TRUE(texture->hasMipmaps());
  // Smooth filtering now picks a minifying filter that uses the mipmaps, because the texture has
  // them.
  texture->setAntiAliasTexParameters();
  EXPECT_EQ(minFilter(), GL_LINEAR_MIPMAP_NEAREST);
  ccTexParams params = {GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT};
  // Explicit parameters are taken as given, even though the texture has mipmaps.
  texture->setTexParameters(&params);
  EXPECT_EQ(minFilter(), GL_NEAREST);
  texture->release();
  image->release();
}

TEST_F(CCTexture2DTest, TextTexturesAreFullColourWhiteInk) {
  // A default that has no alpha shows that text does not use it: the texture is RGBA8888 and the
  // default is the same afterwards.
  CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB565);
  auto* texture = new CCTexture2D();
  ASSERT_TRUE(texture->initWithString("II", "Arial", 40, CCSize(64, 64), kCCTextAlignmentCenter,
                                      kCCVerticalTextAlignmentCenter));
  EXPECT_EQ(CCTexture2D::defaultAlphaPixelFormat(), kCCTexture2DPixelFormat_RGB565);
  EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
  EXPECT_TRUE(texture->hasPremultipliedAlpha());
  EXPECT_EQ(texture->getPixelsWide(), 64u);
  EXPECT_EQ(texture->getPixelsHigh(), 64u);

  beginPixelFrame(kGrey);
  texture->drawAtPoint(CCPoint(0, 0));
  // Ink in the middle, nothing at the corners.
  int inked = 0;
  // Scans the middle 32 columns along row 32, which the upright strokes of the letters cross. Only
  // full white at full alpha counts, so the soft edges of the glyphs do not, and the low threshold
  // leaves room for different fonts.
  for (int x = 16; x < 48; ++x) {
    const Rgba p = readPixel(x, 32);
    if (p[3] == 255 && p[0] == 255) ++inked;
  }
  EXPECT_GT(inked, 3);
  // The frame starts opaque, so a clear corner shows that the texture's own zero alpha was written
  // there.
  EXPECT_TRUE(colorNear(readPixel(1, 1), kClear));
  EXPECT_TRUE(colorNear(readPixel(62, 62), kClear));
  texture->release();

  // Null text, unlike the empty text below, is an error and must be logged.
  auto* failed = new CCTexture2D();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(failed->initWithString(nullptr, "Arial", 20, CCSize(0, 0), kCCTextAlignmentLeft,
                                      kCCVerticalTextAlignmentTop));
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("GX: ", 0), 0u);
  EXPECT_EQ(failed->getName(), 0u);
  EXPECT_EQ(failed->retainCount(), 1u);  // still the creator's to release
  failed->release();

  // An empty text (an empty label, a button's title before it is set) makes
  // no texture and, as nothing is wrong, no log line.
  auto* empty = new CCTexture2D();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(empty->initWithString("", "Arial", 20, CCSize(0, 0), kCCTextAlignmentLeft,
                                     kCCVerticalTextAlignmentTop));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(empty->getName(), 0u);
  empty->release();
}

}  // namespace
}  // namespace gx::test
