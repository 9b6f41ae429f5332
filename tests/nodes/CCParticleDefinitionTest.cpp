/*
 * Checks how particle systems are built from definition files. Tables of key and value text are
 * joined, written out as a property list in the test folder and loaded through the system's create
 * function. The results are then compared through the getters, the texture cache or drawn pixels.
 * Joined tables may name a key twice, and the tests count on the later entry being the one that
 * applies. The last two tests separate content that is refused, which yields null, from a file
 * that cannot be read, which yields an empty system.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ParticleDrawing.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "support/CompressedFixtures.h"

namespace gx::test {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

/// A definition file: every value as text, as the reader sees it.
std::string definition(const Entries& entries) {
  // Keys and values go in without escaping, so they must not hold markup characters such as & or
  // <.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
  for (const auto& [key, value] : entries) {
    xml += "<key>" + key + "</key><string>" + value + "</string>";
  }
  return xml + "</dict></plist>\n";
}

// Appends and does not replace: a key present in both lists is written twice. Adding maxParticles
// -1 to the common table leaves 40 in the file ahead of it, and the refusal expected for that case
// depends on the -1 winning. The first list is taken by value, so the shared tables stay
// unchanged.
Entries with(Entries entries, const Entries& more) {
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

// Keys read in both emitter modes. The four channels of each colour differ from one another, so a
// swapped channel shows up in the getters. There is no emitter type here, so a mode table or a
// separate entry has to add it.
const Entries kCommon = {
    {"maxParticles", "40"},           {"angle", "30"},
    {"angleVariance", "5"},           {"duration", "2.5"},
    {"blendFuncSource", "770"},       {"blendFuncDestination", "1"},
    {"startColorRed", "0.1"},         {"startColorGreen", "0.2"},
    {"startColorBlue", "0.3"},        {"startColorAlpha", "0.4"},
    {"startColorVarianceRed", "0.5"}, {"startColorVarianceGreen", "0.6"},
    {"startColorVarianceBlue", "0.7"}, {"startColorVarianceAlpha", "0.8"},
    {"finishColorRed", "0.9"},        {"finishColorGreen", "0.8"},
    {"finishColorBlue", "0.7"},       {"finishColorAlpha", "0.6"},
    {"finishColorVarianceRed", "0.05"}, {"finishColorVarianceGreen", "0.04"},
    {"finishColorVarianceBlue", "0.03"}, {"finishColorVarianceAlpha", "0.02"},
    {"startParticleSize", "12"},      {"startParticleSizeVariance", "3"},
    {"finishParticleSize", "-1"},     {"finishParticleSizeVariance", "1"},
    {"sourcePositionx", "160"},       {"sourcePositiony", "240"},
    {"sourcePositionVariancex", "7"}, {"sourcePositionVariancey", "9"},
    {"rotationStart", "15"},          {"rotationStartVariance", "4"},
    {"rotationEnd", "-15"},           {"rotationEndVariance", "2"},
    {"particleLifespan", "2"},        {"particleLifespanVariance", "0.5"},
};

// The maxRadius entry is a decoy: the start radius must still read 0 after loading.
const Entries kGravity = {
    {"emitterType", "0"},           {"gravityx", "-3"},
    {"gravityy", "-98"},            {"speed", "120"},
    {"speedVariance", "12"},        {"radialAcceleration", "-6"},
    {"radialAccelVariance", "2"},   {"tangentialAcceleration", "8"},
    {"tangentialAccelVariance", "1"},
    // Radius keys are not read in gravity mode.
    {"maxRadius", "99"},
};

// The speed entry is the decoy here. No variance is given for minRadius, which lets the test see
// the value used for an absent key.
const Entries kRadius = {
    {"emitterType", "1"},         {"maxRadius", "100"},
    {"maxRadiusVariance", "10"},  {"minRadius", "5"},
    {"rotatePerSecond", "45"},    {"rotatePerSecondVariance", "3"},
    // Gravity keys are not read in radius mode.
    {"speed", "99"},
};

// A mismatch is reported at these lines and not at the caller's, so the printed values have to
// tell which colour was meant.
void expectColor(const ccColor4F& color, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(color.r, r);
  EXPECT_FLOAT_EQ(color.g, g);
  EXPECT_FLOAT_EQ(color.b, b);
  EXPECT_FLOAT_EQ(color.a, a);
}

class CCParticleDefinitionTest : public ParticleTest {
 protected:
  // Writes the file first, then creates the system from the same relative name, which may include
  // a subfolder. The result is null when the definition is refused.
  CCParticleSystemQuad* load(const std::string& name, const Entries& entries) {
    write(name, definition(entries));
    return CCParticleSystemQuad::create(name.c_str());
  }
};

TEST_F(CCParticleDefinitionTest, EachEmitterModeReadsBackThroughTheGetters) {
  CCParticleSystemQuad* gravity = load("gravity.plist", with(kCommon, kGravity));
  ASSERT_NE(gravity, nullptr);
  // The system was created from a relative name but reports the full path of the file it found.
  EXPECT_EQ(gravity->getPlistFile(), m_folder / "gravity.plist");
  EXPECT_EQ(gravity->getTotalParticles(), 40u);
  EXPECT_FLOAT_EQ(gravity->getAngle(), 30);
  EXPECT_FLOAT_EQ(gravity->getAngleVar(), 5);
  EXPECT_FLOAT_EQ(gravity->getDuration(), 2.5f);
  EXPECT_EQ(gravity->getBlendFunc().src, 770u);
  EXPECT_EQ(gravity->getBlendFunc().dst, 1u);
  expectColor(gravity->getStartColor(), 0.1f, 0.2f, 0.3f, 0.4f);
  expectColor(gravity->getStartColorVar(), 0.5f, 0.6f, 0.7f, 0.8f);
  expectColor(gravity->getEndColor(), 0.9f, 0.8f, 0.7f, 0.6f);
  expectColor(gravity->getEndColorVar(), 0.05f, 0.04f, 0.03f, 0.02f);
  EXPECT_FLOAT_EQ(gravity->getStartSize(), 12);
  EXPECT_FLOAT_EQ(gravity->getStartSizeVar(), 3);
  EXPECT_FLOAT_EQ(gravity->getEndSize(), -1);
  EXPECT_FLOAT_EQ(gravity->getEndSizeVar(), 1);
  // The source position places the node; the emission centre stays put.
  EXPECT_FLOAT_EQ(gravity->getPosition().x, 160);
  EXPECT_FLOAT_EQ(gravity->getPosition().y, 240);
  EXPECT_EQ(gravity->getSourcePosition().x, 0);
  EXPECT_EQ(gravity->getSourcePosition().y, 0);
  EXPECT_FLOAT_EQ(gravity->getPosVar().x, 7);
  EXPECT_FLOAT_EQ(gravity->getPosVar().y, 9);
  EXPECT_FLOAT_EQ(gravity->getStartSpin(), 15);
  EXPECT_FLOAT_EQ(gravity->getStartSpinVar(), 4);
  EXPECT_FLOAT_EQ(gravity->getEndSpin(), -15);
  EXPECT_FLOAT_EQ(gravity->getEndSpinVar(), 2);
  EXPECT_EQ(gravity->getEmitterMode(), kCCParticleModeGravity);
  EXPECT_FLOAT_EQ(gravity->getGravity().x, -3);
  EXPECT_FLOAT_EQ(gravity->getGravity().y, -98);
  EXPECT_FLOAT_EQ(gravity->getSpeed(), 120);
  EXPECT_FLOAT_EQ(gravity->getSpeedVar(), 12);
  EXPECT_FLOAT_EQ(gravity->getRadialAccel(), -6);
  EXPECT_FLOAT_EQ(gravity->getRadialAccelVar(), 2);
  EXPECT_FLOAT_EQ(gravity->getTangentialAccel(), 8);
  EXPECT_FLOAT_EQ(gravity->getTangentialAccelVar(), 1);
  // The file says 99, but that key belongs to the other mode.
  EXPECT_EQ(gravity->getStartRadius(), 0);
  EXPECT_FLOAT_EQ(gravity->getLife(), 2);
  EXPECT_FLOAT_EQ(gravity->getLifeVar(), 0.5f);
  // The rate is not in the file. It follows from the particle count divided by the lifespan: 40 /
  // 2 = 20 a second.
  EXPECT_FLOAT_EQ(gravity->getEmissionRate(), 20);
  // The tables name no texture and carry no image data, which is accepted and leaves the texture
  // null.
  EXPECT_EQ(gravity->getTexture(), nullptr);

  CCParticleSystemQuad* radius = load("radius.plist", with(kCommon, kRadius));
  ASSERT_NE(radius, nullptr);
  EXPECT_EQ(radius->getEmitterMode(), kCCParticleModeRadius);
  EXPECT_FLOAT_EQ(radius->getStartRadius(), 100);
  EXPECT_FLOAT_EQ(radius->getStartRadiusVar(), 10);
  EXPECT_FLOAT_EQ(radius->getEndRadius(), 5);
  // The radius table has no entry for this variance, so it reads as 0.
  EXPECT_EQ(radius->getEndRadiusVar(), 0);
  EXPECT_FLOAT_EQ(radius->getRotatePerSecond(), 45);
  EXPECT_FLOAT_EQ(radius->getRotatePerSecondVar(), 3);
  // The 99 given for the speed is skipped in radius mode.
  EXPECT_EQ(radius->getSpeed(), 0);
  EXPECT_FLOAT_EQ(radius->getEmissionRate(), 20);
}

TEST_F(CCParticleDefinitionTest, TextureNamesResolveAgainstTheDefinitionsFolder) {
  // Two images share a file name in different folders, so a lookup in the wrong folder would still
  // find a picture, just not the expected one.
  write("fx/fire.png", pngBytes(2, [](int, int) { return kRed; }));
  write("fire.png", pngBytes(2, [](int, int) { return kGreen; }));
  struct Case {
    const char* definition;
    const char* texture;
    const char* loaded;
  };
  // The folder part of the texture name is dropped and the definition's own folder is put in its
  // place. For fx/fire.plist, other/fire.png becomes fire.png and then fx/fire.png, and a name
  // that already has the folder does not get it twice.
  const Case cases[] = {
      {"fx/fire.plist", "fire.png", "fx/fire.png"},
      {"fx/fire.plist", "fx/fire.png", "fx/fire.png"},
      {"fx/fire.plist", "other/fire.png", "fx/fire.png"},
      {"fire.plist", "img/fire.png", "fire.png"},
      {"fire.plist", "fire.png", "fire.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.definition) + " naming " + c.texture);
    CCParticleSystemQuad* system =
        load(c.definition, with(with(kCommon, kGravity), {{"textureFileName", c.texture}}));
    ASSERT_NE(system, nullptr);
    // The cache hands back the same object for the same image, so comparing pointers tells which
    // of the two files was loaded. The colours themselves are not read.
    EXPECT_EQ(system->getTexture(), CCTextureCache::sharedTextureCache()->addImage(c.loaded));
  }
}

TEST_F(CCParticleDefinitionTest, AnEmbeddedCompressedImageIsDrawn) {
  const std::string png = pngBytes(4, [](int, int) { return Rgba{0, 200, 100, 255}; });
  // Both wrappings of the compressed data must be accepted. Each round uses its own texture name,
  // as the second would otherwise find the first one's image in the cache.
  for (const bool gzip : {true, false}) {
    SCOPED_TRACE(gzip ? "gzip" : "zlib");
    const std::string packed = gzip ? gzipBytes(png) : deflateBytes(png);
    const std::string name = gzip ? "fx/embedded.plist" : "fx/zlib.plist";
    // The added entries override the common ones to make the drawing predictable. Speed, gravity
    // and acceleration of 0 keep the particles on the node, and white without variance lets the
    // texture's colour through unchanged. No image file of either name is written, so the picture
    // can come only from the embedded data.
    CCParticleSystemQuad* system = load(
        name, with(with(kCommon, kGravity),
                   {{"textureFileName", gzip ? "spot.png" : "zlib.png"},
                    {"textureImageData", base64(packed)},
                    {"startColorVarianceRed", "0"}, {"startColorVarianceGreen", "0"},
                    {"startColorVarianceBlue", "0"}, {"startColorVarianceAlpha", "0"},
                    {"startColorRed", "1"}, {"startColorGreen", "1"},
                    {"startColorBlue", "1"}, {"startColorAlpha", "1"},
                    {"finishColorVarianceRed", "0"}, {"finishColorVarianceGreen", "0"},
                    {"finishColorVarianceBlue", "0"}, {"finishColorVarianceAlpha", "0"},
                    {"finishColorRed", "1"}, {"finishColorGreen", "1"},
                    {"finishColorBlue", "1"}, {"finishColorAlpha", "1"},
                    {"speed", "0"}, {"speedVariance", "0"}, {"gravityy", "0"},
                    {"gravityx", "0"}, {"sourcePositionVariancex", "0"},
                    {"sourcePositionVariancey", "0"}, {"radialAccelVariance", "0"},
                    {"tangentialAccelVariance", "0"}, {"radialAcceleration", "0"},
                    {"tangentialAcceleration", "0"}, {"particleLifespanVariance", "0"},
                    {"startParticleSizeVariance", "0"}, {"blendFuncSource", "1"},
                    {"blendFuncDestination", "771"}}));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    // Cached under the resolved name.
    EXPECT_EQ(system->getTexture(),
              CCTextureCache::sharedTextureCache()->textureForKey(gzip ? "fx/spot.png"
                                                                       : "fx/zlib.png"));
    EXPECT_TRUE(system->getTexture()->hasPremultipliedAlpha());
    // Replaces the position of 160, 240 that the definition gave the node.
    system->setPosition(CCPoint(60, 60));
    // At 20 particles a second, 0.1 s leaves time for about two.
    system->update(0.1f);
    // Without this check, a system that emitted nothing would show up only as a wrong pixel.
    ASSERT_GT(system->getParticleCount(), 0u);
    beginPixelFrame(kBlack);
    system->visit();
    EXPECT_TRUE(colorNear(readPixel(60, 60), {0, 200, 100, 255}, 1));
  }

  // A second definition naming the same texture shares the first image.
  const std::string red = pngBytes(4, [](int, int) { return kRed; });
  // Relies on the gzip round above having cached fx/spot.png. The red image embedded here differs
  // from the cached one and must not take its place.
  CCParticleSystemQuad* second = load(
      "fx/second.plist", with(with(kCommon, kGravity), {{"textureFileName", "spot.png"},
                                                        {"textureImageData", base64(gzipBytes(red))}}));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("fx/spot.png"));
}

TEST_F(CCParticleDefinitionTest, RefusedDefinitions) {
  const std::string png = pngBytes(2, [](int, int) { return kRed; });
  // The three image cases fail at successive stages: the text does not decode to anything usable,
  // the decoded bytes are not compressed data, and the inflated bytes are not an image. The
  // emitter type case adds no mode table, as 2 is neither of the two modes.
  const struct {
    const char* name;
    Entries entries;
  } cases[] = {
      {"emitter type 2", with(kCommon, {{"emitterType", "2"}})},
      {"maxParticles -1", with(with(kCommon, kGravity), {{"maxParticles", "-1"}})},
      {"maxParticles 20000", with(with(kCommon, kGravity), {{"maxParticles", "20000"}})},
      {"image data that is not base64 of anything",
       with(with(kCommon, kGravity), {{"textureImageData", "A"}})},
      {"image data that does not inflate",
       with(with(kCommon, kGravity), {{"textureImageData", base64(png)}})},
      {"image data that is no picture",
       with(with(kCommon, kGravity), {{"textureImageData", base64(gzipBytes("not a picture"))}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round writes refused.plist again with its own entries before loading it.
    EXPECT_EQ(load("refused.plist", c.entries), nullptr);
  }
  // The upper limit is inclusive: 16384 loads while 20000 above does not. This shows that the
  // refusals come from the values and not from the tables they share.
  EXPECT_NE(load("limit.plist", with(with(kCommon, kGravity), {{"maxParticles", "16384"}})), nullptr);
}

// A missing file still gives an object, with no particles, gravity mode and no texture, so callers
// get null only for content that was read and refused.
TEST_F(CCParticleDefinitionTest, AnUnreadableFileGivesAnEmptySystem) {
  CCParticleSystemQuad* system = CCParticleSystemQuad::create("missing.plist");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->getTotalParticles(), 0u);
  EXPECT_EQ(system->getEmitterMode(), kCCParticleModeGravity);
  EXPECT_EQ(system->getTexture(), nullptr);
  // A full second must emit nothing when the total is 0.
  system->update(1);
  EXPECT_EQ(system->getParticleCount(), 0u);
  beginPixelFrame(kBlack);
  // No pixel is checked afterwards. The test only requires that visiting a system without texture
  // and particles completes.
  system->visit();
}

}  // namespace
}  // namespace gx::test
