// What a bitmap-font label's text costs: a HUD writing the ten-digit text
// it shows already (against writing a new one), the call alone; and a label
// given a one-character text every frame after it once showed 15,000 short
// lines (against a label that never did), each frame setting the text and
// drawing the label into a 1024 x 768 offscreen target, reading one pixel
// back to wait for the GPU; and the switch from the long text to the short
// one itself. Counter "children": the label's sprites after the run.
#include <benchmark/benchmark.h>

#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCLabelBMFont.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/GLCalls.h"

namespace gx {
namespace {

// A font of the ten digits, each a solid 8 x 16 rectangle of a 128 x 16
// page, in a folder of its own.
class DigitFont {
 public:
  DigitFont() {
    char pattern[] = "/tmp/gx-label-bench-XXXXXX";
    m_root = mkdtemp(pattern);
    std::vector<unsigned char> pixels(128 * 16 * 4, 255);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 128;
    image.height = 16;
    image.format = PNG_FORMAT_RGBA;
    png_image_write_to_file(&image, (m_root + "/digits.png").c_str(), 0, pixels.data(), 0, nullptr);
    std::string fnt = "common lineHeight=16 base=13\npage id=0 file=\"digits.png\"\n";
    for (int digit = 0; digit < 10; ++digit) {
      fnt += "char id=" + std::to_string('0' + digit) + " x=" + std::to_string(digit * 8) +
             " y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8\n";
    }
    FILE* file = std::fopen((m_root + "/digits.fnt").c_str(), "wb");
    std::fwrite(fnt.data(), 1, fnt.size(), file);
    std::fclose(file);
  }
  ~DigitFont() {
    CCLabelBMFont::purgeCachedData();
    unlink((m_root + "/digits.png").c_str());
    unlink((m_root + "/digits.fnt").c_str());
    rmdir(m_root.c_str());
  }
  std::string path() const { return m_root + "/digits.fnt"; }

 private:
  std::string m_root;
};

bool drawInto(benchmark::State& state, std::unique_ptr<GLContext>& context) {
  context.reset(GLContext::createOffscreen(1024, 768));
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return false;
  }
  CCDirector::sharedDirector();
  kmMat4 projection;
  kmMat4Ortho(&projection, 0, 1024, 0, 768, -1, 1);
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadMatrix(&projection);
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLLoadIdentity();
  gl::viewport(0, 0, 1024, 768);
  return true;
}

// range(0): 1 writes the text shown already, 0 a new one each frame.
void BM_LabelHudText(benchmark::State& state) {
  std::unique_ptr<GLContext> context;
  if (!drawInto(state, context)) return;
  DigitFont font;
  CCLabelBMFont* label = CCLabelBMFont::create("1234567890", font.path().c_str());
  label->retain();
  label->setPosition(CCPoint(512, 384));
  CCPoolManager::sharedPoolManager()->pop();
  const char* const texts[] = {"1234567890", "1234567891"};
  size_t frame = 0;
  for (auto _ : state) label->setString(texts[state.range(0) == 1 ? 0 : frame++ % 2]);
  state.counters["children"] = label->getChildrenCount();
  label->release();
  CCPoolManager::sharedPoolManager()->push();
}
BENCHMARK(BM_LabelHudText)->ArgName("same")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// range(0): 1 after 15,000 short lines, 0 a label that never showed them.
void BM_LabelOneCharacterAfterALargeText(benchmark::State& state) {
  std::unique_ptr<GLContext> context;
  if (!drawInto(state, context)) return;
  DigitFont font;
  CCLabelBMFont* label = CCLabelBMFont::create("1", font.path().c_str());
  label->retain();
  label->setPosition(CCPoint(512, 384));
  if (state.range(0) == 1) {
    std::string lines;
    for (int i = 0; i < 15000; ++i) lines += "7\n";
    label->setString(lines.c_str());
  }
  CCPoolManager::sharedPoolManager()->pop();
  const char* const texts[] = {"1", "2"};
  unsigned char pixel[4];
  size_t frame = 0;
  for (auto _ : state) {
    label->setString(texts[frame++ % 2]);
    label->visit();
    gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  }
  state.counters["children"] = label->getChildrenCount();
  label->release();
  CCPoolManager::sharedPoolManager()->push();
}
BENCHMARK(BM_LabelOneCharacterAfterALargeText)->ArgName("after")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The switch itself: 15,000 short lines, then one character, the label
// letting go of the sprites the short text does not use.
void BM_LabelLargeTextThenOneCharacter(benchmark::State& state) {
  std::unique_ptr<GLContext> context;
  if (!drawInto(state, context)) return;
  DigitFont font;
  CCLabelBMFont* label = CCLabelBMFont::create("1", font.path().c_str());
  label->retain();
  CCPoolManager::sharedPoolManager()->pop();
  std::string lines;
  for (int i = 0; i < 15000; ++i) lines += "7\n";
  for (auto _ : state) {
    label->setString(lines.c_str());
    label->setString("1");
  }
  state.counters["children"] = label->getChildrenCount();
  label->release();
  CCPoolManager::sharedPoolManager()->push();
}
BENCHMARK(BM_LabelLargeTextThenOneCharacter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
