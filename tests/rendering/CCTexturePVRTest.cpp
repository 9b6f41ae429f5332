/*
 * Builds PVR files in memory, writes them to a temporary folder, loads them with initWithPVRFile
 * and judges the result by drawing the texture and reading pixels back. Both header versions are
 * covered, as are mipmap chains, several pixel formats, the compressed containers and files that
 * must be refused. The fixture's load() hands over a texture holding one reference, which the test
 * releases. The byte helpers join levels in file order, largest first, so expected colours can be
 * traced from the data to the screen.
 */
#include "engine/rendering/CCTexturePVR.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PVRTestFile.h"
#include "QuadDrawing.h"
#include "TextureDrawing.h"
#include "engine/core/CCFileUtils.h"
#include "engine/rendering/CCTexture2D.h"
#include "support/CompressedFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

const Rgba kGrey = {0, 0, 0, 255};

// Built from iterators rather than a C string, so zero bytes inside the file are kept.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

/// `count` RGBA8888 texels of one colour.
Bytes texels(int count, Rgba colour) {
  Bytes out;
  // Four bytes a texel: 16 texels make the 64 bytes of a 4 x 4 level.
  for (int i = 0; i < count; ++i) out.insert(out.end(), colour.begin(), colour.end());
  return out;
}

// Works on its own copy of the left side, so a chain of + lays the levels end to end without
// changing any of them.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class CCTexturePVRTest : public GLTest {
 protected:
  void TearDown() override {
    CCFileUtils::purgeSharedFileUtils();
    GLTest::TearDown();
  }

  /// Loads a file into a texture; null (after releasing it) on failure.
  CCTexture2D* load(const std::string& name, const std::string& bytes) {
    const std::string path = m_folder.write(name, bytes);
    auto* texture = new CCTexture2D();
    // On success the reference from new passes to the caller, who must release it.
    if (texture->initWithPVRFile(path.c_str())) return texture;
    texture->release();
    return nullptr;
  }

  // Tests write to the same name repeatedly, so a load must read the file's present contents, not
  // those of an earlier load.
  TemporaryFolder m_folder;
};

TEST_F(CCTexturePVRTest, MipmapLevelsLoadAndDraw) {
  // 4 x 4 red, 2 x 2 green, 1 x 1 blue: drawn small, the smallest level shows.
  const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255};
  // 16 + 4 + 1 texels, 84 bytes in all, with no gaps between the levels.
  const Bytes data = texels(16, red) + texels(4, green) + texels(1, blue);
  for (const bool version3 : {false, true}) {
    SCOPED_TRACE(version3 ? "version 3" : "version 2");
    // The version 3 helper is told the number of levels, 3; the version 2 call passes only the
    // data.
    const Bytes file = version3 ? pvrVersion3(kV3Rgba, 0x08080808, 4, 4, 3, data, 20)
                                : pvrVersion2(0x12, 4, 4, data, 0xFF);
    CCTexture2D* texture = load("levels.pvr", text(file));
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 4u);
    EXPECT_EQ(texture->getPixelsHigh(), 4u);
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA8888);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
    // A texture from a file has a program to draw itself with.
    ASSERT_NE(texture->getShaderProgram(), nullptr);

    beginPixelFrame(kGrey);
    // 64 pixels for 4 texels is magnification, so the base level is sampled and the centre is red.
    texture->drawInRect(CCRect(0, 0, 64, 64));
    EXPECT_TRUE(colorNear(readPixel(32, 32), red));
    // 4 texels squeezed into 1 pixel is a reduction by 4. The level is log2(4) = 2, the blue 1 x 1
    // one.
    texture->drawInRect(CCRect(100, 100, 1, 1));
    EXPECT_TRUE(colorNear(readPixel(100, 100), blue));
    texture->release();
  }
}

TEST_F(CCTexturePVRTest, MipmapLevelsStoppingAbove1x1AreFilteredWithoutMipmaps) {
  // 4 x 4 red and 2 x 2 green, no 1 x 1 level: under a mipmap filter GL
  // would find the texture incomplete and sample black.
  const Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255};
  const Bytes data = texels(16, red) + texels(4, green);
  CCTexture2D* texture = load("short.pvr", text(pvrVersion3(kV3Rgba, 0x08080808, 4, 4, 2, data)));
  ASSERT_NE(texture, nullptr);
  // The texture still reports the levels it was given; only the filtering has to do without them.
  EXPECT_TRUE(texture->hasMipmaps());
  ccTexParams mipmapped = {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
  // The empty first call tests the filter chosen by the load itself. The others then set filters
  // on the same texture, and none may bring back mipmap filtering.
  const std::vector<std::function<void()>> filterCalls = {
      [] {},
      [&] { texture->setTexParameters(&mipmapped); },
      [&] { texture->setAntiAliasTexParameters(); },
      [&] { texture->setAliasTexParameters(); },
  };
  for (size_t i = 0; i < filterCalls.size(); ++i) {
    filterCalls[i]();
    beginPixelFrame(kGrey);
    texture->drawInRect(CCRect(100, 100, 1, 1));
    // Red is the base level. At this size a mipmap filter would have reached for a smaller level.
    EXPECT_TRUE(colorNear(readPixel(100, 100), red)) << "filter call " << i;
  }
  texture->release();
}

TEST_F(CCTexturePVRTest, FormatsAndContainers) {
  // 2 x 2 pictures whose first texel is what the probe expects.
  const Bytes rgb565 = {0x00, 0xF8, 0, 0, 0, 0, 0, 0};         // red word 0xF800
  // The low byte comes first. The word's nibbles, from the top, are 0, F, F, 0 for red, green,
  // blue and alpha, and F widens to 255, which gives {0, 255, 255, 0}.
  const Bytes rgba4444 = {0xF0, 0x0F, 0, 0, 0, 0, 0, 0};       // word 0x0FF0: green, blue
  // 0x80 is an alpha of 128; an alpha-only texture draws with zero in the colour channels.
  const Bytes a8 = {0x80, 0, 0, 0};
  const Bytes la88 = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  const Bytes rgba = texels(4, {10, 20, 30, 255});
  struct Case {
    const char* name;
    Bytes file;
    CCTexture2DPixelFormat format;
    Rgba expected;
  };
  const Case cases[] = {
      {"v2 RGB565", pvrVersion2(0x13, 2, 2, rgb565), kCCTexture2DPixelFormat_RGB565,
       {255, 0, 0, 255}},
      {"v3 RGBA4444", pvrVersion3(kV3Rgba, 0x04040404, 2, 2, 1, rgba4444),
       kCCTexture2DPixelFormat_RGBA4444, {0, 255, 255, 0}},
      {"v3 A8", pvrVersion3(kV3A, 8, 2, 2, 1, a8), kCCTexture2DPixelFormat_A8, {0, 0, 0, 128}},
      {"v2 AI88", pvrVersion2(0x17, 2, 2, la88, 0xFF), kCCTexture2DPixelFormat_AI88,
       {255, 255, 255, 255}},
      {"v2 RGBA8888", pvrVersion2(0x12, 2, 2, rgba), kCCTexture2DPixelFormat_RGBA8888,
       {10, 20, 30, 255}},
  };
  // Five formats in four containers give 20 loads. The upper-case name checks that the extension
  // is matched without regard to case.
  const std::string containers[] = {".pvr", ".pvr.ccz", ".pvr.gz", ".PVR.CCZ"};
  for (const Case& c : cases) {
    for (const std::string& extension : containers) {
      SCOPED_TRACE(std::string(c.name) + extension);
      std::string bytes = text(c.file);
      if (extension == ".pvr.ccz" || extension == ".PVR.CCZ") bytes = cczBytes(bytes);
      if (extension == ".pvr.gz") bytes = gzipBytes(bytes);
      CCTexture2D* texture = load(std::string("picture") + extension, bytes);
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->getPixelFormat(), c.format);
      EXPECT_FALSE(texture->hasMipmaps());
      beginPixelFrame(kGrey);
      // Only the first texel is compared; the rest of most pictures is zero filler.
      const Rgba drawn = drawnTexels(texture, 2, 2)[0];
      EXPECT_TRUE(colorNear(drawn, c.expected));
      texture->release();
    }
  }
}

TEST_F(CCTexturePVRTest, PremultipliedAlphaFollowsTheProcessSetting) {
  const std::string file = text(pvrVersion2(0x12, 1, 1, texels(1, {1, 2, 3, 4})));
  // The setting is static and outlives the test, which leaves it false. Both loads use the same
  // bytes, so the setting alone accounts for the different answers.
  CCTexture2D::setPVRImagesHavePremultipliedAlpha(true);
  CCTexture2D* texture = load("a.pvr", file);
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->hasPremultipliedAlpha());
  texture->release();
  CCTexture2D::setPVRImagesHavePremultipliedAlpha(false);
  texture = load("b.pvr", file);
  ASSERT_NE(texture, nullptr);
  EXPECT_FALSE(texture->hasPremultipliedAlpha());
  texture->release();
}

TEST_F(CCTexturePVRTest, AnEarlierGLErrorDoesNotFailAGoodFile) {
  glEnable(0xFFFF);  // leaves GL_INVALID_ENUM pending
  // GL keeps an error flag until glGetError reads it, so a loader that checks for errors after its
  // upload must not mistake this older one for its own.
  CCTexture2D* texture = load("good.pvr", text(pvrVersion2(0x12, 1, 1, texels(1, {1, 2, 3, 4}))));
  ASSERT_NE(texture, nullptr);
  texture->release();
}

TEST_F(CCTexturePVRTest, RejectedFilesFailWithALogLine) {
  struct Case {
    const char* name;
    // An empty name means that no file is written and the load is given a path that does not
    // exist.
    std::string file;
    std::string bytes;
  };
  // A 2 x 2 RGBA8888 level needs 16 bytes, so the 12 in "d.pvr" fall short. The 16 in "e.pvr" fill
  // the first of three declared levels and leave nothing for the next. "w.pvr" has all its 65536
  // bytes, one a texel, so its refusal has to come from GL.
  const Case cases[] = {
      {"missing file", "", ""},
      {"PVRTC without GPU support", "a.pvr", text(pvrVersion2(0x19, 8, 8, Bytes(96, 1)))},
      {"short file", "b.pvr", text(Bytes(40, 0))},
      {"no levels", "c.pvr", text(pvrVersion2(0x12, 2, 2, Bytes()))},
      {"short level", "d.pvr", text(pvrVersion2(0x12, 2, 2, Bytes(12, 1)))},
      {"levels past the data", "e.pvr",
       text(pvrVersion3(kV3Rgba, 0x08080808, 2, 2, 3, Bytes(16, 1)))},
      // GL refuses the level: wider than any texture may be.
      {"wider than GL allows", "w.pvr", text(pvrVersion2(0x1B, 65536, 1, Bytes(65536, 1)))},
      {"broken container", "f.pvr.ccz", "CCZ!garbage"},
      {"broken gzip", "g.pvr.gz", "\x1f\x8b garbage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        c.file.empty() ? m_folder / "missing.pvr" : m_folder.write(c.file, c.bytes);
    // Made directly instead of through load(), which releases a failed texture before it could be
    // inspected.
    auto* texture = new CCTexture2D();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(texture->initWithPVRFile(path.c_str()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
    // A failed load must leave no GL name behind, even when GL itself refused the level. The
    // object must also still be fit to release.
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
  }
}

}  // namespace
}  // namespace gx::test
