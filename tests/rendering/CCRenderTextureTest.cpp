#include "engine/rendering/CCRenderTexture.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PixelTextures.h"
#include "QuadDrawing.h"
#include "SpriteFixture.h"
#include "TextureDrawing.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCConfiguration.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

const Rgba kRed = {255, 0, 0, 255};
const Rgba kClear = {0, 0, 0, 0};
constexpr int kSide = 64;
// The red square of the pictures: 16 x 16 pixels whose top-left corner is
// at (8, 8) from the top-left of the 64 x 64 picture, on the 8 x 8 blocks of
// a JPEG.
constexpr int kSquareLeft = 8;
constexpr int kSquareTop = 8;
constexpr int kSquareSide = 16;

bool inSquare(int x, int row) {
  return x >= kSquareLeft && x < kSquareLeft + kSquareSide && row >= kSquareTop &&
         row < kSquareTop + kSquareSide;
}

GLint boundFramebuffer() {
  GLint binding = -1;
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
  return binding;
}

std::vector<GLint> currentViewport() {
  std::vector<GLint> viewport(4);
  gl::getIntegerv(GL_VIEWPORT, viewport.data());
  return viewport;
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

/// A node that bakes a white card in its update or in its drawing: it
/// begins the card's pass and, like a script that fails between the two,
/// may never end it.
class CardBaker : public CCNode {
 public:
  CardBaker(CCRenderTexture* card, bool inUpdate, bool ends)
      : m_card(card), m_inUpdate(inUpdate), m_ends(ends) {}
  void update(float) override {
    if (m_inUpdate) bake();
  }
  void draw() override {
    if (!m_inUpdate) bake();
  }

 private:
  void bake() {
    m_card->beginWithClear(1, 1, 1, 1);
    if (m_ends) m_card->end();
  }

  CCRenderTexture* m_card;
  bool m_inUpdate;
  bool m_ends;
};

class CCRenderTextureTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
  }
  void TearDown() override {
    DeviceFolders::setDocumentsDirectory("");
    SpriteFixture::TearDown();
  }

  /// A 64 x 64 render texture holding the red square on transparent black.
  CCRenderTexture* redSquare() {
    CCRenderTexture* target = CCRenderTexture::create(kSide, kSide);
    EXPECT_NE(target, nullptr);
    if (!target) return nullptr;
    // One point is one pixel of the texture; GL counts rows from the bottom.
    CCSprite* square =
        solidSprite(kSquareLeft, kSide - kSquareTop - kSquareSide, kSquareSide, kSquareSide, kRed);
    target->beginWithClear(0, 0, 0, 0);
    square->visit();
    target->end();
    return target;
  }

  /// The image's RGBA pixel at (x, row), rows from the top.
  static Rgba pixel(CCImage* image, int x, int row) {
    const unsigned char* p =
        image->getData() + (static_cast<size_t>(row) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  static CCImage* decode(const std::string& path) {
    const std::string bytes = TemporaryFolder::read(path);
    auto* image = new CCImage();
    EXPECT_TRUE(image->initWithFileData(bytes.data(), static_cast<long>(bytes.size())));
    return image;
  }
};

TEST_F(CCRenderTextureTest, ARedSquareReadsBackAtItsPlace) {
  CCRenderTexture* target = redSquare();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(boundFramebuffer(), 0) << "end binds the screen again";
  CCImage* image = target->newCCImage(true);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->getWidth(), kSide);
  ASSERT_EQ(image->getHeight(), kSide);
  int wrong = 0;
  for (int row = 0; row < kSide; ++row) {
    for (int x = 0; x < kSide; ++x) {
      wrong += pixel(image, x, row) != (inSquare(x, row) ? kRed : kClear);
    }
  }
  EXPECT_EQ(wrong, 0);
  image->release();

  // The node shows the texture upright where it is placed.
  beginPixelFrame({0, 0, 0, 255});
  CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
  target->setPosition(CCPoint(100 + kSide / 2, 100 + kSide / 2));
  target->visit();
  EXPECT_TRUE(colorNear(readPixel(100 + kSquareLeft + 1, 100 + kSide - kSquareTop - 2), kRed));
  EXPECT_TRUE(colorNear(readPixel(100 + kSquareLeft + 1, 100 + kSquareTop + 1), {0, 0, 0, 255}));
}

// Where each form writes and what it keeps: the path form writes the path
// as given, with alpha in a PNG; the name form writes under the writable
// folder, without alpha.
TEST_F(CCRenderTextureTest, SaveToFileWritesWhereEachFormSaysAndKeepsAlphaOnlyByPath) {
  CCRenderTexture* target = redSquare();
  ASSERT_NE(target, nullptr);
  CCImage* picture = target->newCCImage(true);
  ASSERT_NE(picture, nullptr);
  DeviceFolders::setDocumentsDirectory(m_folder.path());
  TemporaryFolder elsewhere;

  enum Kind { kPngWithAlpha, kPngWithoutAlpha, kJpeg };
  struct Case {
    bool byPath;
    std::string given;    // the argument
    std::string written;  // the file it makes
    Kind kind;
  } const cases[] = {
      {true, m_folder / "inside.png", m_folder / "inside.png", kPngWithAlpha},
      {true, elsewhere / "outside.png", elsewhere / "outside.png", kPngWithAlpha},
      {true, elsewhere / "outside.jpg", elsewhere / "outside.jpg", kJpeg},
      {true, m_folder / "inside.jpg", m_folder / "inside.jpg", kJpeg},
      {false, "shot.png", m_folder / "shot.png", kPngWithoutAlpha},
      {false, "shot.jpg", m_folder / "shot.jpg", kJpeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    ASSERT_TRUE(c.byPath ? target->saveToFile(c.given.c_str())
                         : target->saveToFile(c.given.c_str(), kCCImageFormatPNG));
    const std::string bytes = TemporaryFolder::read(c.written);
    if (c.kind == kJpeg) {
      ASSERT_EQ(bytes.compare(0, 3, "\xFF\xD8\xFF"), 0) << "a JPEG";
    } else {
      // The colour type in the header: 6 RGBA (32 bits a pixel), 2 RGB.
      ASSERT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << "a PNG";
      EXPECT_EQ(bytes[25], c.kind == kPngWithAlpha ? 6 : 2);
    }
    CCImage* saved = decode(c.written);
    ASSERT_EQ(saved->getWidth(), kSide);
    ASSERT_EQ(saved->getHeight(), kSide);
    // Alpha kept, the picture comes back exactly; without alpha the clear
    // pixels are opaque black. In a JPEG every 8 x 8 block is one colour,
    // so only its average survives the transform, rounded once; the
    // conversion to YCbCr and back rounds (and clamps) each way: at most
    // 1 + 2 x 1 per channel.
    const int tolerance = c.kind == kJpeg ? 3 : 0;
    int wrong = 0;
    for (int row = 0; row < kSide; ++row) {
      for (int x = 0; x < kSide; ++x) {
        const Rgba expected = c.kind == kPngWithAlpha ? pixel(picture, x, row)
                              : inSquare(x, row)      ? kRed
                                                      : Rgba{0, 0, 0, 255};
        wrong += !colorNear(pixel(saved, x, row), expected, tolerance);
      }
    }
    EXPECT_EQ(wrong, 0);
    saved->release();
  }
  picture->release();

  // The name form refuses names that leave the writable folder; neither
  // form takes an empty argument.
  const std::string outside = m_folder.makeFolder("w") + "/../out.png";
  for (const char* name : {"../out.png", "a/../../out.png", "/tmp/out.png", outside.c_str(), ""}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(target->saveToFile(name, kCCImageFormatPNG));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(m_folder / "out.png"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(target->saveToFile(""));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
}

TEST_F(CCRenderTextureTest, SizesOutsideOneToTheTextureLimitFailWithALogLine) {
  const int limit = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
  struct Case {
    int width, height;
  } const cases[] = {{0, 10},
                     {10, 0},
                     {-5, 10},
                     {10, -1},
                     {limit + 1, 4},
                     {4, limit + 1},
                     {2147483647, 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCRenderTexture::create(c.width, c.height), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: CCRenderTexture"),
              std::string::npos);
  }
  EXPECT_NE(CCRenderTexture::create(1, 1), nullptr);
}

TEST_F(CCRenderTextureTest, ANewRenderTextureShowsItsTextureThroughAFlippedChild) {
  CCRenderTexture* target = CCRenderTexture::create(100, 50);
  ASSERT_NE(target, nullptr);
  CCSprite* sprite = target->getSprite();
  ASSERT_EQ(target->getChildrenCount(), 1u);
  EXPECT_EQ(target->getChildren()->objectAtIndex(0), sprite);
  EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 100u);
  EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 50u);
  EXPECT_EQ(sprite->getScaleY(), -1);
  EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
  EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
}

TEST_F(CCRenderTextureTest, AFormatThatCannotBeDrawnIntoFailsWithALogLine) {
  for (CCTexture2DPixelFormat format :
       {kCCTexture2DPixelFormat_A8, kCCTexture2DPixelFormat_I8, kCCTexture2DPixelFormat_AI88}) {
    SCOPED_TRACE(format);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCRenderTexture::create(16, 16, format), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("framebuffer status"), std::string::npos);
    EXPECT_EQ(boundFramebuffer(), 0);
  }
}

TEST_F(CCRenderTextureTest, TheTextureOutlivesASpriteLetGo) {
  CCRenderTexture* target = redSquare();
  ASSERT_NE(target, nullptr);
  target->retain();
  CCSprite* sprite = target->getSprite();
  target->removeChild(sprite, true);
  target->setSprite(nullptr);
  CCPoolManager::sharedPoolManager()->pop();  // the sprite is gone now
  CCImage* image = target->newCCImage(true);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixel(image, kSquareLeft, kSquareTop), kRed);
  image->release();
  target->release();
}

TEST_F(CCRenderTextureTest, NestedPassesReturnToTheFramebufferEachFound) {
  CCRenderTexture* outer = CCRenderTexture::create(8, 8);
  CCRenderTexture* inner = CCRenderTexture::create(8, 8);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  outer->begin();
  const GLint outerFramebuffer = boundFramebuffer();
  EXPECT_NE(outerFramebuffer, 0);
  inner->begin();
  inner->end();
  EXPECT_EQ(boundFramebuffer(), outerFramebuffer);
  // A second begin on the same render texture.
  outer->begin();
  outer->end();
  EXPECT_EQ(boundFramebuffer(), outerFramebuffer);
  outer->end();
  EXPECT_EQ(boundFramebuffer(), 0);
  testing::internal::CaptureStdout();
  outer->end();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
  EXPECT_EQ(boundFramebuffer(), 0);
}

// A script that ends a card every frame without beginning it logs once for
// that card, not once a frame.
TEST_F(CCRenderTextureTest, AStrayEndIsLoggedOncePerRenderTexture) {
  CCRenderTexture* first = CCRenderTexture::create(8, 8);
  CCRenderTexture* second = CCRenderTexture::create(8, 8);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  testing::internal::CaptureStdout();
  for (int frame = 0; frame < 60; ++frame) {
    first->end();
    second->end();
    first->begin();
    first->end();
    first->end();
  }
  const std::string log = testing::internal::GetCapturedStdout();
  const std::string line = "no begin to end";
  size_t lines = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << log;
  EXPECT_EQ(boundFramebuffer(), 0);
}

TEST_F(CCRenderTextureTest, ARenderTextureFreedInItsPassGivesTheTargetBack) {
  CCRenderTexture* outer = CCRenderTexture::create(8, 8);
  auto* inner = new CCRenderTexture();
  ASSERT_NE(outer, nullptr);
  ASSERT_TRUE(inner->initWithWidthAndHeight(16, 16, kCCTexture2DPixelFormat_RGBA8888, 0));
  outer->begin();
  const GLint outerFramebuffer = boundFramebuffer();
  const std::vector<GLint> outerViewport = currentViewport();
  inner->begin();
  testing::internal::CaptureStdout();
  inner->release();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: CCRenderTexture"), std::string::npos) << log;
  EXPECT_EQ(boundFramebuffer(), outerFramebuffer);
  EXPECT_EQ(currentViewport(), outerViewport);
  outer->end();
  EXPECT_EQ(boundFramebuffer(), 0);
}

TEST_F(CCRenderTextureTest, ClearWithDepthAndStencilRestoresTheClearValues) {
  CCRenderTexture* target =
      CCRenderTexture::create(8, 8, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES);
  ASSERT_NE(target, nullptr);
  gl::clearColor(0.25f, 0.5f, 0.75f, 1);
  target->beginWithClear(0, 1, 0, 1, 0.5f, 3);
  EXPECT_EQ(readPixel(4, 4), (Rgba{0, 255, 0, 255}));
  target->end();
  GLfloat colour[4] = {};
  gl::getFloatv(GL_COLOR_CLEAR_VALUE, colour);
  EXPECT_FLOAT_EQ(colour[0], 0.25f);
  EXPECT_FLOAT_EQ(colour[2], 0.75f);
}

TEST_F(CCRenderTextureTest, TheDirectorsScreenTextureIsSetUpForEachPass) {
  CCDirector* director = CCDirector::sharedDirector();
  CCRenderTexture* screen = director->screenRenderTexture();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(director->screenRenderTexture(), screen);
  EXPECT_EQ(screen->getSprite()->getContentSize().width, 256);

  CCSprite* sprite = screen->getSprite();
  ASSERT_EQ(director->prepareCopyPass(), screen);
  EXPECT_EQ(sprite->getAnchorPoint().y, 0.5f);
  EXPECT_EQ(sprite->getScaleY(), 1);
  EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

  // A new window size gets a texture of its size.
  director->setOpenGLView(new TestGLView(128, 64));
  CCRenderTexture* resized = director->screenRenderTexture();
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->getSprite()->getContentSize().width, 128);
  EXPECT_EQ(resized->getSprite()->getContentSize().height, 64);
}

TEST_F(CCRenderTextureTest, APassLeftOpenGivesTheWindowBackInEveryFrame) {
  const Rgba kGreen = {0, 255, 0, 255};
  const Rgba kBlue = {0, 0, 255, 255};
  for (const bool inUpdate : {false, true})
  for (const bool ends : {false, true}) {
    SCOPED_TRACE(testing::Message() << (inUpdate ? "in an update, " : "in a draw, ")
                                    << (ends ? "ended in its frame" : "left open"));
    CCDirector* director = CCDirector::sharedDirector();
    CCRenderTexture* card = CCRenderTexture::create(64, 64);
    ASSERT_NE(card, nullptr);
    CCScene* scene = CCScene::create();
    // The background turns from green to blue and back, frame by frame.
    CCSprite* backgrounds[] = {solidSprite(0, 0, 256, 256, kGreen),
                               solidSprite(0, 0, 256, 256, kBlue)};
    scene->addChild(backgrounds[0]);
    scene->addChild(backgrounds[1]);
    auto* baker = new CardBaker(card, inUpdate, ends);
    scene->addChild(baker);
    baker->release();
    if (inUpdate) baker->scheduleUpdate();
    if (director->getRunningScene()) {
      director->replaceScene(scene);
    } else {
      director->runWithScene(scene);
    }
    testing::internal::CaptureStdout();
    director->drawScene();

    const GLint window = boundFramebuffer();
    const std::vector<GLint> windowViewport = currentViewport();
    const int depth = kmGLModelViewDepth();
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE(frame);
      backgrounds[0]->setVisible(frame % 2 == 0);
      backgrounds[1]->setVisible(frame % 2 == 1);
      director->drawScene();
      EXPECT_EQ(boundFramebuffer(), window);
      EXPECT_EQ(currentViewport(), windowViewport);
      EXPECT_EQ(kmGLModelViewDepth(), depth) << "no matrix kept per frame";
      EXPECT_TRUE(colorNear(readPixel(200, 200), frame % 2 == 0 ? kGreen : kBlue, 0))
          << "the window shows each frame";
    }
    const std::string log = testing::internal::GetCapturedStdout();
    char name[64];
    std::snprintf(name, sizeof name, "CCRenderTexture %p", static_cast<void*>(card));
    EXPECT_EQ(countOf(log, name), ends ? 0u : 1u) << "once per texture: " << log;
    CCImage* image = card->newCCImage(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixel(image, 32, 32), (Rgba{255, 255, 255, 255})) << "the card is baked";
    image->release();
  }
}

// A glow is a pass of its own into the director's screen texture; drawn
// inside a card's pass, it gives the card back its framebuffer, viewport
// and projection, so the sprite and what follows land at the card's scale.
TEST_F(CCRenderTextureTest, AGlowingSpriteInsideACardLeavesTheCardsPassAsItWas) {
  const Rgba kWhite = {255, 255, 255, 255};
  CCRenderTexture* card = CCRenderTexture::create(kSide, kSide);
  ASSERT_NE(card, nullptr);
  CCSprite* glowing = solidSprite(8, 8, 16, 16, kWhite);
  glowing->setShadow(true);
  CCSprite* after = solidSprite(40, 36, 16, 16, kRed);
  card->beginWithClear(0, 0, 0, 0);
  glowing->visit();
  after->visit();
  card->end();
  EXPECT_EQ(boundFramebuffer(), 0);
  EXPECT_EQ(currentViewport(), (std::vector<GLint>{0, 0, 256, 256}));

  CCImage* image = card->newCCImage(false);
  ASSERT_NE(image, nullptr);
  // Rows counted from the bottom, as GL draws them; one point is one pixel
  // of the card. The glow is an outline one screen pixel wide, a quarter of
  // a card pixel here: only the pixels next to the sprite may take it.
  int wrong = 0;
  for (int row = 0; row < kSide; ++row) {
    for (int x = 0; x < kSide; ++x) {
      const bool inGlowing = x >= 8 && x < 24 && row >= 8 && row < 24;
      const bool inAfter = x >= 40 && x < 56 && row >= 36 && row < 52;
      const bool nextToGlowing = x >= 7 && x <= 24 && row >= 7 && row <= 24;
      if (nextToGlowing && !inGlowing) continue;
      const Rgba expected = inGlowing ? kWhite : inAfter ? kRed : kClear;
      const Rgba actual = pixel(image, x, row);
      if (actual != expected && ++wrong <= 3) {
        ADD_FAILURE() << "card pixel (" << x << ", " << row << ") is " << int(actual[0]) << ","
                      << int(actual[1]) << "," << int(actual[2]) << "," << int(actual[3]);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  image->release();
}

}  // namespace
}  // namespace gx::test
