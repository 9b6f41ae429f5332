/*
 * Checks the stock particle presets against fixed numbers, and the built-in texture they share.
 * The fixture gives the director a 480 x 320 view, because the presets place themselves by the
 * window size. One test walks a table with a row per preset and compares its getters. Another
 * steps the explosion by hand until its emitter stops. The last draws the texture enlarged and
 * reads pixels back, then purges the texture cache and loads the texture again.
 */
#include "engine/nodes/CCParticleExamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ParticleDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

class CCParticleExamplesTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    // Must come before a test creates a preset: fire, for one, is expected at (w / 2, 60), which
    // is (240, 60) with this view.
    CCDirector::sharedDirector()->setOpenGLView(view);
    // The view's GL defaults turn the depth test on; these draws are flat.
    CCDirector::sharedDirector()->setDepthTest(false);
  }
  // The fixture deletes the view itself, and only after the base teardown, so the pointer given to
  // the director stays valid while that runs.
  void TearDown() override {
    ParticleTest::TearDown();
    delete view;
  }

  TestGLView* view = new TestGLView(480, 320);
};

TEST_F(CCParticleExamplesTest, EachPresetsSettings) {
  const CCSize window = CCDirector::sharedDirector()->getWinSize();
  const float w = window.width;
  const float h = window.height;
  // The expected positions derive from this size, so another width ends the test here rather than
  // failing row by row.
  ASSERT_EQ(w, 480);
  // Additive adds the source, scaled by its alpha, to what is there. The normal pair takes the
  // source as it is, which suits colours already multiplied by alpha.
  const ccBlendFunc additive = {GL_SRC_ALPHA, GL_ONE};
  const ccBlendFunc normal = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  struct Case {
    const char* name;
    std::function<CCParticleSystemQuad*()> create;
    unsigned int total;
    // A duration of -1 is endless. The rate is mostly total / life, as in flower's 250 / 4 = 62.5,
    // or total / duration for explosion, 700 / 0.1 = 7000. Snow and rain have lower rates of their
    // own: 700 / 45 would be about 15.6, not 10.
    float duration, life, rate;
    CCPoint gravity, position;
    ccColor4F startColor, endColor;
    // With the built-in (premultiplied) texture.
    ccBlendFunc blend;
    // Depends on the order of setup: a premultiplied texture sets it while the pair is still the
    // default, but not once the pair is additive. Fire and sun therefore differ despite equal
    // blend pairs.
    bool opacityModifiesRGB;
  };
  const Case cases[] = {
      {"fire", [] { return CCParticleFire::create(); }, 250, -1, 3, 250 / 3.0f, CCPoint(0, 0),
       CCPoint(w / 2, 60), {0.76f, 0.25f, 0.12f, 1}, {0, 0, 0, 1}, additive, true},
      {"fireworks", [] { return CCParticleFireworks::create(); }, 1500, -1, 3.5f, 1500 / 3.5f,
       CCPoint(0, -90), CCPoint(w / 2, h / 2), {0.5f, 0.5f, 0.5f, 1}, {0.1f, 0.1f, 0.1f, 0.2f},
       normal, true},
      // Sun turns additive blending on before its texture arrives.
      {"sun", [] { return CCParticleSun::create(); }, 350, -1, 1, 350, CCPoint(0, 0),
       CCPoint(w / 2, h / 2), {0.76f, 0.25f, 0.12f, 1}, {0, 0, 0, 1}, additive, false},
      {"galaxy", [] { return CCParticleGalaxy::create(); }, 200, -1, 4, 50, CCPoint(0, 0),
       CCPoint(w / 2, h / 2), {0.12f, 0.25f, 0.76f, 1}, {0, 0, 0, 1}, additive, true},
      {"flower", [] { return CCParticleFlower::create(); }, 250, -1, 4, 62.5f, CCPoint(0, 0),
       CCPoint(w / 2, h / 2), {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, additive, true},
      {"meteor", [] { return CCParticleMeteor::create(); }, 150, -1, 2, 75, CCPoint(-200, 200),
       CCPoint(w / 2, h / 2), {0.2f, 0.4f, 0.7f, 1}, {0, 0, 0, 1}, additive, true},
      {"spiral", [] { return CCParticleSpiral::create(); }, 500, -1, 12, 500 / 12.0f,
       CCPoint(0, 0), CCPoint(w / 2, h / 2), {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1},
       normal, true},
      {"explosion", [] { return CCParticleExplosion::create(); }, 700, 0.1f, 5, 7000,
       CCPoint(0, 0), CCPoint(w / 2, h / 2), {0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0},
       normal, true},
      {"smoke", [] { return CCParticleSmoke::create(); }, 200, -1, 4, 50, CCPoint(0, 0),
       CCPoint(w / 2, 0), {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}, normal, true},
      {"snow", [] { return CCParticleSnow::create(); }, 700, -1, 45, 10, CCPoint(0, -1),
       CCPoint(w / 2, h + 10), {1, 1, 1, 1}, {1, 1, 1, 0}, normal, true},
      {"rain", [] { return CCParticleRain::create(); }, 1000, -1, 4.5f, 20, CCPoint(10, -10),
       CCPoint(w / 2, h), {0.7f, 0.8f, 1, 1}, {0.7f, 0.8f, 1, 0.5f}, normal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCParticleSystemQuad* system = c.create();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), c.total);
    EXPECT_FLOAT_EQ(system->getDuration(), c.duration);
    EXPECT_FLOAT_EQ(system->getLife(), c.life);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), c.rate);
    EXPECT_FLOAT_EQ(system->getGravity().x, c.gravity.x);
    EXPECT_FLOAT_EQ(system->getGravity().y, c.gravity.y);
    EXPECT_FLOAT_EQ(system->getPositionX(), c.position.x);
    EXPECT_FLOAT_EQ(system->getPositionY(), c.position.y);
    EXPECT_EQ(system->getSourcePosition().x, 0);
    EXPECT_EQ(system->getStartColor().r, c.startColor.r);
    EXPECT_EQ(system->getStartColor().g, c.startColor.g);
    EXPECT_EQ(system->getStartColor().b, c.startColor.b);
    EXPECT_EQ(system->getStartColor().a, c.startColor.a);
    EXPECT_EQ(system->getEndColor().r, c.endColor.r);
    EXPECT_EQ(system->getEndColor().a, c.endColor.a);
    EXPECT_EQ(system->getEmitterMode(), kCCParticleModeGravity);
    EXPECT_EQ(system->getEndSize(), kCCParticleStartSizeEqualToEndSize);
    // Compares pointers: the presets must share the one cached texture, not load copies.
    EXPECT_EQ(system->getTexture(), loadFireTexture());
    EXPECT_EQ(system->getBlendFunc().src, c.blend.src);
    EXPECT_EQ(system->getBlendFunc().dst, c.blend.dst);
    EXPECT_EQ(system->isOpacityModifyRGB(), c.opacityModifiesRGB);
  }
}

TEST_F(CCParticleExamplesTest, ExplosionEmitsItsWholeTotalInATenthOfASecond) {
  CCParticleSystemQuad* explosion = CCParticleExplosion::create();
  unsigned int steps = 0;
  // The cap ends the loop even if the emitter never stops; steps would then be 100 and fail the
  // check below.
  while (explosion->isActive() && steps < 100) {
    explosion->update(1.0f / 60);
    ++steps;
  }
  // 0.1 s is passed in the seventh step; 7000 a second fill 700 by then.
  EXPECT_EQ(steps, 7u);
  // Seven steps at about 116.7 particles each would owe some 816, so the total is what holds the
  // count at 700.
  EXPECT_EQ(explosion->getParticleCount(), 700u);
}

TEST_F(CCParticleExamplesTest, TheBuiltInTextureIsASoftWhiteSpot) {
  CCTexture2D* texture = loadFireTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(CCTextureCache::sharedTextureCache()->textureForKey(kCCFireTextureKey), texture);
  EXPECT_EQ(texture->getPixelsWide(), 32u);
  EXPECT_EQ(texture->getPixelsHigh(), 32u);
  EXPECT_TRUE(texture->hasPremultipliedAlpha());
  // Drawn texel for texel, 4 pixels each, without blending: the premultiplied
  // white shows its alpha in every channel.
  beginPixelFrame(kBlack);
  // Nearest-texel sampling; smoothing would mix neighbouring texels into the values read below.
  texture->setAliasTexParameters();
  texture->drawInRect(CCRect(0, 0, 128, 128));
  // Reads near the middle of a 4 x 4 block. Rows count from the top but pixels from the bottom,
  // hence 31 - row: texel (15, 15) is read at pixel (62, 66).
  auto texel = [](int column, int row) { return readPixel(column * 4 + 2, (31 - row) * 4 + 2); };
  // The peak is texel (15, 15), not the exact middle of the grid, so the samples step away from
  // it: 244 one texel along an axis, 239 diagonally, 230 two along, and 0 at the edges.
  const struct {
    int column, row;
    uint8_t alpha;
  } samples[] = {{15, 15, 255}, {16, 15, 244}, {15, 14, 244}, {16, 16, 239},
                 {17, 15, 230}, {30, 15, 0},   {15, 0, 0},    {31, 31, 0}};
  for (const auto& s : samples) {
    const Rgba pixel = texel(s.column, s.row);
    EXPECT_EQ(pixel[0], s.alpha) << s.column << ", " << s.row;
    EXPECT_EQ(pixel[3], s.alpha) << s.column << ", " << s.row;
  }
  // Snow and rain spread over the whole width.
  EXPECT_FLOAT_EQ(CCParticleSnow::create()->getPosVar().x, 240);
  // The variance reaches both ways from the centre: 240 ± 240 spans x from 0 to 480.
  EXPECT_FLOAT_EQ(CCParticleRain::create()->getPosVar().x, 240);
  EXPECT_FLOAT_EQ(CCParticleFire::create()->getPosVar().y, 20);
  // Purging the cache makes it again on the next use.
  CCTextureCache::purgeSharedTextureCache();
  // The earlier pointer is not used after the purge, which may have dropped the texture's last
  // reference.
  EXPECT_NE(loadFireTexture(), nullptr);
}

}  // namespace
}  // namespace gx::test
