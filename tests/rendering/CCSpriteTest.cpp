/*
 * Checks what a sprite works out for drawing: the texture coordinates and vertex colours of its
 * quad, its blend function, its offset and its dirty flag. The tests set a texture, frame, colour
 * or position and then read the quad and the getters back, without looking at drawn pixels.
 * Textures come either from the shared cache through sheet(), which sprites treat as
 * premultiplied, or from straightTexture(), which they do not. Refused requests are checked by
 * their log text or null result, and where a sprite exists, by its unchanged state.
 */
#include "engine/rendering/CCSprite.h"

#include <gtest/gtest.h>

#include <string>

#include "SpriteFixture.h"
#include "engine/core/CCArray.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCAnimationCache.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx::test {
namespace {

/// A texture of undefined pixels with straight (not premultiplied) alpha.
CCTexture2D* straightTexture(unsigned int wide, unsigned int high) {
  // Null data gives a texture without defined contents, which is enough for checks on coordinates,
  // colours and flags. It is autoreleased, so a caller must not release it.
  auto* texture = new CCTexture2D();
  EXPECT_TRUE(texture->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, wide, high,
                                    CCSize(static_cast<float>(wide), static_cast<float>(high))));
  texture->autorelease();
  return texture;
}

// Exact float comparison works because the expected values are fractions of 256, such as 32 / 256
// = 0.125, which a float holds without rounding.
bool sameTex(const ccTex2F& a, float u, float v) { return a.u == u && a.v == v; }

bool quadColoured(const ccV3F_C4B_T2F_Quad& quad, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  for (const ccV3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
    const ccColor4B c = corner->colors;
    if (c.r != r || c.g != g || c.b != b || c.a != a) return false;
  }
  return true;
}

/// Reads the colour-mode bands a sprite is constructed with.
struct BandProbe : CCSprite {
  bool bandsCleared() const {
    for (const ColorModeBand& band : m_colorModeBands) {
      for (int i = 0; i < 6; ++i) {
        if (band.locations[i] != -1 || band.parameters[i] != 0) return false;
      }
    }
    return m_colorMode == 0;
  }
};

class CCSpriteTest : public SpriteFixture {
 protected:
  // Asking the cache again for the same name gives the same texture, so tests can compare the
  // pointers.
  CCTexture2D* sheet() { return CCTextureCache::sharedTextureCache()->addImage("sheet.png"); }
};

TEST_F(CCSpriteTest, ARotatedRectReadsItsTurnedRegion) {
  auto* sprite = new CCSprite();
  // A rotated 32 x 64 rect lies on its side in the texture, 64 wide and 32 high, so u runs to 64 /
  // 256 = 0.25 and v to 32 / 256 = 0.125. Walking the sprite's bottom edge from bl to br therefore
  // changes v, and walking up changes u. The content size stays upright.
  ASSERT_TRUE(sprite->initWithTextureRectRotated(straightTexture(256, 256), CCRect(0, 0, 32, 64), true));
  const ccV3F_C4B_T2F_Quad& quad = sprite->getQuad();
  EXPECT_TRUE(sameTex(quad.bl.texCoords, 0, 0));
  EXPECT_TRUE(sameTex(quad.br.texCoords, 0, 0.125f));
  EXPECT_TRUE(sameTex(quad.tl.texCoords, 0.25f, 0));
  EXPECT_TRUE(sameTex(quad.tr.texCoords, 0.25f, 0.125f));
  EXPECT_TRUE(sprite->getContentSize().equals(CCSize(32, 64)));
  sprite->release();
}

TEST_F(CCSpriteTest, ColoursFollowTheTexturesAlpha) {
  CCSprite* sprite = CCSprite::createWithTexture(sheet());
  EXPECT_EQ(sprite->getBlendFunc().src, static_cast<uint32_t>(GL_ONE));
  sprite->setOpacity(128);
  sprite->setColor(ccc3(255, 128, 0));
  // With premultiplied alpha the corners hold the colour scaled by 128 / 255: 255 becomes 128 and
  // 128 becomes 64. getColor still answers the unscaled value.
  EXPECT_TRUE(quadColoured(sprite->getQuad(), 128, 64, 0, 128));
  EXPECT_EQ(sprite->getColor().g, 128);

  // Straight alpha: the colour is drawn as set, at once.
  sprite->setTexture(straightTexture(4, 4));
  EXPECT_EQ(sprite->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
  EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
  EXPECT_FALSE(sprite->isOpacityModifyRGB());
  EXPECT_TRUE(quadColoured(sprite->getQuad(), 255, 128, 0, 128));
  EXPECT_EQ(sprite->getColor().g, 128);

  // Going back scales again from the stored colour, not from the quad, so nothing is lost by
  // switching textures.
  sprite->setTexture(sheet());
  EXPECT_EQ(sprite->getBlendFunc().src, static_cast<uint32_t>(GL_ONE));
  EXPECT_TRUE(sprite->isOpacityModifyRGB());
  EXPECT_TRUE(quadColoured(sprite->getQuad(), 128, 64, 0, 128));
}

TEST_F(CCSpriteTest, MissingTexturesAndFramesGiveNoSprite) {
  EXPECT_EQ(CCSprite::create("missing.png"), nullptr);
  EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(CCSprite::createWithSpriteFrameName("nobody"), nullptr);

  testing::internal::CaptureStdout();
  auto* sprite = new CCSprite();
  EXPECT_FALSE(sprite->initWithSpriteFrameName("nobody"));
  // A null texture falls back to ppp.png. This check must run before the file is written below,
  // after which the same call succeeds.
  EXPECT_EQ(CCSprite::createWithTexture(nullptr), nullptr) << "no \"ppp.png\" to show";
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: CCSprite: no sprite frame named \"nobody\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"ppp.png\" cannot be loaded"), std::string::npos) << log;
  sprite->release();

  writeSheet("ppp.png");
  CCSprite* fallback = CCSprite::createWithTexture(nullptr);
  ASSERT_NE(fallback, nullptr);
  EXPECT_TRUE(fallback->getContentSize().equals(CCSize(kSheetSize, kSheetSize)));

  CCSprite* empty = CCSprite::create();
  EXPECT_TRUE(empty->getContentSize().equals(CCSize()));
  EXPECT_FALSE(empty->isFrameDisplayed(CCSpriteFrame::createWithTexture(sheet(), CCRect(0, 0, 1, 1))));
}

TEST_F(CCSpriteTest, FramesAreShownAndRecognised) {
  CCSprite* sprite = CCSprite::createWithTexture(sheet());
  // The 6 x 4 rect was trimmed from a 10 x 8 picture. The offset position is the offset plus half
  // the trimmed size: 1 + (10 - 6) / 2 = 3 and 1 + (8 - 4) / 2 = 3. Flipped in x, the offset
  // counts as -1, giving -1 + 2 = 1.
  CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(sheet(), CCRect(2, 2, 6, 4), false,
                                                          CCPoint(1, 1), CCSize(10, 8));
  EXPECT_FALSE(sprite->isFrameDisplayed(frame));
  sprite->setDisplayFrame(frame);
  EXPECT_TRUE(sprite->isFrameDisplayed(frame));
  EXPECT_TRUE(sprite->getOffsetPosition().equals(CCPoint(3, 3)));
  CCSpriteFrame* shown = sprite->displayFrame();
  EXPECT_TRUE(sprite->isFrameDisplayed(shown));
  EXPECT_TRUE(shown->getOriginalSizeInPixels().equals(CCSize(10, 8)));

  // Flipping turns the offset: the rect moves by twice the offset.
  sprite->setFlipX(true);
  EXPECT_TRUE(sprite->getOffsetPosition().equals(CCPoint(1, 3)));
}

TEST_F(CCSpriteTest, AnimationFramesByNameAndIndex) {
  // The argument list is variadic, so the closing nullptr is what ends it.
  CCArray* frames = CCArray::create(CCSpriteFrame::createWithTexture(sheet(), CCRect(0, 0, 2, 2)),
                                    CCSpriteFrame::createWithTexture(sheet(), CCRect(4, 0, 3, 3)),
                                    nullptr);
  CCAnimationCache::sharedAnimationCache()->addAnimation(
      CCAnimation::createWithSpriteFrames(frames, 0.1f), "walk");
  CCSprite* sprite = CCSprite::createWithTexture(sheet());
  sprite->setDisplayFrameWithAnimationName("walk", 1);
  EXPECT_TRUE(sprite->getTextureRect().equals(CCRect(4, 0, 3, 3)));

  testing::internal::CaptureStdout();
  // An unknown name, an index equal to the frame count and a negative index are each logged, and
  // the sprite keeps the frame it shows.
  sprite->setDisplayFrameWithAnimationName("run", 0);
  sprite->setDisplayFrameWithAnimationName("walk", 2);
  sprite->setDisplayFrameWithAnimationName("walk", -1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: CCSprite: no animation named \"run\""), std::string::npos) << log;
  EXPECT_NE(log.find("has no frame 2 (it has 2)"), std::string::npos) << log;
  EXPECT_NE(log.find("has no frame -1"), std::string::npos) << log;
  EXPECT_TRUE(sprite->getTextureRect().equals(CCRect(4, 0, 3, 3)));
}

TEST_F(CCSpriteTest, BatchedSpritesKeepTheAtlasTextureAndMarkThemselvesDirty) {
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 4);
  CCSprite* sprite = CCSprite::createWithTexture(sheet(), CCRect(0, 0, 4, 4));
  batch->addChild(sprite);
  // A batch draws its children with one texture, so a child's request for a different one is not
  // followed.
  sprite->setTexture(straightTexture(4, 4));
  EXPECT_EQ(sprite->getTexture(), sheet());

  batch->visit();
  EXPECT_FALSE(sprite->isDirty());
  sprite->setPosition(CCPoint(3, 4));
  EXPECT_TRUE(sprite->isDirty());
  // A hidden sprite keeps its place in the batch but has its corners collapsed to the origin, so
  // its quad covers no area.
  sprite->setVisible(false);
  batch->visit();
  const ccV3F_C4B_T2F_Quad& hidden = sprite->getQuad();
  for (const ccV3F_C4B_T2F* corner : {&hidden.tl, &hidden.bl, &hidden.tr, &hidden.br}) {
    EXPECT_EQ(corner->vertices.x, 0);
    EXPECT_EQ(corner->vertices.y, 0);
  }

  // Without an atlas index, an opacity change only marks the sprite.
  sprite->setAtlasIndex(CCSpriteIndexNotInitialized);
  // Clears what the earlier steps left, so that a set flag can come only from setOpacity.
  sprite->setDirty(false);
  sprite->setOpacity(10);
  EXPECT_TRUE(sprite->isDirty());
}

TEST_F(CCSpriteTest, EveryColourModeBandStartsCleared) {
  // No init call is made, so the values checked are those that construction alone leaves.
  auto* probe = new BandProbe();
  EXPECT_TRUE(probe->bandsCleared());
  probe->release();
}

}  // namespace
}  // namespace gx::test
