/*
 * Draws a CCAtlasNode of two items, one white and one green, and reads pixels back to check tint,
 * opacity, blending and the number of quads drawn. SetUp writes the tile image, and twoItems fills
 * the node's atlas with one quad for each item, placed side by side from the bottom left corner.
 * Most tests then change the node, clear the frame to blue, draw, and sample the middle of a quad
 * at (32, 32) or (96, 32). Blue shows wherever nothing was drawn, and its share in a blended pixel
 * shows how much of the background came through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AtlasQuads.h"
#include "QuadDrawing.h"
#include "TextureDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCNotificationCenter.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/rendering/CCAtlasNode.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "support/PngFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

const Rgba kBlue = {0, 0, 255, 255};

// Reads the grid a node computed from its texture.
class GridProbe : public CCAtlasNode {
 public:
  int itemsPerRow() const { return m_itemsPerRow; }
  int itemsPerColumn() const { return m_itemsPerColumn; }
};

bool operator==(const ccBlendFunc& a, const ccBlendFunc& b) { return a.src == b.src && a.dst == b.dst; }
bool operator==(const ccColor3B& a, const ccColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class CCAtlasNodeTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    CCDirector::sharedDirector();
    // Two 2 x 2 items side by side: white, then green; opaque, so the
    // decoded (premultiplied) texels equal the file's.
    std::vector<unsigned char> pixels;
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 4; ++column) {
        const bool white = column < 2;
        // Green is 255 in both items, so only red and blue tell white from green.
        pixels.insert(pixels.end(), {static_cast<unsigned char>(white ? 255 : 0), 255,
                                     static_cast<unsigned char>(white ? 255 : 0), 255});
      }
    }
    const std::vector<unsigned char> png = encodePng(PNG_FORMAT_RGBA, pixels, 4, 2);
    tile = folder.write("tiles.png", std::string(png.begin(), png.end()));
  }
  void TearDown() override {
    // The director, caches and other singletons go before the base class tears down the GL side,
    // so that nothing cached by one test reaches the next.
    CCDirector::sharedDirector()->release();
    CCTextureCache::purgeSharedTextureCache();
    CCFileUtils::purgeSharedFileUtils();
    CCNotificationCenter::purgeNotificationCenter();
    GLTest::TearDown();
  }

  // A node of the two items with quad 0 (white) over (0, 0, 64, 64) and
  // quad 1 (green) over (64, 0, 128, 64).
  CCAtlasNode* twoItems() {
    CCAtlasNode* node = CCAtlasNode::create(tile.c_str(), 2, 2, 2);
    EXPECT_NE(node, nullptr);
    // The image is 4 texels wide, so u from 0 to 0.5 covers the two white columns and 0.5 to 1 the
    // two green ones.
    const ccV3F_C4B_T2F_Quad white = rectQuad(0, 0, 64, 64, 0, 0.5f);
    const ccV3F_C4B_T2F_Quad green = rectQuad(64, 0, 128, 64, 0.5f, 1);
    node->getTextureAtlas()->updateQuad(&white, 0);
    node->getTextureAtlas()->updateQuad(&green, 1);
    // Nearest sampling keeps white and green from mixing where the items meet at u = 0.5, which
    // the exact pixel comparisons rely on.
    node->getTexture()->setAliasTexParameters();
    return node;
  }

  // A texture whose alpha is not premultiplied.
  static CCTexture2D* straightTexture() {
    // One opaque white texel. The texture is returned with the reference from new, so the caller
    // has to release it.
    const unsigned char texels[4] = {255, 255, 255, 255};
    auto* texture = new CCTexture2D();
    EXPECT_TRUE(texture->initWithData(texels, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1)));
    return texture;
  }

  TemporaryFolder folder;
  std::string tile;
};

TEST_F(CCAtlasNodeTest, InitialisationNeedsWholeItemsOfTheTexture) {
  struct Case {
    const char* name;
    std::string file;
    unsigned int itemWidth, itemHeight;
    bool made;
    int perRow, perColumn;
  };
  // The grid counts only whole items of the 4 x 2 image: 3 x 1 items give 4 / 3 = 1 a row and 2 /
  // 1 = 2 a column. An item of size 0 or larger than the image leaves no whole item, and
  // initialisation fails.
  const std::vector<Case> cases = {
      {"two items of 2 x 2", tile, 2, 2, true, 2, 1},
      {"one item of 3 x 1", tile, 3, 1, true, 1, 2},
      {"item width 0", tile, 0, 2, false, 0, 0},
      {"item height 0", tile, 2, 0, false, 0, 0},
      {"an item wider than the texture", tile, 5, 2, false, 0, 0},
      {"an item taller than the texture", tile, 2, 3, false, 0, 0},
      {"a missing file", folder / "missing.png", 2, 2, false, 0, 0},
  };
  for (const Case& c : cases) {
    auto* node = new GridProbe();
    EXPECT_EQ(node->initWithTileFile(c.file.c_str(), c.itemWidth, c.itemHeight, 2), c.made) << c.name;
    if (c.made) {
      EXPECT_EQ(node->itemsPerRow(), c.perRow) << c.name;
      EXPECT_EQ(node->itemsPerColumn(), c.perColumn) << c.name;
      // Both the capacity and the number of quads to draw start at the count passed in, here 2,
      // whatever the grid holds.
      EXPECT_EQ(node->getQuadsToDraw(), 2u) << c.name;
      EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 2u) << c.name;
    }
    // The reference from new is still held when initialisation fails, so the node is released in
    // either case.
    node->release();
  }
  EXPECT_EQ(CCAtlasNode::create(tile.c_str(), 0, 2, 2), nullptr);
}

TEST_F(CCAtlasNodeTest, DrawsItsQuadsTintedByColourAndOpacity) {
  // The white item over blue. With a premultiplied texture the blend is
  // (ONE, ONE_MINUS_SRC_ALPHA): out = colour x opacity-scaling + blue x
  // (1 - opacity), each channel rounded once, so within 1.
  struct Case {
    const char* name;
    bool opacityModifyRGB;
    ccColor3B color;
    unsigned char opacity;
    ccColor3B drawn;
    Rgba expected;
  };
  // At opacity 128, scaling turns 255 into 128 and 100 into 100 x 128 / 255 = 50, while blue keeps
  // 255 - 128 = 127. Without scaling the colour stays 255, 100 and only the background fades.
  const std::vector<Case> cases = {
      {"white", true, {255, 255, 255}, 255, {255, 255, 255}, {255, 255, 255, 255}},
      {"tinted", true, {255, 100, 0}, 255, {255, 100, 0}, {255, 100, 0, 255}},
      {"tinted and half faded, scaled", true, {255, 100, 0}, 128, {128, 50, 0}, {128, 50, 127, 255}},
      {"tinted and half faded, not scaled", false, {255, 100, 0}, 128, {255, 100, 0}, {255, 100, 127, 255}},
  };
  for (const Case& c : cases) {
    CCAtlasNode* node = twoItems();
    node->setOpacityModifyRGB(c.opacityModifyRGB);
    node->setColor(c.color);
    node->setOpacity(c.opacity);
    // The getter returns the colour as it was set, even while the drawn colour is scaled by the
    // opacity.
    EXPECT_TRUE(node->getColor() == c.color) << c.name;
    beginPixelFrame(kBlue);
    node->draw();
    EXPECT_TRUE(colorNear(readPixel(32, 32), c.expected, 1)) << c.name;
    // The green texels have no red or blue, so of the tint only its green part shows, and the blue
    // seen is what the background contributes.
    EXPECT_TRUE(colorNear(readPixel(96, 32), Rgba{0, c.drawn.g, static_cast<uint8_t>(255 - c.opacity), 255}, 1)) << c.name << ", green item";
    // Both quads end at x = 128, so this pixel must keep the clear colour exactly.
    EXPECT_TRUE(colorNear(readPixel(160, 32), kBlue, 0)) << c.name;
  }
}

TEST_F(CCAtlasNodeTest, SwitchingOpacityModifyRGBKeepsTheColourSeen) {
  CCAtlasNode* node = twoItems();
  node->setColor({255, 100, 0});
  node->setOpacity(128);
  // Turning the scaling off and on again must not lose the colour that was set. Had the scaling
  // not returned, the pixel below would read 255, 100, 127 instead of 128, 50, 127.
  node->setOpacityModifyRGB(false);
  EXPECT_TRUE(node->getColor() == (ccColor3B{255, 100, 0}));
  node->setOpacityModifyRGB(true);
  EXPECT_TRUE(node->getColor() == (ccColor3B{255, 100, 0}));
  beginPixelFrame(kBlue);
  node->draw();
  EXPECT_TRUE(colorNear(readPixel(32, 32), {128, 50, 127, 255}, 1)) << "rescaled by the opacity";
}

TEST_F(CCAtlasNodeTest, DrawsOnlyQuadsInUseInOneDrawCall) {
  CCAtlasNode* node = twoItems();
  // The counter keeps running across draws, so the checks compare it with its value at this point.
  const unsigned int drawCalls = ccDrawCallCount;
  node->setQuadsToDraw(0);
  beginPixelFrame(kBlue);
  node->draw();
  EXPECT_EQ(ccDrawCallCount, drawCalls) << "no quad, no draw call";

  node->setQuadsToDraw(1000);
  EXPECT_EQ(node->getQuadsToDraw(), 2u) << "clamped to the quads in use";
  resetGLCallCounts();
  // Drawn over the blue frame cleared above. The green pixel shows that the second quad was
  // included in the single call.
  node->draw();
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 1u);
  EXPECT_EQ(ccDrawCallCount, drawCalls + 1);
  EXPECT_TRUE(colorNear(readPixel(96, 32), {0, 255, 0, 255}, 0));

  // The count takes quads from the front of the atlas, so quad 1 is left out and its place stays
  // blue.
  node->setQuadsToDraw(1);
  beginPixelFrame(kBlue);
  node->draw();
  EXPECT_TRUE(colorNear(readPixel(32, 32), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(colorNear(readPixel(96, 32), kBlue, 0));

  // Quads emptied behind the node's back are not drawn either.
  node->setQuadsToDraw(2);
  // The node still asks for 2 quads while the atlas holds none, so the draw has to go by what the
  // atlas contains.
  node->getTextureAtlas()->removeAllQuads();
  resetGLCallCounts();
  node->draw();
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 0u);
}

TEST_F(CCAtlasNodeTest, TheBlendFunctionFollowsTheTexturesAlphaBothWays) {
  const ccBlendFunc premultiplied = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  const ccBlendFunc straight = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  CCAtlasNode* node = twoItems();
  CCTexture2D* pictures = node->getTexture();
  ASSERT_TRUE(pictures->hasPremultipliedAlpha());
  EXPECT_TRUE(node->getBlendFunc() == premultiplied);
  EXPECT_TRUE(node->isOpacityModifyRGB());

  CCTexture2D* plain = straightTexture();
  node->setColor({255, 100, 0});
  node->setOpacity(128);
  // Setting the texture alone switches both the blend function and the opacity rule; the test
  // calls neither setter.
  node->setTexture(plain);
  EXPECT_TRUE(node->getBlendFunc() == straight);
  EXPECT_FALSE(node->isOpacityModifyRGB());
  EXPECT_TRUE(node->getColor() == (ccColor3B{255, 100, 0})) << "the drawn colour is no longer scaled";

  node->setTexture(pictures);
  EXPECT_TRUE(node->getBlendFunc() == premultiplied) << "back to premultiplied blending";
  EXPECT_TRUE(node->isOpacityModifyRGB());
  beginPixelFrame(kBlue);
  node->draw();
  // The stored colour must be scaled by the opacity again on the way back, which gives the same
  // 128, 50, 127 as a node that never changed texture.
  EXPECT_TRUE(colorNear(readPixel(32, 32), {128, 50, 127, 255}, 1));

  // A blend function set explicitly stays; the opacity rule still follows.
  const ccBlendFunc additive = {GL_ONE, GL_ONE};
  node->setBlendFunc(additive);
  node->setTexture(plain);
  EXPECT_TRUE(node->getBlendFunc() == additive);
  EXPECT_FALSE(node->isOpacityModifyRGB());
  plain->release();
}

}  // namespace
}  // namespace gx::test
