/*
 * Checks how a nine-piece sprite cuts an image into corners, edges and a centre and stretches them
 * to a given size. Test pictures are written as files or sheets and loaded through the shared
 * texture and frame caches; a sprite made from them is sized and drawn, and its visible pixels are
 * compared with what the picture predicts for that size. Other tests read the pieces by tag from
 * the batch node. Pieces are placed during a visit, so their scale and position must be read after
 * one.
 */
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "NineSlicePicture.h"
#include "ParticleDrawing.h"
#include "PlistText.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/extensions/controls/CCScale9Sprite.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteBatchNode.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "support/ShapedWindow.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

using extension::CCScale9Sprite;

// Piece tags inside the batch node.
enum { kCentre = 0, kTop, kLeft, kRight, kBottom, kTopRight, kTopLeft, kBottomRight, kBottomLeft };

// The last four numbers are the centre region, in the order of a cap-inset rectangle. kThirds is
// cut into equal thirds, so it fits the default grid without insets, whereas kCapped and kWide
// need theirs given: in kCapped a 20 x 20 centre lies inside 40 x 40.
const NineSlicePicture kThirds = {30, 30, 10, 10, 10, 10};
const NineSlicePicture kCapped = {40, 40, 10, 10, 20, 20};
const NineSlicePicture kWide = {40, 30, 10, 10, 20, 10};

class Scale9SpriteTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    useView(256, 256);
  }
  void TearDown() override {
    // The frame cache is shared by the whole process; without the purge, frames registered by name
    // would still be found by the next test.
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    LabelTest::TearDown();
  }

  // The picture as a file of the folder, sampled nearest so that stretched
  // bands keep exact colours.
  std::string pictureFile(const NineSlicePicture& picture, const std::string& name) {
    write(name, picture.png());
    // Loading the image here puts it in the texture cache under its name. A sprite created later
    // from that name gets this same texture, already set to nearest sampling.
    CCTextureCache::sharedTextureCache()->addImage(name.c_str())->setAliasTexParameters();
    return name;
  }

  // Draws the sprite with its lower-left corner at (x, y) and compares every
  // pixel of it inside the frame with the picture's expectation.
  static testing::AssertionResult drawsPicture(CCScale9Sprite* sprite, const NineSlicePicture& picture,
                                               int x, int y) {
    sprite->setAnchorPoint(CCPoint(0, 0));
    sprite->setPosition(CCPoint(static_cast<float>(x), static_cast<float>(y)));
    const std::vector<Rgba> frame = drawFrame(sprite);
    const int width = static_cast<int>(sprite->getContentSize().width);
    const int height = static_cast<int>(sprite->getContentSize().height);
    for (int ny = 0; ny < height; ++ny) {
      for (int nx = 0; nx < width; ++nx) {
        const int sx = x + nx;
        const int sy = y + ny;
        // Parts off the frame are skipped, not failed, so a node may be larger than the window. A
        // node 300 wide is checked in columns 0 to 247 at x 8 and in columns 52 to 299 at x -52,
        // so the two cases together cover both ends.
        if (sx < 0 || sx >= 256 || sy < 0 || sy >= 256) continue;
        const Rgba want = picture.drawn(nx, ny, width, height);
        const Rgba got = frame[static_cast<size_t>(sy) * 256 + static_cast<size_t>(sx)];
        if (got != want) {
          return testing::AssertionFailure()
                 << "node pixel (" << nx << ", " << ny << ") of " << width << " x " << height << ": "
                 << colorNear(got, want, 0).message();
        }
      }
    }
    // Nothing outside the node.
    if (x > 0 && frame[static_cast<size_t>(y) * 256 + static_cast<size_t>(x - 1)] != kBlack) {
      return testing::AssertionFailure() << "drawn left of the node";
    }
    return testing::AssertionSuccess();
  }

  // Needs a sprite that has an image, since the batch node is null otherwise. Tests look a piece
  // up again after each change to the grid and keep no pointer to it.
  static CCSprite* piece(CCScale9Sprite* sprite, int tag) {
    return static_cast<CCSprite*>(sprite->getBatchNode()->getChildByTag(tag));
  }
};

TEST_F(Scale9SpriteTest, CornersStayEdgesAndCentreStretch) {
  const std::string thirds = pictureFile(kThirds, "thirds.png");
  const std::string capped = pictureFile(kCapped, "capped.png");
  const CCRect caps(10, 10, 20, 20);
  struct Case {
    const NineSlicePicture* picture;
    const std::string* file;
    bool withCaps;
    float width, height;
    int x;
  } cases[] = {
      {&kThirds, &thirds, false, 30, 30, 20},  {&kThirds, &thirds, false, 100, 50, 20},
      {&kThirds, &thirds, false, 300, 40, 8},  {&kThirds, &thirds, false, 300, 40, -52},
      {&kCapped, &capped, true, 40, 40, 20},   {&kCapped, &capped, true, 100, 50, 20},
      {&kCapped, &capped, true, 300, 40, 8},   {&kCapped, &capped, true, 300, 40, -52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.file + " at " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                 " from x " + std::to_string(c.x));
    CCScale9Sprite* sprite = c.withCaps ? CCScale9Sprite::create(caps, c.file->c_str())
                                        : CCScale9Sprite::create(c.file->c_str());
    ASSERT_TRUE(sprite);
    // Edges keep their thickness and the centre takes the rest: at 300 wide, 300 - 10 - 10 leaves
    // 280, which is 14 times the centre of kCapped and 28 times that of kThirds.
    sprite->setPreferredSize(CCSize(c.width, c.height));
    EXPECT_TRUE(drawsPicture(sprite, *c.picture, c.x, 30));
  }
}

TEST_F(Scale9SpriteTest, RotatedFrameDrawsTheUprightPicture) {
  // The sheet holds the picture turned, at (8, 4), where the entry's rectangle points. That
  // rectangle gives the upright size, 40 x 30, although the turned picture takes up 30 x 40 in the
  // sheet.
  write("sheet.png", kWide.png(true, 64, 8, 4));
  write("upright.png", kWide.png());
  auto frameEntry = [](const char* rect, bool rotated) {
    return dict({{"frame", str(rect)}, {"offset", str("{0,0}")}, {"sourceSize", str("{40,30}")},
                 {"rotated", boolean(rotated)}});
  };
  write("sheet.plist", plist(dict({{"frames", dict({{"turned", frameEntry("{{8,4},{40,30}}", true)}})},
                                   {"metadata", dict({{"format", integer(2)}})}})));
  write("upright.plist", plist(dict({{"frames", dict({{"plain", frameEntry("{{0,0},{40,30}}", false)}})},
                                     {"metadata", dict({{"format", integer(2)}})}})));
  CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
  cache->addSpriteFramesWithFile("sheet.plist", "sheet.png");
  cache->addSpriteFramesWithFile("upright.plist", "upright.png");
  ASSERT_TRUE(cache->spriteFrameByName("turned"));
  ASSERT_TRUE(cache->spriteFrameByName("turned")->isRotated());
  cache->spriteFrameByName("turned")->getTexture()->setAliasTexParameters();
  cache->spriteFrameByName("plain")->getTexture()->setAliasTexParameters();

  const CCRect caps(10, 10, 20, 10);
  for (const char* name : {"turned", "plain"}) {
    SCOPED_TRACE(name);
    CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrameName(name, caps);
    ASSERT_TRUE(sprite);
    sprite->setPreferredSize(CCSize(100, 50));
    EXPECT_TRUE(drawsPicture(sprite, kWide, 20, 20));
    // The insets give the same grid as the cap-inset rectangle.
    CCScale9Sprite* inset = CCScale9Sprite::createWithSpriteFrameName(name);
    // Each setter changes one side alone; together they leave a centre of 40 - 10 - 10 by 30 - 10
    // - 10, that is 20 x 10 at (10, 10), the same as caps.
    inset->setInsetLeft(10);
    inset->setInsetTop(10);
    inset->setInsetRight(10);
    inset->setInsetBottom(10);
    inset->setPreferredSize(CCSize(100, 50));
    EXPECT_TRUE(drawsPicture(inset, kWide, 20, 20));
    // The resizable copy cuts the same region of its own batch node.
    CCScale9Sprite* copy = inset->resizableSpriteWithCapInsets(caps);
    ASSERT_TRUE(copy);
    copy->setPreferredSize(CCSize(100, 50));
    EXPECT_TRUE(drawsPicture(copy, kWide, 20, 20));
    EXPECT_NE(copy->getBatchNode(), inset->getBatchNode());
    EXPECT_EQ(inset->getBatchNode()->getChildren()->count(), 9u);
    EXPECT_TRUE(drawsPicture(inset, kWide, 20, 20));
  }
}

TEST_F(Scale9SpriteTest, CutsAndPlacesTheGrid) {
  write("wide.png", NineSlicePicture{90, 60, 30, 20, 30, 20}.png());
  CCScale9Sprite* thirds = CCScale9Sprite::create("wide.png");
  // Relies on the tags running without a gap from kCentre to kBottomLeft. With no insets each
  // piece is a third of 90 x 60 both ways, that is 30 x 20.
  for (int tag = kCentre; tag <= kBottomLeft; ++tag) {
    EXPECT_TRUE(piece(thirds, tag)->getContentSize().equals(CCSize(30, 20))) << "piece " << tag;
  }
  EXPECT_TRUE(thirds->getOriginalSize().equals(CCSize(90, 60)));

  pictureFile(kCapped, "capped.png");
  CCScale9Sprite* sprite = CCScale9Sprite::create(CCRect(10, 10, 20, 20), "capped.png");
  EXPECT_TRUE(piece(sprite, kTopLeft)->getContentSize().equals(CCSize(10, 10)));
  EXPECT_TRUE(piece(sprite, kRight)->getContentSize().equals(CCSize(10, 20)));
  EXPECT_TRUE(piece(sprite, kBottom)->getContentSize().equals(CCSize(20, 10)));
  sprite->setContentSize(CCSize(100, 50));
  EXPECT_EQ(piece(sprite, kCentre)->getScaleX(), 1.0f);  // placed at the next visit
  sprite->visit();
  // The centre has 20 x 20 of image to fill 100 - 10 - 10 = 80 by 50 - 10 - 10 = 30, which gives
  // scales of 4 and 1.5. Corners keep their size, so the top right one starts at 100 - 10 and 50 -
  // 10.
  EXPECT_EQ(piece(sprite, kCentre)->getScaleX(), 4.0f);
  EXPECT_EQ(piece(sprite, kCentre)->getScaleY(), 1.5f);
  EXPECT_TRUE(piece(sprite, kTopRight)->getPosition().equals(CCPoint(90, 40)));
  EXPECT_TRUE(piece(sprite, kTop)->getPosition().equals(CCPoint(10, 40)));
  EXPECT_EQ(piece(sprite, kTop)->getScaleX(), 4.0f);
  EXPECT_EQ(piece(sprite, kLeft)->getScaleY(), 1.5f);

  // New cap insets keep the content size; a child of a caller goes.
  sprite->addChild(CCNode::create());
  sprite->setCapInsets(CCRect(5, 5, 30, 30));
  EXPECT_TRUE(sprite->getContentSize().equals(CCSize(100, 50)));
  EXPECT_EQ(sprite->getChildren()->count(), 1u);
  EXPECT_TRUE(piece(sprite, kTopLeft)->getContentSize().equals(CCSize(5, 5)));
  // Insets all back to 0: the default grid.
  sprite->setInsetLeft(4);
  EXPECT_TRUE(sprite->getCapInsets().equals(CCRect(4, 0, 36, 40)));
  sprite->setInsetLeft(0);
  EXPECT_TRUE(sprite->getCapInsets().equals(CCRectZero));
  EXPECT_NEAR(piece(sprite, kTopLeft)->getContentSize().width, 40.0f / 3, 1e-5);
}

TEST_F(Scale9SpriteTest, ColourAndOpacitySurviveANewFrame) {
  pictureFile(kCapped, "capped.png");
  pictureFile(kThirds, "thirds.png");
  CCScale9Sprite* sprite = CCScale9Sprite::create("capped.png");
  // The first image keeps the pieces' own defaults.
  EXPECT_EQ(piece(sprite, kCentre)->getOpacity(), 255);
  sprite->setColor(ccc3(10, 20, 30));
  sprite->setOpacity(128);
  sprite->setPreferredSize(CCSize(90, 90));
  sprite->setInsetTop(3);
  CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("thirds.png");
  CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 30, 30));
  // A new frame brings its own size, 30 x 30, and clears the insets, but the colour and opacity
  // set on the sprite are applied to the new pieces.
  sprite->setSpriteFrame(frame);
  EXPECT_TRUE(sprite->getContentSize().equals(CCSize(30, 30)));
  EXPECT_EQ(sprite->getInsetTop(), 0);
  for (int tag = kCentre; tag <= kBottomLeft; ++tag) {
    EXPECT_EQ(piece(sprite, tag)->getOpacity(), 128) << "piece " << tag;
    EXPECT_EQ(piece(sprite, tag)->getColor().b, 30) << "piece " << tag;
  }
}

TEST_F(Scale9SpriteTest, BadInputsLogAndKeepTheSpriteUsable) {
  testing::internal::CaptureStdout();
  CCScale9Sprite* missing = CCScale9Sprite::create("missing.png");
  // A missing file still gives a sprite, just one without a batch node, while a null or unknown
  // frame gives null.
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->getBatchNode(), nullptr);
  EXPECT_FALSE(CCScale9Sprite::createWithSpriteFrame(nullptr));
  EXPECT_FALSE(CCScale9Sprite::createWithSpriteFrameName("nothing"));
  CCScale9Sprite* empty = CCScale9Sprite::create();
  // With no image there is nothing to cut or draw, but values are still kept: inset 5 and the
  // shader program are read back below. setSpriteFrame(nullptr) leaves the inset alone, unlike a
  // real frame, which clears it.
  empty->setCapInsets(CCRect(1, 2, 3, 4));
  empty->setInsetLeft(5);
  empty->setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
  empty->setSpriteFrame(nullptr);
  empty->setPreferredSize(CCSize(10, 10));
  empty->visit();
  EXPECT_FALSE(empty->resizableSpriteWithCapInsets(CCRect(1, 1, 1, 1)));
  EXPECT_FALSE(empty->updateWithBatchNode(nullptr, CCRectZero, false, CCRectZero));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("missing.png"), std::string::npos) << log;
  EXPECT_NE(log.find("GX: Could not allocate CCScale9Sprite()"), std::string::npos) << log;
  EXPECT_EQ(empty->getInsetLeft(), 5);
  EXPECT_EQ(empty->getShaderProgram(),
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
}

}  // namespace
}  // namespace gx::test

namespace gx::test {
namespace {

// A panel in the top right and one in the bottom left of what the window
// shows (two "Buy" buttons' backgrounds): both show their purple centre at
// every window shape, policy and content scale.
TEST_F(Scale9SpriteTest, PanelsShowInEveryCornerAtEveryWindowShapeAndScale) {
  const std::string thirds = pictureFile(kThirds, "thirds.png");
  const Rgba centre = kThirds.texel(15, 15);
  const struct {
    int width, height, policy;
    float scale;
  } kShapes[] = {
      {800, 600, kResolutionNoBorder, 1},
      {600, 800, kResolutionNoBorder, 1},
      {1280, 720, kResolutionShowAll, 1},
      {1024, 768, kResolutionNoBorder, 2},
  };
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << ", policy "
                                    << shape.policy << ", content scale " << shape.scale);
    ShapedWindow window(shape.width, shape.height, shape.policy);
    CCDirector* director = CCDirector::sharedDirector();
    director->setContentScaleFactor(shape.scale);
    // The director deletes the view it had: the fixture's, the first time.
    director->setOpenGLView(window.takeView());
    m_view = nullptr;
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
    // A no-border policy can crop the design area, so what the window shows need not start at (0,
    // 0). Corners are measured from the visible origin to stay on screen.
    const CCPoint origin = director->getVisibleOrigin();
    const CCSize size = director->getVisibleSize();
    for (const bool topRight : {true, false}) {
      SCOPED_TRACE(topRight ? "top right" : "bottom left");
      CCScale9Sprite* panel = CCScale9Sprite::create(thirds.c_str());
      ASSERT_TRUE(panel);
      panel->setPreferredSize(CCSize(160, 60));
      panel->setAnchorPoint(topRight ? CCPoint(1, 1) : CCPoint(0, 0));
      const CCPoint corner = topRight ? CCPoint(origin.x + size.width - 20, origin.y + size.height - 20)
                                      : CCPoint(origin.x + 20, origin.y + 20);
      panel->setPosition(corner);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      director->setProjection(kCCDirectorProjection2D);
      panel->visit();
      int x = 0, y = 0;
      // The probe lies half the panel, 80 by 30, in from the anchored corner: left and down from
      // the top right, right and up from the bottom left. pixelOf turns that point into a window
      // pixel.
      window.pixelOf(CCPoint(corner.x + (topRight ? -80 : 80), corner.y + (topRight ? -30 : 30)), &x, &y);
      EXPECT_EQ(readPixel(x, y), centre) << "the panel's centre, pixel " << x << ", " << y;
    }
    // The director gives up its view here, while the window it came from still exists, and the
    // next shape starts with none set.
    director->setOpenGLView(nullptr);
  }
}

}  // namespace
}  // namespace gx::test
