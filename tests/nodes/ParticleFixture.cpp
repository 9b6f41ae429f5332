/*
 * Sets up and takes down the shared engine state that drawing tests rely on, and offers helpers to
 * make textures, prepare a frame and compare colours. Textures come either from a PNG written to
 * the test's folder and loaded through the cache, or straight from raw pixels. Setup starts with
 * the GL context and teardown ends with it, since everything between may own GL objects.
 */
#include "ParticleFixture.h"

#include <cstdlib>

#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCNode.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"
#include "support/PngFixtures.h"

namespace gx::test {

void ParticleTest::SetUp() {
  GLTest::SetUp();
  CCDirector::sharedDirector()->setContentScaleFactor(1);
  CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path()});
  // A fixed seed makes the values drawn from rand() repeat from run to run.
  std::srand(1);
}

void ParticleTest::TearDown() {
  // The director goes first because it holds nodes and they hold textures; the cache, the file
  // utilities and the matrix stacks follow while the GL context still exists.
  CCDirector::sharedDirector()->release();
  CCTextureCache::purgeSharedTextureCache();
  CCFileUtils::purgeSharedFileUtils();
  kmGLFreeAll();
  GLTest::TearDown();
}

void ParticleStageTest::SetUp() {
  ParticleTest::SetUp();
  stage = CCNode::create();
  // The node comes from create() autoreleased, so the fixture takes its own reference to keep it
  // through a pool drain.
  stage->retain();
  // Entered by hand, as no scene runs here to do it; TearDown pairs it with onExit before letting
  // the node go.
  stage->onEnter();
}

void ParticleStageTest::TearDown() {
  stage->onExit();
  stage->release();
  ParticleTest::TearDown();
}

std::string pngBytes(int side, Rgba (*texel)(int x, int y)) {
  std::vector<unsigned char> pixels;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const Rgba t = texel(x, y);
      pixels.insert(pixels.end(), t.begin(), t.end());
    }
  }
  const auto png = encodePng(PNG_FORMAT_RGBA, pixels, side, side);
  return std::string(png.begin(), png.end());
}

CCTexture2D* solidTexture(TemporaryFolder& folder, const std::string& name, Rgba color, int side) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), color.begin(), color.end());
  const auto png = encodePng(PNG_FORMAT_RGBA, pixels, side, side);
  folder.write(name, std::string(png.begin(), png.end()));
  // The cache looks textures up by name, so one name should keep to one colour within a test: a
  // second colour under it would give back the first texture.
  return CCTextureCache::sharedTextureCache()->addImage(name.c_str());
}

CCTexture2D* rawTexture(Rgba color, bool premultiplied) {
  const Rgba pixels[4] = {color, color, color, color};
  auto* image = new CCImage();
  // Four pixels of four bytes make a 2 x 2 image, 16 bytes in all. The flag only tells the image
  // how to regard the colour; the bytes are not multiplied here.
  image->initWithRawPixels(pixels, sizeof(pixels), 2, 2, 8, premultiplied);
  auto* texture = new CCTexture2D();
  texture->initWithImage(image);
  image->release();
  // Unlike solidTexture, no cache holds this texture: a caller that needs it past the next pool
  // drain must retain it or give it to a node.
  texture->autorelease();
  return texture;
}

std::string base64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(v >> shift) & 63];
  }
  const size_t rest = bytes.size() - i;
  // One byte left over gives two characters and "==", two give three and "=". When nothing is
  // left, as for empty input, no padding is added.
  if (rest) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    text += kAlphabet[(v >> 18) & 63];
    text += kAlphabet[(v >> 12) & 63];
    text += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

void beginPixelFrame(Rgba clear) {
  kmMat4 projection;
  // The projection spans 256 units over a 256-pixel viewport, so point (128, 64) lies 128 pixels
  // from the left and 64 from the bottom.
  kmMat4Ortho(&projection, 0, 256, 0, 256, -1, 1);
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadMatrix(&projection);
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLLoadIdentity();
  gl::viewport(0, 0, 256, 256);
  gl::clearColor(clear[0] / 255.f, clear[1] / 255.f, clear[2] / 255.f, clear[3] / 255.f);
  gl::clear(GL_COLOR_BUFFER_BIT);
  // With this blending the source replaces what is there, so a draw that sets no blend function of
  // its own does not mix with the clear colour. Going through the state cache keeps its record in
  // step with GL.
  ccGLStateBlendFunc(GL_ONE, GL_ZERO);
}

testing::AssertionResult colorNear(const Rgba& actual, const Rgba& expected, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    // The tolerance is inclusive: for 128 and a tolerance of 2, the values 126 to 130 pass. The
    // first channel outside it ends the check, and the message shows both colours whole.
    if (std::abs(int(actual[i]) - int(expected[i])) > tolerance) {
      return testing::AssertionFailure()
             << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2])
             << ", " << int(actual[3]) << "), expected (" << int(expected[0]) << ", "
             << int(expected[1]) << ", " << int(expected[2]) << ", " << int(expected[3]) << ")";
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace gx::test
