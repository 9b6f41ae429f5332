// A glowing sprite draws its glow through a pass of its own box and the
// outline's margin: the same picture as a pass of the whole design, at
// every window shape, and in a render texture wherever the sprite is.
#include <gtest/gtest.h>

#include <vector>

#include "PixelTextures.h"
#include "WindowShapeFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCRenderTexture.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx::test {
namespace {

const Rgba kRed = {255, 0, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
// The pulse's first step from 255 goes down by 10 and stops at 240.
constexpr GLubyte kFirstPulse = 240;

/// The glow as a pass of the whole design draws it: the subtree drawn into
/// a texture of the design's size, whose outline (comparing the alpha 1/512
/// of the texture away) is drawn over the whole design.
void drawDesignWideGlow(CCSprite* sprite, GLubyte opacity) {
  const CCSize design = CCDirector::sharedDirector()->getWinSize();
  CCRenderTexture* screen =
      CCRenderTexture::create(static_cast<int>(design.width), static_cast<int>(design.height));
  ASSERT_NE(screen, nullptr);
  CCTexture2D* texture = screen->getSprite()->getTexture();
  texture->setAntiAliasTexParameters();
  screen->beginWithClear(0, 0, 0, 0);
  sprite->visitSelectPass(opacity);
  screen->end();

  CCGLProgram* program =
      CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorSelect);
  const float wide = static_cast<float>(texture->getPixelsWide());
  const float high = static_cast<float>(texture->getPixelsHigh());
  const CCSize pixels = texture->getContentSizeInPixels();
  const GLfloat positions[8] = {0, 0, design.width, 0, 0, design.height, design.width, design.height};
  const GLfloat s = pixels.width / wide;
  const GLfloat t = pixels.height / high;
  const GLfloat texCoords[8] = {0, 0, s, 0, 0, t, s, t};
  const GLubyte colors[16] = {255, 255, 255, opacity, 255, 255, 255, opacity,
                              255, 255, 255, opacity, 255, 255, 255, opacity};
  program->use();
  program->setUniformsForBuiltins();
  program->setUniformLocationWith2f(program->CCGetUniformLocation("CC_GlowStep"), 1.0f / 512 * s,
                                    1.0f / 512 * t);
  program->setUniformLocationWith4f(program->CCGetUniformLocation("CC_GlowLimits"), 0.5f / wide,
                                    0.5f / high, (pixels.width - 0.5f) / wide,
                                    (pixels.height - 0.5f) / high);
  ccGLStateBindTexture2D(texture->getName());
  ccGLStateBlendFunc(GL_SRC_ALPHA, GL_ONE);
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagColor |
                               ccVertexAttribFlagTexCoords);
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
  gl::vertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
  gl::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

/// A sprite of `side` points at any content scale, anchored at its lower
/// left at (x, y).
CCSprite* square(float x, float y, int side, Rgba colour) {
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  CCSprite* sprite = solidSprite(x, y, side, side, colour);
  sprite->setScale(scale);
  return sprite;
}

void clearWindow() {
  gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::clearColor(0.1f, 0.1f, 0.1f, 1);
  gl::clear(GL_COLOR_BUFFER_BIT);
}

/// The pixels that differ between two pictures of one window.
int differing(const Picture& a, const Picture& b) {
  int count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

using SpriteGlowTest = WindowShapeTest;

TEST_F(SpriteGlowTest, TheGlowIsThePictureOfAPassOfTheWholeDesign) {
  struct Case {
    const char* name;
    CCPoint at;
  } const cases[] = {
      {"inside the design", CCPoint(30, 20)},
      {"across the design's right edge", CCPoint(110, 40)},
      {"across its lower-left corner", CCPoint(-8, -6)},
  };
  int glowing = 0;
  for (const WindowShape& shape : windowShapes()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << testing::PrintToString(shape));
      useShape(shape);
      // A sprite with a turned child: the glow outlines the whole subtree.
      CCSprite* sprite = square(c.at.x, c.at.y, 24, kRed);
      CCSprite* child = solidSprite(20, 10, 8, 12, kBlue);
      child->setRotation(30);
      sprite->addChild(child);

      clearWindow();
      drawDesignWideGlow(sprite, kFirstPulse);
      sprite->visit();
      const Picture expected = readWindow();

      clearWindow();
      sprite->setShadow(true);
      sprite->visit();
      const Picture actual = readWindow();
      // Where a window pixel is a whole number of the pass's pixels, both
      // sample the same texels at the same offsets: the same picture. Where
      // it is not, the outline's threshold may fall between the two ways'
      // samples (within a float's rounding), so only the pixels bordering
      // what the sprites drew may differ.
      const float ratio = actual.scale / shape.contentScale;
      const bool whole = ratio == 1 || ratio == 2;
      const auto drawn = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= actual.width || y >= actual.height) return false;
        const Rgba& p = expected.at(x, y);
        return p[1] < 100 && (p[0] > 200 || p[2] > 200);
      };
      int wrong = 0;
      int away = 0;
      for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
          if (actual.at(x, y) == expected.at(x, y)) continue;
          ++wrong;
          bool bordering = false;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) bordering = bordering || drawn(x + dx, y + dy);
          }
          away += !bordering;
        }
      }
      if (whole) {
        EXPECT_EQ(wrong, 0);
      }
      EXPECT_EQ(away, 0);
      for (const Rgba& pixel : expected.pixels) glowing += pixel[1] > 200;
    }
  }
  EXPECT_GT(glowing, 0) << "the outline shows";
}

// The glow pulses with the frames' updates, not with the drawings: the
// frame drawn again as drawing stops, or the scene drawn into a card between
// two frames, leaves the glow as the last frame left it, and the next frame
// is the one a game without that drawing shows.
TEST_F(SpriteGlowTest, DrawingsBetweenFramesLeaveTheGlowAsItIs) {
  CCDirector* director = CCDirector::sharedDirector();
  // A new scene of a glowing sprite with a child, `frames` frames on.
  const auto play = [&](int frames) {
    CCScene* scene = CCScene::create();
    CCSprite* sprite = square(40, 30, 24, kRed);
    sprite->addChild(solidSprite(20, 10, 8, 12, kBlue));
    sprite->setShadow(true);
    scene->addChild(sprite);
    if (director->getRunningScene()) {
      director->replaceScene(scene);
    } else {
      director->runWithScene(scene);
    }
    for (int frame = 0; frame < frames; ++frame) director->drawScene();
    return scene;
  };
  play(3);
  const Picture third = readWindow();
  play(4);
  const Picture fourth = readWindow();
  ASSERT_GT(differing(third, fourth), 0) << "the glow pulses from frame to frame";

  struct Case {
    const char* name;
    void (*drawing)(CCScene* scene);
  } const cases[] = {
      {"the frame drawn again", [](CCScene*) { CCDirector::sharedDirector()->drawSceneAgain(); }},
      {"the scene drawn into a card",
       [](CCScene* scene) {
         CCRenderTexture* card = CCRenderTexture::create(128, 96);
         ASSERT_NE(card, nullptr);
         card->beginWithClear(0, 0, 0, 0);
         scene->visit();
         card->end();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.drawing(play(3));
    EXPECT_EQ(differing(readWindow(), third), 0) << "the window shows the third frame";
    director->drawScene();
    EXPECT_EQ(differing(readWindow(), fourth), 0) << "the next frame is the fourth";
  }
}

// Inside a backdrop wider than the design, the glow is drawn where its
// sprite is, at the backdrop's scale.
TEST_F(SpriteGlowTest, AGlowBeyondTheDesignInsideAPassIsDrawnAroundItsSprite) {
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "content scale " << scale);
    useShape({128, 96, kResolutionShowAll, scale});
    CCRenderTexture* backdrop = CCRenderTexture::create(512, 256);
    ASSERT_NE(backdrop, nullptr);
    CCSprite* sprite = square(300, 200, 16, kRed);
    sprite->setShadow(true);
    backdrop->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    backdrop->end();
    const Picture picture = readTexture(backdrop);
    int outline = 0;
    int elsewhere = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const float px = (static_cast<float>(x) + 0.5f) / scale;
        const float py = (static_cast<float>(y) + 0.5f) / scale;
        const bool inSprite = px >= 300 && px < 316 && py >= 200 && py < 216;
        const bool nearSprite = px >= 296 && px < 320 && py >= 196 && py < 220;
        const Rgba& pixel = picture.at(x, y);
        if (inSprite) continue;
        if (nearSprite) {
          outline += pixel[1] > 0;
        } else {
          elsewhere += pixel != Rgba{0, 0, 0, 0};
        }
      }
    }
    // The outline runs along the left and right sides; along the top and
    // bottom too once the vertical step (96 / 512 of a point at the
    // content scale) takes the alpha 0.2 across a pixel.
    EXPECT_GE(outline, static_cast<int>((scale > 1 ? 4 : 2) * 16 * scale));
    EXPECT_EQ(elsewhere, 0);
  }
}

}  // namespace
}  // namespace gx::test
