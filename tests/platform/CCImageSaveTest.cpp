/*
 * Saves pictures with CCImage::writeToFile and reads the files back, through the decoder or as
 * plain bytes, to check what was stored. Each test writes into its fixture's temporary folder, and
 * most start from one shared kind of picture whose pixels run through all 256 alpha levels.
 * Together they fix how alpha is stored or dropped, how the path selects PNG or JPEG, and that a
 * failed save leaves no file behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/CCImage.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, not an error. In decodeFile that becomes a
// zero length, which the decoder refuses.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

class CCImageSaveTest : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return m_folder / name; }

  /// A premultiplied picture: every colour byte at most its alpha, as a
  /// decoder makes them; 16 x 16 covering many alpha levels.
  static CCImage* premultipliedPicture() {
    // Pixel i has alpha i; at alpha 200, for example, the bytes are 150, 66, 200, 200.
    Bytes raw;
    for (int i = 0; i < 256; ++i) {
      const auto alpha = static_cast<unsigned char>(i);
      raw.insert(raw.end(), {static_cast<unsigned char>(alpha * 3 / 4),
                             static_cast<unsigned char>(alpha / 3), alpha, alpha});
    }
    // The caller owns the returned picture and must end with release(). The check below is an
    // EXPECT because GoogleTest's ASSERT macros work only in functions returning void.
    auto* image = new CCImage();
    EXPECT_TRUE(image->initWithRawPixels(raw.data(), static_cast<long>(raw.size()), 16, 16, 8));
    return image;
  }

  static Bytes pixelsOf(const CCImage& image) {
    return Bytes(image.getData(), image.getData() + image.getDataLen());
  }

  static bool decodeFile(const std::string& file, CCImage& image) {
    const Bytes bytes = readFile(file);
    return image.initWithFileData(bytes.data(), static_cast<long>(bytes.size()));
  }

  // GoogleTest builds a new fixture object for each test, so no test finds another's files here.
  test::TemporaryFolder m_folder;
};

// Decoding multiplies colours by alpha, so the bytes return unchanged only if saving divided by it
// first. Colour 150 at alpha 200 is stored as 191, and 191 * 200 / 255 rounds back to 150. Written
// undivided, it would come back as 118.
TEST_F(CCImageSaveTest, PngWithAlphaDecodesBackToTheSamePixels) {
  CCImage* image = premultipliedPicture();
  const std::string file = path("picture.png");
  ASSERT_TRUE(image->writeToFile(file.c_str()));
  CCImage again;
  ASSERT_TRUE(decodeFile(file, again));
  EXPECT_TRUE(again.isPremultipliedAlpha());
  EXPECT_EQ(pixelsOf(again), pixelsOf(*image));
  image->release();
}

// Passing true drops the alpha channel and stores the premultiplied colours as they stand, without
// dividing: 150, 66, 200, 200 comes back as 150, 66, 200, 255.
TEST_F(CCImageSaveTest, PngToRgbIsOpaqueAndKeepsTheColourBytes) {
  CCImage* image = premultipliedPicture();
  const std::string file = path("opaque.png");
  ASSERT_TRUE(image->writeToFile(file.c_str(), true));
  CCImage again;
  ASSERT_TRUE(decodeFile(file, again));
  EXPECT_FALSE(again.isPremultipliedAlpha());  // the file has no alpha channel
  const Bytes before = pixelsOf(*image);
  const Bytes after = pixelsOf(again);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); i += 4) {
    EXPECT_EQ(Bytes(after.begin() + i, after.begin() + i + 3),
              Bytes(before.begin() + i, before.begin() + i + 3));
    EXPECT_EQ(after[i + 3], 255);
  }
  image->release();
}

TEST_F(CCImageSaveTest, JpegDecodesBackWithinATolerance) {
  // Smooth colours: JPEG keeps them closely at the highest quality.
  Bytes raw;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      raw.insert(raw.end(), {static_cast<unsigned char>(x * 16), static_cast<unsigned char>(y * 16),
                             128, 255});
    }
  }
  CCImage image;
  ASSERT_TRUE(image.initWithRawPixels(raw.data(), static_cast<long>(raw.size()), 16, 16, 8));
  const std::string file = path("photo.jpg");
  ASSERT_TRUE(image.writeToFile(file.c_str()));
  CCImage again;
  ASSERT_TRUE(decodeFile(file, again));
  EXPECT_TRUE(again.hasAlpha());
  EXPECT_FALSE(again.isPremultipliedAlpha());
  ASSERT_EQ(again.getWidth(), 16);
  const Bytes after = pixelsOf(again);
  for (size_t i = 0; i < raw.size(); ++i) {
    // JPEG is lossy, so bytes may differ by up to 6. The alpha bytes go through the same check
    // against 255.
    EXPECT_NEAR(after[i], raw[i], 6) << "byte " << i;
  }
}

// A lower-case ".png" selects PNG even when more text follows it, as in "a.png.bak"; the other
// names here, "a.PNG" among them, become JPEG. The first bytes of the file are what tells the two
// apart.
TEST_F(CCImageSaveTest, FileKindFollowsTheCaseSensitivePath) {
  CCImage* image = premultipliedPicture();
  struct Case {
    const char* name;
    bool png;
  };
  const Case cases[] = {
      {"a.png", true},
      {"a.png.bak", true},
      {"a.PNG", false},
      {"a.jpg", false},
      {"noextension", false},
  };
  const Bytes pngSignature = {0x89, 'P', 'N', 'G'};
  const Bytes jpegSignature = {0xFF, 0xD8, 0xFF};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(c.name);
    ASSERT_TRUE(image->writeToFile(file.c_str()));
    const Bytes bytes = readFile(file);
    const Bytes& signature = c.png ? pngSignature : jpegSignature;
    // Guards the comparison below, which would otherwise read past the end of a shorter file.
    ASSERT_GE(bytes.size(), signature.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(signature.size())), signature);
  }
  image->release();
}

TEST_F(CCImageSaveTest, FailedWritesReportFalseAndLeaveNoFile) {
  CCImage* image = premultipliedPicture();
  // The subfolder does not exist, and saving is expected to fail rather than create it.
  const std::string missingFolder = path("missing/picture.png");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(image->writeToFile(missingFolder.c_str()));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
  EXPECT_FALSE(fileExists(missingFolder));

  // Never given any pixels. Its target folder does exist, so the missing picture is the reason
  // this save fails.
  CCImage empty;
  const std::string file = path("empty.png");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(empty.writeToFile(file.c_str()));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
  EXPECT_FALSE(fileExists(file));
  image->release();
}

}  // namespace
}  // namespace gx
