// Render passes as targets: each pass draws at its own texture's scale
// however passes nest, end or are freed; the window is the target again
// when the last open pass goes; sprites cull against the target's rect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelTextures.h"
#include "WindowShapeFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/GLCalls.h"

namespace gx::test {
namespace {

const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
const Rgba kWhite = {255, 255, 255, 255};
const Rgba kMagenta = {255, 0, 255, 255};
const Rgba kClear = {0, 0, 0, 0};

struct Box {
  float x, y, width, height;
  bool holds(float px, float py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool edge(float px, float py, float margin) const {
    const bool nearX = std::abs(px - x) < margin || std::abs(px - x - width) < margin;
    const bool nearY = std::abs(py - y) < margin || std::abs(py - y - height) < margin;
    return nearX || nearY;
  }
};

CCLayerColor* layer(const Box& box, Rgba colour) {
  CCLayerColor* node =
      CCLayerColor::create(ccColor4B{colour[0], colour[1], colour[2], colour[3]}, box.width, box.height);
  node->setPosition(CCPoint(box.x, box.y));
  return node;
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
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

// Everything in `picture` is `inside` within the boxes given and `outside`
// elsewhere; the pixels of a texture at a whole content scale fall exactly
// on the boxes' edges, so every pixel is checked.
int wrongPixels(const Picture& picture, const std::vector<std::pair<Box, Rgba>>& boxes,
                Rgba outside) {
  int checked = 0;
  return countWrong(
      picture,
      [&](float x, float y) {
        for (const auto& [box, colour] : boxes) {
          if (box.holds(x, y)) return colour;
        }
        return outside;
      },
      [](float, float, float) { return false; }, 0, &checked);
}

using RenderPassTest = WindowShapeTest;

// A 32-point square at (8, 8) drawn into the innermost of a chain of passes,
// then a 16-point one at (40, 40) into the pass around it once the inner one
// ended: each lands at its texture's own scale.
TEST_F(RenderPassTest, APassDrawsAtItsOwnScaleWhateverEnclosesIt) {
  const Box kInner = {8, 8, 32, 32};
  const Box kAfter = {40, 40, 16, 16};
  const float kSides[] = {64, 128, 100};
  struct Case {
    const char* name;
    std::vector<int> chain;  // indices into kSides, outermost first
  } const cases[] = {
      {"alone", {0}},
      {"inside a larger card", {1, 0}},
      {"three deep", {2, 1, 0}},
      {"a card begun twice", {0, 0}},
      {"inside a card begun twice", {1, 1, 0}},
  };
  for (const float scale : {1.0f, 2.0f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at content scale " << scale);
      useShape({128, 96, kResolutionShowAll, scale});
      std::vector<CCRenderTexture*> cards;
      for (const float side : kSides) {
        cards.push_back(CCRenderTexture::create(static_cast<int>(side), static_cast<int>(side)));
        ASSERT_NE(cards.back(), nullptr);
        cards.back()->clear(0, 0, 0, 0);
      }
      for (const int card : c.chain) cards[card]->begin();
      layer(kInner, kRed)->visit();
      cards[c.chain.back()]->end();
      if (c.chain.size() > 1) layer(kAfter, kGreen)->visit();
      for (size_t i = c.chain.size() - 1; i-- > 0;) cards[c.chain[i]]->end();
      EXPECT_EQ(boundFramebuffer(), 0);

      for (size_t card = 0; card < cards.size(); ++card) {
        SCOPED_TRACE(testing::Message() << "card of " << kSides[card] << " points");
        std::vector<std::pair<Box, Rgba>> drawn;
        if (static_cast<int>(card) == c.chain.back()) drawn.push_back({kInner, kRed});
        if (c.chain.size() > 1 && static_cast<int>(card) == c.chain[c.chain.size() - 2]) {
          drawn.push_back({kAfter, kGreen});
        }
        const Picture picture = readTexture(cards[card]);
        ASSERT_EQ(picture.width, static_cast<int>(kSides[card] * scale));
        EXPECT_EQ(wrongPixels(picture, drawn, kClear), 0);
      }
    }
  }
}

TEST_F(RenderPassTest, ATextureFreedInsideItsPassLeavesTheMatricesAsItFoundThem) {
  const Box kAfter = {40, 40, 16, 16};
  CCRenderTexture* outer = CCRenderTexture::create(128, 128);
  ASSERT_NE(outer, nullptr);
  const int depth = kmGLModelViewDepth();
  outer->beginWithClear(0, 0, 0, 0);
  auto* inner = new CCRenderTexture();
  ASSERT_TRUE(inner->initWithWidthAndHeight(64, 64, kCCTexture2DPixelFormat_RGBA8888, 0));
  inner->beginWithClear(0, 0, 1, 1);
  testing::internal::CaptureStdout();
  inner->release();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(countOf(log, "GX: CCRenderTexture"), 1u) << log;
  EXPECT_EQ(kmGLModelViewDepth(), depth);
  layer(kAfter, kGreen)->visit();
  outer->end();
  EXPECT_EQ(kmGLModelViewDepth(), depth);
  EXPECT_EQ(boundFramebuffer(), 0);
  EXPECT_EQ(wrongPixels(readTexture(outer), {{kAfter, kGreen}}, kClear), 0);
}

/// A node that, in its update of one frame, begins the passes of cards A
/// and B (A white, B blue) and ends them as a script might: `ends` lists
/// the cards it ends, in that order.
class PassMaker : public CCNode {
 public:
  PassMaker(CCRenderTexture* a, CCRenderTexture* b, std::string ends) : m_a(a), m_b(b), m_ends(std::move(ends)) {}
  void update(float) override {
    if (m_done) return;
    m_done = true;
    m_a->beginWithClear(1, 1, 1, 1);
    m_b->beginWithClear(0, 0, 1, 1);
    for (const char card : m_ends) (card == 'A' ? m_a : m_b)->end();
  }

 private:
  CCRenderTexture* m_a;
  CCRenderTexture* m_b;
  std::string m_ends;
  bool m_done = false;
};

TEST_F(RenderPassTest, WhenTheLastOpenPassGoesTheWindowIsTheTargetAgain) {
  struct Case {
    const char* name;
    const char* ends;
    size_t outOfOrderLines;  // "ended while a pass begun inside it is still open"
    size_t leftOpenLines;    // "a pass begun was not ended", one per card
  } const cases[] = {
      {"nested properly", "BA", 0, 0},
      {"the outer ended, the inner left open (an error or an early return inside it)", "A", 1, 1},
      {"ended in the order begun", "AB", 1, 0},
      {"both left open (an error uncaught)", "", 0, 2},
  };
  const WindowShape shapes[] = {{128, 96, kResolutionShowAll, 1}, {256, 144, kResolutionShowAll, 2}};
  for (const WindowShape& shape : shapes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << testing::PrintToString(shape));
      useShape(shape);
      CCDirector* director = CCDirector::sharedDirector();
      CCRenderTexture* a = CCRenderTexture::create(64, 64);
      CCRenderTexture* b = CCRenderTexture::create(32, 32);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      a->retain();
      b->retain();
      CCScene* scene = CCScene::create();
      CCLayerColor* background = layer({0, 0, kDesignWidth, kDesignHeight}, kBlue);
      scene->addChild(background);
      auto* maker = new PassMaker(a, b, c.ends);
      scene->addChild(maker);
      maker->release();
      if (director->getRunningScene()) {
        director->replaceScene(scene);
      } else {
        director->runWithScene(scene);
      }
      director->drawScene();
      const std::vector<GLint> windowViewport = currentViewport();
      kmMat4 windowProjection;
      kmGLGetMatrix(KM_GL_PROJECTION, &windowProjection);

      testing::internal::CaptureStdout();
      maker->scheduleUpdate();
      director->drawScene();
      background->setColor(ccColor3B{255, 0, 255});
      for (int frame = 0; frame < 3; ++frame) director->drawScene();
      const std::string log = testing::internal::GetCapturedStdout();

      EXPECT_EQ(boundFramebuffer(), 0);
      EXPECT_EQ(currentViewport(), windowViewport);
      kmMat4 projection;
      kmGLGetMatrix(KM_GL_PROJECTION, &projection);
      for (int i = 0; i < 16; ++i) EXPECT_EQ(projection.mat[i], windowProjection.mat[i]) << i;
      int checked = 0;
      EXPECT_EQ(countWrong(readWindow(), [](float, float) { return kMagenta; },
                           [](float x, float y, float) {
                             return x < 0 || y < 0 || x > kDesignWidth || y > kDesignHeight;
                           },
                           0, &checked),
                0)
          << "the window shows the later frames";
      EXPECT_GT(checked, 0);
      EXPECT_EQ(countOf(log, "still open"), c.outOfOrderLines) << log;
      EXPECT_EQ(countOf(log, "was not ended"), c.leftOpenLines) << log;
      EXPECT_EQ(wrongPixels(readTexture(a), {}, kWhite), 0) << "A keeps what it was given";
      EXPECT_EQ(wrongPixels(readTexture(b), {}, kBlue), 0) << "B keeps what it was given";
      a->release();
      b->release();
    }
  }
}

// A backdrop baked beyond the design: sprites past the window's size draw
// into the texture; inside the pass the cull rect is the texture's.
TEST_F(RenderPassTest, SpritesCullAgainstTheRectOfTheTargetBeingDrawn) {
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "content scale " << scale);
    useShape({128, 96, kResolutionShowAll, scale});
    CCRenderTexture* backdrop = CCRenderTexture::create(512, 256);
    ASSERT_NE(backdrop, nullptr);
    const Box boxes[] = {{300, 200, 16, 16}, {450, 20, 16, 16}, {20, 20, 16, 16}, {120, 90, 16, 16}};
    std::vector<std::pair<Box, Rgba>> drawn;
    backdrop->beginWithClear(0, 0, 0, 0);
    const CCRect cull = CCDirector::sharedDirector()->getCullRect();
    EXPECT_EQ(cull.size.width, 512);
    EXPECT_EQ(cull.size.height, 256);
    for (const Box& box : boxes) {
      // A sprite of 16 points at any content scale.
      CCSprite* sprite = solidSprite(box.x, box.y, 16, 16, kRed);
      sprite->setScale(scale);
      sprite->visit();
      drawn.push_back({box, kRed});
    }
    backdrop->end();
    EXPECT_EQ(wrongPixels(readTexture(backdrop), drawn, kClear), 0);
  }
}

// Outside a pass the cull rect is the part of the design the window shows.
TEST_F(RenderPassTest, TheWindowsCullRectIsWhatItShowsOfTheDesign) {
  for (const WindowShape& shape : windowShapes()) {
    SCOPED_TRACE(testing::PrintToString(shape));
    useShape(shape);
    CCDirector* director = CCDirector::sharedDirector();
    director->drawScene();
    const CCRect cull = director->getCullRect();
    EXPECT_EQ(cull.origin.x, director->getVisibleOrigin().x);
    EXPECT_EQ(cull.origin.y, director->getVisibleOrigin().y);
    EXPECT_EQ(cull.size.width, director->getVisibleSize().width);
    EXPECT_EQ(cull.size.height, director->getVisibleSize().height);
  }
}

}  // namespace
}  // namespace gx::test
