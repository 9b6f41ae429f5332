#include "engine/rendering/CCSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "PVRTestFile.h"
#include "PlistText.h"
#include "QuadDrawing.h"
#include "SpriteFixture.h"
#include "SpritePixels.h"
#include "TextureDrawing.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx::test {
namespace {

const Rgba kBackground = {0, 0, 0, 255};
// Each point of a sprite covers kScale x kScale pixels; its lower-left
// corner sits at (kOrigin, kOrigin).
constexpr int kScale = 4;
constexpr int kOrigin = 8;

struct Texel {
  int x, y;  // y from the top of the sheet
};

struct DrawCase {
  const char* name;
  std::function<CCSprite*()> make;
  /// The sheet texel shown at point (i, j) of the content (j from the
  /// bottom), or none where the content shows nothing.
  std::function<std::optional<Texel>(int i, int j)> texel;
  ccColor3B color = {255, 255, 255};
  uint8_t opacity = 255;
};

/// A frame in pixels of the sheet, cached under "frame".
CCSprite* frameSprite(const CCRect& rect, bool rotated, const CCPoint& offset,
                      const CCSize& originalSize) {
  CCTexture2D* sheet = CCTextureCache::sharedTextureCache()->addImage("sheet.png");
  return CCSprite::createWithSpriteFrame(
      CCSpriteFrame::createWithTexture(sheet, rect, rotated, offset, originalSize));
}

class CCSpriteDrawTest : public SpriteFixture {};

TEST_F(CCSpriteDrawTest, PixelsOfFilesRectsFramesFlipsTintsAndFades) {
  // The rect (4, 6, 10, 8) of the sheet, drawn upright.
  auto rectTexel = [](int i, int j) { return std::optional<Texel>({4 + i, 6 + 7 - j}); };
  const DrawCase cases[] = {
      {"the whole file", [] { return CCSprite::create("sheet.png"); },
       [](int i, int j) { return std::optional<Texel>({i, kSheetSize - 1 - j}); }},
      {"a rect of the file", [] { return CCSprite::create("sheet.png", CCRect(4, 6, 10, 8)); },
       rectTexel},
      {"a rect of a texture",
       [] {
         return CCSprite::createWithTexture(
             CCTextureCache::sharedTextureCache()->addImage("sheet.png"), CCRect(4, 6, 10, 8));
       },
       rectTexel},
      // Stored turned clockwise: the 10 x 8 image occupies 8 x 10 texels at (4, 6).
      {"a rotated frame", [] { return frameSprite(CCRect(4, 6, 10, 8), true, CCPoint(), CCSize(10, 8)); },
       [](int i, int j) { return std::optional<Texel>({4 + j, 6 + i}); }},
      // Trimmed: the 6 x 4 rect lies in a 12 x 10 image, its centre 2 right
      // and 1 down of the image's centre: lower-left corner at (5, 2).
      {"a trimmed frame",
       [] { return frameSprite(CCRect(4, 6, 6, 4), false, CCPoint(2, -1), CCSize(12, 10)); },
       [](int i, int j) -> std::optional<Texel> {
         if (i < 5 || i >= 11 || j < 2 || j >= 6) return std::nullopt;
         return Texel{4 + i - 5, 6 + 3 - (j - 2)};
       }},
      // Flipped, the offset turns too: lower-left corner at (1, 4).
      {"a trimmed frame flipped in x and y",
       [] {
         CCSprite* s = frameSprite(CCRect(4, 6, 6, 4), false, CCPoint(2, -1), CCSize(12, 10));
         s->setFlipX(true);
         s->setFlipY(true);
         return s;
       },
       [](int i, int j) -> std::optional<Texel> {
         if (i < 1 || i >= 7 || j < 4 || j >= 8) return std::nullopt;
         return Texel{4 + 5 - (i - 1), 6 + (j - 4)};
       }},
      {"a rotated frame flipped in x",
       [] {
         CCSprite* s = frameSprite(CCRect(4, 6, 10, 8), true, CCPoint(), CCSize(10, 8));
         s->setFlipX(true);
         return s;
       },
       [](int i, int j) { return std::optional<Texel>({4 + j, 6 + 9 - i}); }},
      {"tinted", [] {
         CCSprite* s = CCSprite::create("sheet.png", CCRect(4, 6, 10, 8));
         s->setColor(ccc3(255, 128, 0));
         return s;
       },
       rectTexel, {255, 128, 0}},
      {"faded", [] {
         CCSprite* s = CCSprite::create("sheet.png", CCRect(4, 6, 10, 8));
         s->setOpacity(128);
         return s;
       },
       rectTexel, {255, 255, 255}, 128},
  };
  ASSERT_TRUE(CCTextureCache::sharedTextureCache()->addImage("sheet.png")->hasPremultipliedAlpha());
  CCTextureCache::sharedTextureCache()->addImage("sheet.png")->setAliasTexParameters();
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCSprite* sprite = c.make();
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(CCPoint(0, 0));
    sprite->setPosition(CCPoint(kOrigin, kOrigin));
    sprite->setScale(kScale);
    beginPixelFrame(kBackground);
    sprite->visit();
    const std::vector<Rgba> frame = readFrame();
    const CCSize size = sprite->getContentSize();
    int wrong = 0;
    for (int j = 0; j < static_cast<int>(size.height); ++j) {
      for (int i = 0; i < static_cast<int>(size.width); ++i) {
        const Rgba& drawn = pixelAt(frame, kOrigin + kScale * i + kScale / 2,
                                    kOrigin + kScale * j + kScale / 2);
        Rgba expected = kBackground;
        if (const std::optional<Texel> t = c.texel(i, j)) {
          // Premultiplied texels times the vertex colour (premultiplied by
          // the opacity), blended (ONE, ONE_MINUS_SRC_ALPHA) over opaque
          // black: each channel is texel x colour x opacity / 255^2.
          const Rgba texel = sheetTexel(t->x, t->y);
          const uint8_t colour[3] = {c.color.r, c.color.g, c.color.b};
          for (int k = 0; k < 3; ++k) {
            const int premultiplied = c.opacity * colour[k] / 255;
            expected[k] = static_cast<uint8_t>(std::lround(texel[k] * premultiplied / 255.0));
          }
        }
        // One step of 8-bit rounding in the product.
        const testing::AssertionResult near = colorNear(drawn, expected, 1);
        if (!near && ++wrong <= 3) {
          ADD_FAILURE() << "point (" << i << ", " << j << "): " << near.message();
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(CCSpriteDrawTest, ASpriteOfAPVRWhoseMipmapsStopAbove1x1Draws) {
  // 4 x 4 red and 2 x 2 green levels, no 1 x 1 level.
  Bytes data;
  for (int i = 0; i < 16; ++i) data.insert(data.end(), {255, 0, 0, 255});
  for (int i = 0; i < 4; ++i) data.insert(data.end(), {0, 255, 0, 255});
  const Bytes file = pvrVersion3(kV3Rgba, 0x08080808, 4, 4, 2, data);
  write("short.pvr", std::string(file.begin(), file.end()));
  testing::internal::CaptureStdout();
  CCSprite* sprite = CCSprite::create("short.pvr");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(sprite, nullptr);
  sprite->getTexture()->setAntiAliasTexParameters();  // asks for a mipmap filter
  // Drawn at half its size, so the minification filter applies.
  sprite->setPosition(CCPoint(100, 100));
  sprite->setScale(0.5f);
  beginPixelFrame(kBackground);
  sprite->visit();
  EXPECT_TRUE(colorNear(readPixel(100, 100), {255, 0, 0, 255}));
}

}  // namespace
}  // namespace gx::test
