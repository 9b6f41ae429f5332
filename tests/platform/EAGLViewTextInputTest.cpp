#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CCIMEDelegate.h"
#include "engine/core/CCIMEDispatcher.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/OffscreenGLSurface.h"
#include "support/GLTestContext.h"
#include "support/EngineTest.h"

namespace gx::test {
namespace {

// A text field that takes the keyboard and writes down what reaches it.
class TextRecorder : public CCIMEDelegate {
 public:
  std::vector<std::string> log;
  CCIMEKeyboardInfo lastInfo;

 protected:
  bool canAttachWithIME() override { return true; }
  bool canDetachWithIME() override { return true; }
  void insertText(const char* text, int length) override { log.push_back("insert:" + std::string(text, length)); }
  void deleteBackward() override { log.push_back("delete"); }
  void keyboardWillShow(CCIMEKeyboardInfo& info) override { note("willShow", info); }
  void keyboardDidShow(CCIMEKeyboardInfo& info) override { note("didShow", info); }
  void keyboardWillHide(CCIMEKeyboardInfo& info) override { note("willHide", info); }
  void keyboardDidHide(CCIMEKeyboardInfo& info) override { note("didHide", info); }

 private:
  void note(const char* what, const CCIMEKeyboardInfo& info) {
    log.push_back(what);
    lastInfo = info;
  }
};

// Counts the touch calls by phase: "b1 e1".
class PhaseRecorder : public EGLTouchDelegate {
 public:
  std::string calls;
  void touchesBegan(CCSet* touches, CCEvent*) override { note('b', touches); }
  void touchesMoved(CCSet* touches, CCEvent*) override { note('m', touches); }
  void touchesEnded(CCSet* touches, CCEvent*) override { note('e', touches); }
  void touchesCancelled(CCSet* touches, CCEvent*) override { note('c', touches); }

 private:
  void note(char phase, CCSet* touches) {
    calls += (calls.empty() ? "" : " ") + std::string(1, phase) + std::to_string(touches->count());
  }
};

class EAGLViewTextInputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_view = EAGLView::create(OffscreenGLSurface::createWithContext(320, 240, sharedGLContext()), kGLColorFormatRGBA8, kGLDepthFormat16);
    ASSERT_NE(m_view, nullptr);
    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->setFrameSize(320, 240);
    glView->setTouchDelegate(&m_touches);
    m_view->setTextInputSwitch([this](bool on) { m_switches += on ? "on " : "off "; });
    ASSERT_TRUE(m_field.attachWithIME());
  }
  void TearDown() override {
    m_field.detachWithIME();
    CCEGLView::sharedEGLView()->setTouchDelegate(nullptr);
    CCEGLView::purgeSharedEGLView();
    EAGLView::destroy();
    EngineTest::TearDown();
  }

  std::string log() const {
    std::string text;
    for (const std::string& entry : m_field.log) text += (text.empty() ? "" : " ") + entry;
    return text;
  }

  EAGLView* m_view = nullptr;
  TextRecorder m_field;
  PhaseRecorder m_touches;
  std::string m_switches;
};

TEST_F(EAGLViewTextInputTest, MarkedTextIsSentOnceWhenCommittedAndDroppedByNewText) {
  m_view->setMarkedText("ni");
  EXPECT_TRUE(m_view->hasMarkedText());
  m_view->unmarkText();
  m_view->unmarkText();
  m_view->setMarkedText("hao");
  m_view->insertText("\xE5\xA5\xBD");
  m_view->setMarkedText("x");
  m_view->deleteBackward();
  EXPECT_FALSE(m_view->hasMarkedText());
  EXPECT_EQ(log(), "insert:ni insert:\xE5\xA5\xBD delete");
}

TEST_F(EAGLViewTextInputTest, ShowingTheKeyboardPostsItsMovesInDesignUnits) {
  CCEGLView::sharedEGLView()->setKeyboardVisible(true);
  EXPECT_TRUE(m_view->isFirstResponder());
  EXPECT_TRUE(m_view->isKeyboardShown());
  EXPECT_EQ(log(), "willShow didShow");
  // The lower 40% of a 240-point view, origin bottom left: it rises from
  // just below the view.
  EXPECT_EQ(m_field.lastInfo.begin.origin.y, -96);
  EXPECT_EQ(m_field.lastInfo.end.origin.y, 0);
  EXPECT_EQ(m_field.lastInfo.end.size.width, 320);
  EXPECT_EQ(m_field.lastInfo.end.size.height, 96);

  CCEGLView::sharedEGLView()->setKeyboardVisible(false);
  EXPECT_FALSE(m_view->isKeyboardShown());
  EXPECT_EQ(log(), "willShow didShow willHide didHide");
  EXPECT_EQ(m_field.lastInfo.end.origin.y, -96);
  EXPECT_EQ(m_switches, "on off ");
}

TEST_F(EAGLViewTextInputTest, ASetKeyboardRectangleIsScaledToDesignUnits) {
  CCEGLView::sharedEGLView()->setDesignResolutionSize(160, 120, kResolutionExactFit);
  m_view->setKeyboardFrame(CCRect(0, 200, 320, 40), 0.5f);
  m_view->becomeFirstResponder();
  EXPECT_EQ(m_field.lastInfo.end.origin.y, 0);
  EXPECT_EQ(m_field.lastInfo.end.size.width, 160);
  EXPECT_EQ(m_field.lastInfo.end.size.height, 20);
  EXPECT_FLOAT_EQ(m_field.lastInfo.duration, 0.5f);
  m_view->resignFirstResponder();
}

// The keyboard (the lower 40% of the window) in design units of a
// 1024 x 768 design, at each policy in a portrait and a landscape window:
// pixels from the viewport's origin over the policy's scales. Show-all
// puts the viewport inside the window (x or y above 0), no-border beyond
// it (below 0).
TEST_F(EAGLViewTextInputTest, TheKeyboardsRectangleIsInDesignUnitsUnderEveryPolicyAndShape) {
  const struct {
    const char* name;
    float width, height;
    int policy;
    CCRect end;  // design units, origin bottom left
  } cases[] = {
      // Scale 600 / 1024; viewport (0, 175): the keyboard's top, 320 pixels
      // up, is 145 pixels above the design's bottom.
      {"show-all portrait", 600, 800, kResolutionShowAll, CCRect(0, -298.6667f, 1024, 546.1333f)},
      // Scale 0.9375; viewport (160, 0).
      {"show-all landscape", 1280, 720, kResolutionShowAll, CCRect(-170.6667f, 0, 1365.3333f, 307.2f)},
      // Scale 800 / 768; viewport (-233.33, 0).
      {"no-border portrait", 600, 800, kResolutionNoBorder, CCRect(224, 0, 576, 307.2f)},
      // Scale 1.25; viewport (0, -120).
      {"no-border landscape", 1280, 720, kResolutionNoBorder, CCRect(0, 96, 1024, 230.4f)},
      {"exact fit portrait", 600, 800, kResolutionExactFit, CCRect(0, 0, 1024, 307.2f)},
      {"exact fit landscape", 1280, 720, kResolutionExactFit, CCRect(0, 0, 1024, 307.2f)},
      {"design size", 1024, 768, kResolutionShowAll, CCRect(0, 0, 1024, 307.2f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_view = EAGLView::create(OffscreenGLSurface::createWithContext(static_cast<int>(c.width),
                                                                    static_cast<int>(c.height), sharedGLContext()),
                              kGLColorFormatRGBA8, kGLDepthFormat16);
    ASSERT_NE(m_view, nullptr);
    CCEGLView* glView = CCEGLView::sharedEGLView();
    glView->setFrameSize(c.width, c.height);
    glView->setDesignResolutionSize(1024, 768, c.policy);
    m_view->becomeFirstResponder();
    const CCRect& end = m_field.lastInfo.end;
    // Float arithmetic on values below 2000: well inside a thousandth.
    EXPECT_NEAR(end.origin.x, c.end.origin.x, 1e-3f);
    EXPECT_NEAR(end.origin.y, c.end.origin.y, 1e-3f);
    EXPECT_NEAR(end.size.width, c.end.size.width, 1e-3f);
    EXPECT_NEAR(end.size.height, c.end.size.height, 1e-3f);
    m_view->resignFirstResponder();
  }
}

TEST_F(EAGLViewTextInputTest, WhileTheKeyboardIsShownTouchesAlreadyDownStillEnd) {
  // The keyboard of a text field that is not the view's own input.
  const CCRect hidden(0, 240, 320, 96);
  const CCRect shown(0, 144, 320, 96);
  int resigned = 0;
  m_view->setTextFieldResigner([&] { ++resigned; });
  m_view->touchesBegan({{1, 10, 10}});
  m_view->onKeyboardNotification(EAGLView::KeyboardNotification::DidShow, hidden, shown, 0);
  m_view->touchesMoved({{1, 12, 12}});  // dropped
  m_view->touchesBegan({{2, 50, 50}});  // closes the text field's keyboard instead
  m_view->touchesEnded({{1, 12, 12}, {2, 50, 50}});
  EXPECT_EQ(resigned, 1);
  EXPECT_EQ(m_touches.calls, "b1 e1") << "the finger down before the keyboard still ends";
  m_view->onKeyboardNotification(EAGLView::KeyboardNotification::DidHide, shown, hidden, 0);
  m_view->touchesBegan({{3, 5, 5}});
  m_view->touchesEnded({{3, 5, 5}});
  EXPECT_EQ(m_touches.calls, "b1 e1 b1 e1");
}

TEST_F(EAGLViewTextInputTest, WhileTheViewsOwnInputHasTheKeyboardTheFirstTapDetachesItsDelegate) {
  int resigned = 0;
  m_view->setTextFieldResigner([&] { ++resigned; });
  m_view->becomeFirstResponder();
  m_view->touchesBegan({{1, 50, 50}});
  m_view->touchesEnded({{1, 50, 50}});
  // Its end finds the keyboard gone and comes as an empty set: the touch
  // was never passed on.
  EXPECT_EQ(m_touches.calls, "e0") << "the first tap only ends the editing";
  EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
  EXPECT_FALSE(m_view->isFirstResponder());
  EXPECT_FALSE(m_view->isKeyboardShown());
  EXPECT_EQ(resigned, 0);
  m_view->touchesBegan({{2, 50, 50}});
  m_view->touchesEnded({{2, 50, 50}});
  EXPECT_EQ(m_touches.calls, "e0 b1 e1");

  // With nothing attached the keyboard still goes at the first tap.
  m_view->becomeFirstResponder();
  m_view->touchesBegan({{3, 50, 50}});
  m_view->touchesEnded({{3, 50, 50}});
  EXPECT_FALSE(m_view->isKeyboardShown());
  m_view->touchesBegan({{4, 50, 50}});
  m_view->touchesEnded({{4, 50, 50}});
  EXPECT_EQ(m_touches.calls, "e0 b1 e1 e0 b1 e1");
}

}  // namespace
}  // namespace gx::test
