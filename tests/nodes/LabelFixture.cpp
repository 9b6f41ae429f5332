/*
 * Gives label tests a view, a small bitmap font written to disk and a way to read back what a node
 * draws. The glyphs are solid blocks of different colours, so a single pixel tells which glyph
 * covers it. A test sets up the view and the font before it draws, and tear-down drops the cached
 * fonts and then the view.
 */
#include "LabelFixture.h"

#include "ParticleDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/nodes/CCLabelBMFont.h"
#include "engine/rendering/GLCalls.h"
#include "support/PngFixtures.h"
#include "support/TestGLView.h"

namespace gx::test {

void LabelTest::TearDown() {
  // Without this a later test that writes a font under the same name could be given this one's
  // cached data.
  CCLabelBMFont::purgeCachedData();
  ParticleTest::TearDown();
  // Deleted last, because the director was handed this pointer.
  delete m_view;
}

void LabelTest::useView(float width, float height) {
  m_view = new TestGLView(width, height);
  CCDirector* director = CCDirector::sharedDirector();
  director->setOpenGLView(m_view);
  director->setDepthTest(false);
}

void LabelTest::writeFont(const std::string& name) {
  constexpr int kWide = 64;
  constexpr int kHigh = 16;
  // Ranges are half-open and start at row 0. Columns 24 to 27 stay transparent for the space
  // glyph.
  const struct {
    int x0, x1, y1;
    Rgba color;
  } rects[] = {{0, 8, 16, kRed},    {8, 16, 16, kGreen},   {16, 24, 16, kBlue},
               {28, 52, 16, kYellow}, {52, 60, 8, kMagenta}};
  std::vector<unsigned char> pixels(kWide * kHigh * 4, 0);
  for (const auto& rect : rects) {
    for (int y = 0; y < rect.y1; ++y) {
      for (int x = rect.x0; x < rect.x1; ++x) {
        std::copy(rect.color.begin(), rect.color.end(), &pixels[(y * kWide + x) * 4]);
      }
    }
  }
  const auto png = encodePng(PNG_FORMAT_RGBA, pixels, kWide, kHigh);
  write("font.png", std::string(png.begin(), png.end()));
  // Kerning adds to the advance: 65 followed by 66 puts the second glyph at 8 - 3 = 5.
  write(name,
        "info face=\"Test\" size=16 bold=0 italic=0 padding=0,0,0,0 spacing=1,1\n"
        "common lineHeight=16 base=13 scaleW=64 scaleH=16 pages=1 packed=0\n"
        "page id=0 file=\"font.png\"\n"
        "chars count=6\n"
        "char id=65 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
        "char id=66 x=8 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
        "char id=67 x=16 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
        "char id=32 x=24 y=0 width=4 height=16 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n"
        "char id=87 x=28 y=0 width=24 height=16 xoffset=0 yoffset=0 xadvance=24 page=0 chnl=15\n"
        "char id=68 x=52 y=0 width=8 height=8 xoffset=1 yoffset=4 xadvance=10 page=0 chnl=15\n"
        "kernings count=2\n"
        "kerning first=65 second=66 amount=-3\n"
        "kerning first=66 second=67 amount=5\n");
}

std::vector<Rgba> LabelTest::drawFrame(CCNode* node) {
  beginPixelFrame(kBlack);
  node->visit();
  std::vector<Rgba> frame(256 * 256);
  // OpenGL returns the bottom row first, so pixel (x, y) counted from the bottom left is at y *
  // 256 + x.
  gl::readPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  return frame;
}

}  // namespace gx::test
