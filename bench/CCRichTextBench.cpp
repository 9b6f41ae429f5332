// Chat lines in rich texts: filling one, and drawing many that do not change.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "engine/core/CCDirector.h"
#include "engine/extensions/richtext/CCRichText.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"

namespace gx {
namespace {

using extension::CCRichText;
using extension::CCScrollView;

bool makeGLCurrent() {
  static GLContext* const context = GLContext::createOffscreen(256, 256);
  return context && context->makeCurrent();
}

// Emoticons 1 to 3, two frames each.
void registerEmoticons() {
  // The frame cache is shared by the process and both benchmarks call this, so the flag makes
  // every call after the first do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  const unsigned char pixels[16 * 16 * 4] = {};
  auto* image = new CCImage();
  image->initWithRawPixels(pixels, sizeof(pixels), 16, 16, 8, true);
  auto* texture = new CCTexture2D();
  texture->initWithImage(image);
  image->release();
  for (int emoticon = 1; emoticon <= 3; ++emoticon) {
    for (int frame = 0; frame < 2; ++frame) {
      // Emoticon 2, frame 1 becomes "ui_emote_0020001.png".
      const std::string name = "ui_emote_00" + std::to_string(emoticon) + "000" + std::to_string(frame) + ".png";
      CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
          CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 16, 16)), name.c_str());
    }
  }
}

// 200 characters, half CJK, half ASCII, with 10 colour codes and 3
// emoticons spread through it.
std::string chatLine() {
  static const char* const kColors[] = {"#R", "#G", "#B", "#Y", "#W", "#cff8800", "#c00ffcc", "#K", "#R", "#G"};
  std::string line;
  for (int i = 0; i < 200; ++i) {
    // A colour code goes in before characters 0, 20, 40 and so on up to 180, which uses the ten
    // entries once each. A longer line would need more entries, as the index is i / 20.
    if (i % 20 == 0) line += kColors[i / 20];
    // Characters 50, 100 and 150 are preceded by #001, #002 and #003, the three emoticons
    // registered above. At 100 a colour code is due as well and comes first, giving
    // "#cff8800#002".
    if (i == 50 || i == 100 || i == 150) line += "#00" + std::to_string(i / 50);
    // Odd positions take a three-byte UTF-8 character and even ones a single byte, so the 200
    // characters fill 400 bytes before the codes are counted.
    line += i % 2 ? "\xE4\xBD\xA0" : "a";
  }
  return line;
}

void BM_RichTextSetString(benchmark::State& state) {
  if (!makeGLCurrent()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  CCDirector::sharedDirector();
  registerEmoticons();
  const std::string line = chatLine();
  CCRichText* text = CCRichText::create(CCSize(300, 0), "DejaVu Sans", 16);
  text->retain();
  // Reset once the label exists, so the texture count below covers only what the setString loop
  // generates.
  resetGLCallCounts();
  for (auto _ : state) {
    text->setString(line.c_str());
    // Reading the size inside the loop keeps the result in use, and any layout put off until the
    // size is asked for would be timed too.
    benchmark::DoNotOptimize(text->getContentSize());
  }
  // Seconds per character (printed with an SI prefix: 3.2u is 3.2 us).
  state.counters["s/char"] =
      benchmark::Counter(200, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The call count covers all iterations, so dividing by them gives the textures generated for one
  // filling of the label.
  state.counters["textures/line"] =
      static_cast<double>(glCallCount(GLCall::GenTextures)) / static_cast<double>(state.iterations());
  text->release();
}
BENCHMARK(BM_RichTextSetString)->Unit(benchmark::kMicrosecond);

// 50 filled labels in a scroll view: a frame with no text change.
void BM_RichTextStillFrame(benchmark::State& state) {
  if (!makeGLCurrent()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  CCDirector::sharedDirector();
  registerEmoticons();
  const std::string line = chatLine();
  CCScrollView* view = CCScrollView::create(CCSize(256, 256));
  view->retain();
  for (int i = 0; i < 50; ++i) {
    CCRichText* text = CCRichText::create(CCSize(300, 0), "DejaVu Sans", 16);
    text->setString(line.c_str());
    // Labels are placed 60 units apart, so the last one sits at 49 * 60 = 2940, far beyond the
    // 256-unit view.
    text->setPosition(CCPoint(0, 60.0f * i));
    view->addChild(text);
  }
  // One visit before counting starts keeps the work of the first frame out of the measured frames.
  view->visit();
  const uint64_t start = bench::allocationCount();
  for (auto _ : state) view->visit();
  bench::reportAllocationsPerFrame(state, start);
  view->release();
}
BENCHMARK(BM_RichTextStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gx
