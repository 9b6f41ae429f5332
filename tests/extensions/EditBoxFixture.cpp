/*
 * Builds the 256 x 256 offscreen window, the scripted text input and the keyboard recorder that
 * the edit box tests share, and takes them down again. Tests tap through the scripted input, draw
 * with drawFrame and read keyboard notifications with takeKeyboard. SetUp makes the platform view
 * before the GL view and the director's settings. TearDown releases the director first and purges
 * the shared caches before the GL test base closes.
 */
#include "EditBoxFixture.h"

#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCIMEDelegate.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/extensions/controls/CCScale9Sprite.h"
#include "engine/extensions/editbox/CCEditBox.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "engine/platform/linux/ScriptedTextFieldInput.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx::test {

/// Writes down the keyboard notifications every delegate hears.
class KeyboardRecorder : public CCIMEDelegate {
 public:
  // Each notification adds its name and a space; takeKeyboard cuts off the last space.
  std::string log;

 protected:
  void keyboardWillShow(CCIMEKeyboardInfo&) override { log += "willShow "; }
  void keyboardDidShow(CCIMEKeyboardInfo&) override { log += "didShow "; }
  void keyboardWillHide(CCIMEKeyboardInfo&) override { log += "willHide "; }
  void keyboardDidHide(CCIMEKeyboardInfo&) override { log += "didHide "; }
};

void EditBoxTest::SetUp() {
  GLTest::SetUp();
  CCDirector* director = CCDirector::sharedDirector();
  director->setContentScaleFactor(1);
  CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path()});
  m_platformView = EAGLView::create(OffscreenGLSurface::createWithContext(256, 256, sharedGLContext()),
                                    kGLColorFormatRGBA8, kGLDepthFormat16);
  ASSERT_NE(m_platformView, nullptr);
  // The keyboard moves at once here; the slide's animation has its own test.
  m_platformView->setKeyboardFrame(CCRect(0, 156, 256, 100), 0.0f);
  CCEGLView* glView = CCEGLView::sharedEGLView();
  glView->setFrameSize(256, 256);
  director->setOpenGLView(glView);
  glView->setDesignResolutionSize(256, 256, kResolutionExactFit);
  director->setProjection(kCCDirectorProjection2D);
  director->setDepthTest(false);
  auto input = std::make_unique<ScriptedTextFieldInput>();
  // The raw pointer is taken before the move, because install receives the ownership and input is
  // empty afterwards. Use m_input only while that input stays installed.
  m_input = input.get();
  TextFieldInput::install(std::move(input));
  m_keyboard = new KeyboardRecorder();
}

void EditBoxTest::TearDown() {
  CCDirector::sharedDirector()->release();
  CCPoolManager::purgePoolManager();
  CCScriptEngineManager::purgeSharedManager();
  delete m_keyboard;
  TextFieldInput::install(nullptr);
  CCEGLView::purgeSharedEGLView();
  EAGLView::destroy();
  CCSpriteFrameCache::purgeSharedSpriteFrameCache();
  CCTextureCache::purgeSharedTextureCache();
  CCFileUtils::purgeSharedFileUtils();
  kmGLFreeAll();
  GLTest::TearDown();
}

CCScene* EditBoxTest::scene() {
  CCDirector* director = CCDirector::sharedDirector();
  if (!director->getRunningScene()) {
    director->runWithScene(CCScene::create());
    // runWithScene only hands the scene to the director; the first drawScene makes it the running
    // one, which the return below relies on.
    director->drawScene();
  }
  return director->getRunningScene();
}

extension::CCScale9Sprite* EditBoxTest::background() {
  const Rgba blue = {0, 0, 255, 255};
  std::vector<Rgba> pixels(12 * 12, blue);
  auto* image = new CCImage();
  image->initWithRawPixels(pixels.data(), static_cast<long>(pixels.size() * 4), 12, 12, 8, true);
  auto* texture = new CCTexture2D();
  texture->initWithImage(image);
  // The image is needed only to fill the texture, so its reference is given up here. The texture
  // goes to the autorelease pool, so whatever uses it past the next drain has to hold its own
  // reference.
  image->release();
  texture->autorelease();
  CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 12, 12));
  return extension::CCScale9Sprite::createWithSpriteFrame(frame);
}

extension::CCEditBox* EditBoxTest::box(float width, float height) {
  return extension::CCEditBox::create(CCSize(width, height), background());
}

// Tests give y from the bottom of the window, while the input counts from the top: a tap at y = 50
// is sent as 206.
void EditBoxTest::tap(float x, float y) { m_input->tapAt(x, 256 - y); }

std::vector<Rgba> EditBoxTest::drawFrame() {
  CCDirector::sharedDirector()->drawScene();
  std::vector<unsigned char> bytes;
  int width = 0;
  int height = 0;
  m_platformView->readPixels(bytes, width, height);
  // Sized from what readPixels reports, with four bytes, red first, making up each pixel.
  std::vector<Rgba> frame(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < frame.size(); ++i) {
    frame[i] = {bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]};
  }
  return frame;
}

std::string EditBoxTest::takeKeyboard() {
  std::string log;
  // The swap empties the recorder, so each call returns only what was heard since the one before.
  log.swap(m_keyboard->log);
  while (!log.empty() && log.back() == ' ') log.pop_back();
  return log;
}

}  // namespace gx::test
