#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/CCImage.h"
#include "support/PngFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kWidth = 7;
constexpr int kHeight = 5;

/// A 7 x 5 picture with straight alpha: colours and alphas that differ in
/// every pixel, some opaque, one clear.
Bytes sourcePixels() {
  Bytes pixels;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    pixels.push_back(static_cast<unsigned char>(i * 7));
    pixels.push_back(static_cast<unsigned char>(255 - i * 5));
    pixels.push_back(static_cast<unsigned char>(i * 31));
    pixels.push_back(static_cast<unsigned char>(i % 3 == 0 ? 255 : i * 7));
  }
  return pixels;
}

/// Runs ImageMagick's `convert` (an encoder independent of ours) on the
/// source with the given options.
bool convert(const std::string& source, const std::string& options, const std::string& target) {
  const std::string command = "convert '" + source + "' " + options + " '" + target + "' 2>&1";
  return std::system(command.c_str()) == 0;
}

CCImage* decodeFile(const std::string& path) {
  const std::string bytes = test::TemporaryFolder::read(path);
  auto* image = new CCImage();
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
    bool alpha;
  } cases[] = {
      {"8-bit RGB, LZW", "-alpha off -type TrueColor", "-depth 8 -compress LZW", false},
      {"8-bit RGBA, Deflate", "-type TrueColorAlpha", "-depth 8 -compress Zip", true},
      {"8-bit grey, uncompressed", "-alpha off -colorspace Gray", "-depth 8 -compress None", false},
      {"8-bit grey and alpha, LZW", "-colorspace Gray -type GrayscaleAlpha", "-depth 8 -compress LZW", true},
      {"palette, LZW", "-alpha off -type Palette", "-depth 8 -compress LZW", false},
      {"16-bit RGB, Deflate", "-alpha off -type TrueColor", "-depth 16 -compress Zip", false},
      {"16-bit RGBA, LZW", "-type TrueColorAlpha", "-depth 16 -compress LZW", true},
      {"planes one after another", "-type TrueColorAlpha", "-depth 8 -interlace Plane", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tiffPath = folder / "picture.tif";
    const std::string pngPath = folder / "picture.png";
    ASSERT_TRUE(convert(source, std::string(c.picture) + " " + c.tiff, tiffPath));
    ASSERT_TRUE(convert(source, std::string(c.picture) + " -depth 8", pngPath));
    CCImage* tiff = decodeFile(tiffPath);
    CCImage* reference = decodeFile(pngPath);
    ASSERT_NE(tiff, nullptr);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(tiff->getWidth(), kWidth);
    ASSERT_EQ(tiff->getHeight(), kHeight);
    EXPECT_TRUE(tiff->hasAlpha());
    EXPECT_EQ(tiff->isPremultipliedAlpha(), c.alpha);
    const Bytes got(tiff->getData(), tiff->getData() + tiff->getDataLen());
    const Bytes want(reference->getData(), reference->getData() + reference->getDataLen());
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
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.initWithFileData(c.bytes.data(), static_cast<long>(c.bytes.size())));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("TIFF"), std::string::npos);
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getWidth(), 0);
  }
}

}  // namespace
}  // namespace gx
