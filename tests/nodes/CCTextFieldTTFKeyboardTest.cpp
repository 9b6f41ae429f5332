// A text field and the platform view's keyboard: the keyboard a field holds
// ends with its editing, its stay on the stage or its life, and taps reach
// the game again.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/CCDirector.h"
#include "engine/core/CCIMEDispatcher.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTextFieldTTF.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "support/GLTestContext.h"
#include "support/ViewedGame.h"

namespace gx::test {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A full-screen layer that claims every tap and counts it.
class TapLayer : public CCLayer {
 public:
  // The counter is borrowed, not owned, and has to outlive the layer; here it is a member of the
  // fixture, which ends the game before it goes. The layer is returned autoreleased, so the caller
  // keeps it by adding it to a scene.
  static TapLayer* create(int* taps) {
    auto* layer = new TapLayer(taps);
    layer->init();
    // One-by-one mode delivers a touch through touchBegan, the callback that counts here.
    layer->setTouchMode(kCCTouchesOneByOne);
    layer->setTouchEnabled(true);
    layer->autorelease();
    return layer;
  }
  bool touchBegan(CCTouch*, CCEvent*) override {
    // Counting on the way down alone makes a tap of down and up count once.
    ++*m_taps;
    return true;
  }

 private:
  explicit TapLayer(int* taps) : m_taps(taps) {}
  int* m_taps;
};

// Refuses to let the field detach.
class KeepingDelegate : public CCTextFieldInputDelegate {
 public:
  // For these callbacks false lets the field go on and true stops it, so attaching works and only
  // detaching is refused.
  bool onAttachWithIME(CCTextFieldTTF*) override { return false; }
  bool onDetachWithIME(CCTextFieldTTF*) override { return true; }
  bool onInsertText(CCTextFieldTTF*, const char*, int) override { return false; }
  bool onDeleteBackward(CCTextFieldTTF*, const char*, int) override { return false; }
  bool onDrawField(CCTextFieldTTF*) override { return false; }
};

// The real platform view over a 256 x 256 offscreen surface as the
// director's view, design size 256 x 256 shown 1:1.
class CCTextFieldTTFKeyboardTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    CCDirector* director = CCDirector::sharedDirector();
    m_platformView = EAGLView::create(OffscreenGLSurface::createWithContext(256, 256, sharedGLContext()),
                                      kGLColorFormatRGBA8, kGLDepthFormat16);
    ASSERT_NE(m_platformView, nullptr);
    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->setFrameSize(256, 256);
    director->setOpenGLView(glView);
    // With the design size equal to the frame size, touch coordinates need no scaling: (128, 128)
    // stays the centre, even when y is turned over.
    glView->setDesignResolutionSize(256, 256, kResolutionExactFit);
    director->setProjection(kCCDirectorProjection2D);
  }
  void TearDown() override {
    // Ends the game while the base fixture, set up first, is still in place.
    endViewedGame();
    GLTest::TearDown();
  }

  // A new running scene: a tap layer holding a field.
  CCTextFieldTTF* runFieldScene() {
    CCScene* scene = CCScene::create();
    CCLayer* layer = TapLayer::create(&m_taps);
    scene->addChild(layer);
    CCTextFieldTTF* field = CCTextFieldTTF::textFieldWithPlaceHolder("name", kDejaVuSans, 20);
    field->setPosition(CCPoint(128, 200));
    layer->addChild(field);
    CCDirector* director = CCDirector::sharedDirector();
    // runWithScene is for a director without a scene. Later calls within one test have to replace
    // the running one.
    if (director->getRunningScene()) {
      director->replaceScene(scene);
    } else {
      director->runWithScene(scene);
    }
    // A scene change is only queued until the next frame; drawing one puts the field on the stage
    // before the caller attaches it.
    director->drawScene();
    return field;
  }
  // A tap (down and up) at the view's centre; answers how many layers it
  // reached.
  int tap() {
    const int before = m_taps;
    // Down and up share one identifier so that they form a single tap, and the increment gives the
    // next tap a new one.
    const PlatformTouch touch{++m_lastTouch, 128, 128};
    m_platformView->touchesBegan({touch});
    m_platformView->touchesEnded({touch});
    // The difference is 1 when the game gets the tap and 0 when the view keeps it to end the
    // editing.
    return m_taps - before;
  }
  static CCIMEDelegate* attached() { return CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(); }

  EAGLView* m_platformView = nullptr;
  int m_taps = 0;
  intptr_t m_lastTouch = 0;
};

TEST_F(CCTextFieldTTFKeyboardTest, TheFirstTapEndsTheEditingAndLaterTapsReachTheGame) {
  CCTextFieldTTF* field = runFieldScene();
  EXPECT_EQ(tap(), 1);
  ASSERT_TRUE(field->attachWithIME());
  ASSERT_TRUE(m_platformView->isKeyboardShown());

  EXPECT_EQ(tap(), 0) << "the first tap only ends the editing";
  EXPECT_EQ(attached(), nullptr);
  EXPECT_FALSE(m_platformView->isKeyboardShown());
  EXPECT_EQ(tap(), 1);
  EXPECT_EQ(tap(), 1);

  // A field whose delegate keeps it attached keeps the keyboard.
  KeepingDelegate keeping;
  // The delegate is a local object, so it has to be unset before the test returns; the fixture's
  // teardown runs after it is gone.
  field->setDelegate(&keeping);
  ASSERT_TRUE(field->attachWithIME());
  EXPECT_EQ(tap(), 0);
  EXPECT_EQ(attached(), static_cast<CCIMEDelegate*>(field));
  EXPECT_TRUE(m_platformView->isKeyboardShown());
  field->setDelegate(nullptr);
  // With the delegate gone, this tap can end the editing, but it is still used up by doing so; the
  // game gets the next one.
  EXPECT_EQ(tap(), 0);
  EXPECT_EQ(tap(), 1);
}

TEST_F(CCTextFieldTTFKeyboardTest, AFieldThatLeavesTheStageOrDiesWhileAttachedLetsTheKeyboardGo) {
  // Declared outside the loop so that it outlives the field it is set on, which is never given
  // another delegate.
  KeepingDelegate keeping;
  const struct {
    const char* name;
    std::function<void(CCTextFieldTTF*)> leave;
  } cases[] = {
      {"removed from its layer", [](CCTextFieldTTF* field) { field->removeFromParentAndCleanup(true); }},
      {"removed, its delegate refusing to detach",
       [&keeping](CCTextFieldTTF* field) {
         field->setDelegate(&keeping);
         field->removeFromParentAndCleanup(true);
       }},
      {"its scene replaced", [this](CCTextFieldTTF*) { runFieldScene(); }},
      {"a scene pushed over its own",
       [this](CCTextFieldTTF*) {
         CCScene* cover = CCScene::create();
         cover->addChild(TapLayer::create(&m_taps));
         CCDirector::sharedDirector()->pushScene(cover);
       }},
      {"dead, never on the stage",
       [](CCTextFieldTTF*) {
         // This field replaces the scene's field as the attached one. It was never added to a
         // parent, so no leaving of the stage can detach it and the release has to.
         auto* field = new CCTextFieldTTF();
         ASSERT_TRUE(field->initWithString("", kDejaVuSans, 20));
         ASSERT_TRUE(field->attachWithIME());
         // An assertion inside the lambda leaves only the lambda; the checks in the loop still
         // run.
         ASSERT_EQ(attached(), static_cast<CCIMEDelegate*>(field));
         field->release();
       }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    CCTextFieldTTF* field = runFieldScene();
    ASSERT_TRUE(field->attachWithIME());
    ASSERT_TRUE(m_platformView->isKeyboardShown());
    // The field may be destroyed by this call, so the checks below ask only the dispatcher and the
    // view and never touch the pointer.
    test.leave(field);
    // Lets a pushed scene take over, since pushScene too waits for the next frame.
    CCDirector::sharedDirector()->drawScene();
    EXPECT_EQ(attached(), nullptr);
    EXPECT_FALSE(m_platformView->isKeyboardShown());
    // Exactly 1 also shows that a covered or replaced tap layer, which shares the counter, no
    // longer receives touches.
    EXPECT_EQ(tap(), 1) << "the first tap reaches the game";
  }
}

}  // namespace
}  // namespace gx::test
