#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EditBoxFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/extensions/editbox/CCEditBox.h"
#include "engine/extensions/editbox/CCEditBoxImplLinux.h"
#include "engine/extensions/scrollview/CCScrollView.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/ccFrameClock.h"
#include "engine/platform/linux/FreeTypeFont.h"
#include "engine/platform/linux/ScriptedTextFieldInput.h"
#include "engine/platform/linux/TextField.h"
#include "engine/platform/linux/TextRasterizer.h"

namespace gx::test {
namespace {

using extension::CCEditBox;
using extension::CCEditBoxImplLinux;

TextField* fieldOf(CCEditBox* box) { return static_cast<CCEditBoxImplLinux*>(box->getImpl())->field(); }

// A box of 100 x 40 (preferred size 100 x 42) with its lower-left corner at
// design point (x, y), in the running scene.
CCEditBox* placedBox(CCNode* parent, float x, float y) {
  CCEditBox* box = EditBoxTest::box(100, 40);
  box->setAnchorPoint(CCPoint(0, 0));
  box->setPosition(CCPoint(x, y));
  parent->addChild(box);
  return box;
}

using CCEditBoxTest = EditBoxTest;

TEST_F(CCEditBoxTest, ATapOpensTheFieldAndTypedTextPassesTheCheck) {
  CCEditBox* box = placedBox(scene(), 20, 150);
  EXPECT_EQ(box->getPreferredSize().height, 42);
  tap(70, 170);
  TextField* field = fieldOf(box);
  EXPECT_TRUE(field->isEditing());
  EXPECT_EQ(m_input->take(), "begin");
  EXPECT_EQ(takeKeyboard(), "willShow didShow");
  EXPECT_TRUE(m_platformView->isKeyboardShown());
  EXPECT_TRUE(m_input->type("ab"));
  EXPECT_EQ(m_input->take(), "change:ok ab");
  EXPECT_STREQ(box->getText(), "ab");
  // While the keyboard is shown a tap elsewhere only closes it.
  tap(200, 20);
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(m_input->take(), "end");
  EXPECT_EQ(takeKeyboard(), "willHide didHide");
}

TEST_F(CCEditBoxTest, TheMaximumLengthCountsUtf16UnitsOfCommittedText) {
  CCEditBox* box = placedBox(scene(), 20, 150);
  box->setMaxLength(5);
  box->setText("abcd");
  box->touchDownAction();
  TextField* field = fieldOf(box);
  EXPECT_FALSE(field->shouldChangeCharacters(4, 0, "xy"));
  EXPECT_TRUE(field->shouldChangeCharacters(3, 1, "z"));
  EXPECT_FALSE(m_input->type("xy"));
  EXPECT_STREQ(box->getText(), "abcd");
  EXPECT_FALSE(m_input->type("\xF0\x9F\x98\x80"));  // two units
  box->setText("abc");
  EXPECT_TRUE(m_input->type("\xF0\x9F\x98\x80"));
  EXPECT_STREQ(box->getText(), "abc\xF0\x9F\x98\x80");
  box->setText("abc");
  m_input->compose("\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97");  // three units, marked only
  EXPECT_STREQ(box->getText(), "abc");
  EXPECT_EQ(field->shownText(), "abc\xE4\xBD\xA0\xE5\xA5\xBD\xE5\x90\x97");
  EXPECT_FALSE(m_input->commit());
  EXPECT_STREQ(box->getText(), "abc");
  m_input->compose("\xE4\xBD\xA0\xE5\xA5\xBD");
  EXPECT_TRUE(m_input->commit());
  EXPECT_STREQ(box->getText(), "abc\xE4\xBD\xA0\xE5\xA5\xBD");
  m_input->backspace();
  EXPECT_STREQ(box->getText(), "abc\xE4\xBD\xA0");
  m_input->take();
  m_input->pressReturn();
  EXPECT_EQ(m_input->take(), "return end");
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(m_platformView->isKeyboardShown());
}

TEST_F(CCEditBoxTest, SettingsReachTheField) {
  CCEditBox* box = placedBox(scene(), 20, 150);
  TextField* field = fieldOf(box);
  EXPECT_EQ(field->fontSize(), 26);  // 2 * 40 / 3
  box->setFontName("DejaVu Sans");
  EXPECT_EQ(field->fontName(), "");  // no size yet
  box->setFontSize(20);
  EXPECT_EQ(field->fontName(), "DejaVu Sans");
  EXPECT_EQ(field->fontSize(), 20);
  const struct {
    int mode, keyboard;
  } modes[] = {{0, 0}, {1, 7}, {2, 2}, {3, 5}, {4, 3}, {5, 8}, {6, 0}, {9, 0}};
  for (const auto& m : modes) {
    box->setInputMode(m.mode);
    EXPECT_EQ(field->keyboardType(), m.keyboard) << m.mode;
  }
  const struct {
    int type, key;
  } returns[] = {{0, 0}, {1, 9}, {2, 7}, {3, 6}, {4, 1}, {7, 0}};
  for (const auto& r : returns) {
    box->setReturnType(r.type);
    EXPECT_EQ(field->returnKeyType(), r.key) << r.type;
  }
  // Flags are applied, never cleared: secure entry outlives every later flag.
  EXPECT_FALSE(field->isSecureTextEntry());
  const struct {
    int flag;
    bool secure;
    int capitalisation;
  } flags[] = {{2, false, 1}, {1, false, 1}, {0, true, 1}, {1, true, 1}, {2, true, 1},
               {3, true, 2}, {4, true, 3}, {5, true, 3}};
  for (const auto& f : flags) {
    box->setInputFlag(f.flag);
    EXPECT_EQ(field->isSecureTextEntry(), f.secure) << f.flag;
    EXPECT_EQ(field->autocapitalization(), f.capitalisation) << f.flag;
  }
  box->setPlaceHolder("name");
  box->setPlaceHolder(nullptr);
  EXPECT_STREQ(box->getPlaceHolder(), "name");
  EXPECT_EQ(field->placeholder(), "name");
  box->setText(nullptr);
  EXPECT_STREQ(box->getText(), "");
}

// Red text on the blue background: the red pixels of a frame.
int redPixels(const std::vector<Rgba>& frame) {
  int count = 0;
  for (const Rgba& p : frame) count += p[0] > 128 && p[2] < 128;
  return count;
}

TEST_F(CCEditBoxTest, PasswordEntryDrawsBullets) {
  CCEditBox* box = placedBox(scene(), 20, 150);
  box->setFont("DejaVu Sans", 20);
  box->setFontColor(ccc3(255, 0, 0));
  box->setText("WWWW");
  const int plain = redPixels(drawFrame());
  box->setInputFlag(extension::kEditBoxInputFlagPassword);
  const int secure = redPixels(drawFrame());
  box->setInputFlag(extension::kEditBoxInputFlagInitialCapsWord);
  EXPECT_EQ(redPixels(drawFrame()), secure) << "a later flag keeps the text hidden";
  box->setText("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
  const int bullets = redPixels(drawFrame());
  EXPECT_GT(secure, 0);
  EXPECT_EQ(secure, bullets);
  EXPECT_GT(plain, secure);
  box->setVisible(false);
  EXPECT_EQ(redPixels(drawFrame()), 0);
}

// The box of the red pixels of a frame, in design points (y up).
struct RedInk {
  int left = 256, bottom = 256, right = -1, top = -1;
  bool any() const { return right >= 0; }
  bool inside(const CCRect& box) const {
    return left >= box.getMinX() && right < box.getMaxX() && bottom >= box.getMinY() && top < box.getMaxY();
  }
};

RedInk redInk(const std::vector<Rgba>& frame) {
  RedInk ink;
  for (int row = 0; row < 256; ++row) {
    for (int x = 0; x < 256; ++x) {
      const Rgba& p = frame[row * 256 + x];
      if (p[0] <= 128 || p[2] >= 128) continue;
      const int y = 255 - row;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::min(ink.bottom, y);
      ink.top = std::max(ink.top, y);
    }
  }
  return ink;
}

// A 200 x 60 box (preferred size 200 x 60) editing red text in its default
// font, the caret showing, over the design rectangle `onScreen` under a
// parent of the scale: its text and caret lie inside that rectangle,
// whatever the anchor point puts where.
TEST_F(CCEditBoxTest, TextAndCaretLieInsideTheBoxWhateverItsAnchor) {
  const struct {
    const char* name;
    CCPoint anchor;
    float parentScale;
    CCRect onScreen;
  } cases[] = {
      {"centre", CCPoint(0.5f, 0.5f), 1, CCRect(28, 98, 200, 60)},
      {"bottom left", CCPoint(0, 0), 1, CCRect(28, 98, 200, 60)},
      {"top right", CCPoint(1, 1), 1, CCRect(28, 98, 200, 60)},
      {"top left", CCPoint(0, 1), 1, CCRect(28, 98, 200, 60)},
      {"centre, half size", CCPoint(0.5f, 0.5f), 0.5f, CCRect(78, 113, 100, 30)},
      {"bottom left, half size", CCPoint(0, 0), 0.5f, CCRect(78, 113, 100, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCNode* parent = CCNode::create();
    parent->setScale(c.parentScale);
    scene()->addChild(parent);
    CCEditBox* box = EditBoxTest::box(200, 60);
    EXPECT_EQ(box->getContentSize().height, 60);
    box->setAnchorPoint(c.anchor);
    // The anchor point at its place in the rectangle, in the parent's units.
    const CCRect& r = c.onScreen;
    box->setPosition(CCPoint((r.getMinX() + c.anchor.x * r.size.width) / c.parentScale,
                             (r.getMinY() + c.anchor.y * r.size.height) / c.parentScale));
    parent->addChild(box);
    box->setFontColor(ccc3(255, 0, 0));
    box->setText("Wyg");
    box->touchDownAction();
    const RedInk ink = redInk(drawFrame());
    ASSERT_TRUE(ink.any());
    EXPECT_TRUE(ink.inside(r)) << "x " << ink.left << "-" << ink.right << ", y " << ink.bottom << "-"
                               << ink.top;
    // The text starts at the box's left edge, 5 points in.
    EXPECT_LE(ink.left, r.getMinX() + 5 + 2);
    // The font follows the box: 40 points (2 x 60 / 3) at full size.
    EXPECT_EQ(fieldOf(box)->fontSize(), 40 * c.parentScale);
    m_input->pressReturn();
    parent->removeFromParent();
  }
}

// Boxes that are not on the running stage draw nothing and take no focus:
// one made and kept, one in a popup built ahead, a password box in the
// next scene. A box shows while it is on the stage, and only then.
TEST_F(CCEditBoxTest, BoxesOffTheStageDrawNothing) {
  scene()->addChild(CCLayer::create());
  const auto redBox = [](const char* text) {
    CCEditBox* box = EditBoxTest::box(200, 60);
    box->setPosition(CCPoint(128, 128));
    box->setFontColor(ccc3(255, 0, 0));
    box->setText(text);
    return box;
  };
  CCEditBox* kept = redBox("kept");
  kept->retain();
  CCLayer* popup = CCLayer::create();
  popup->retain();
  CCEditBox* inPopup = redBox("popup");
  popup->addChild(inPopup);
  CCScene* next = CCScene::create();
  next->retain();
  CCEditBox* password = redBox("secret");
  password->setInputFlag(extension::kEditBoxInputFlagPassword);
  next->addChild(password);
  kept->setVisible(true);  // visible, yet off the stage

  EXPECT_FALSE(redInk(drawFrame()).any());
  for (CCEditBox* box : {kept, inPopup, password}) {
    EXPECT_TRUE(fieldOf(box)->isHidden());
    EXPECT_FALSE(m_input->focus(*fieldOf(box)));
  }
  kept->touchDownAction();
  EXPECT_FALSE(fieldOf(kept)->isEditing());

  scene()->addChild(popup);
  EXPECT_TRUE(redInk(drawFrame()).any());
  popup->removeFromParent();
  EXPECT_FALSE(redInk(drawFrame()).any());
  EXPECT_TRUE(fieldOf(inPopup)->isHidden());

  kept->release();
  popup->release();
  next->release();
}

// The caret stands after the text, spaces included: typing a space moves it
// by the space's width (the text's measured width is whole pixels).
TEST_F(CCEditBoxTest, TheCaretMovesWhenASpaceIsTyped) {
  CCEditBox* box = placedBox(scene(), 20, 150);
  box->setFont("DejaVu Sans", 20);
  box->setFontColor(ccc3(255, 0, 0));
  box->touchDownAction();
  std::unique_ptr<FreeTypeFont> font = FreeTypeFont::create("DejaVu Sans", 20);
  ASSERT_NE(font, nullptr);
  const TextExtent unconstrained{2147483648.0f, 2147483648.0f};
  ASSERT_TRUE(m_input->type("a"));
  const int afterLetter = redInk(drawFrame()).right;
  ASSERT_TRUE(m_input->type(" "));
  const int afterSpace = redInk(drawFrame()).right;
  EXPECT_EQ(afterSpace - afterLetter,
            measureTextLines("a ", *font, unconstrained).width - measureTextLines("a", *font, unconstrained).width);
  ASSERT_TRUE(m_input->type(" "));
  EXPECT_GT(redInk(drawFrame()).right, afterSpace);
  m_input->pressReturn();
}

TEST_F(CCEditBoxTest, OnARetinaViewPointsAreHalfPixels) {
  m_platformView->setContentScaleFactor(2);
  CCEditBoxImplLinux impl(nullptr);
  ASSERT_TRUE(impl.initWithSize(CCSize(200, 40)));
  const CCRect& frame = impl.field()->frame();
  EXPECT_TRUE(frame.equals(CCRect(0, 0, 100, 26)));
  EXPECT_EQ(impl.field()->fontSize(), 13);
  impl.setFont("", 30);
  EXPECT_EQ(impl.field()->fontSize(), 15);
  impl.setPosition(CCPoint(40, 100));  // pixels (40, 256 - 100) halved
  EXPECT_TRUE(impl.field()->frame().origin.equals(CCPoint(20, 78)));
}

TEST_F(CCEditBoxTest, TheFieldFollowsItsAncestors) {
  CCNode* parent = CCNode::create();
  scene()->addChild(parent);
  CCEditBox* box = placedBox(parent, 10, 20);
  TextField* field = fieldOf(box);
  // The box's top-left corner (10, 62) in view points.
  EXPECT_TRUE(field->frame().origin.equals(CCPoint(10, 256 - 62)));
  parent->setPosition(CCPoint(30, 40));
  EXPECT_TRUE(field->frame().origin.equals(CCPoint(40, 256 - 102)));
  // Under a scale of 2 the top-left corner (0, 42) of the box lies at
  // 2 * ((10, 20) + (0, 42)) = (20, 124).
  parent->setScale(2);
  parent->setPosition(CCPoint(0, 0));
  EXPECT_TRUE(field->frame().origin.equals(CCPoint(20, 256 - 124)));
  // The field covers the box: twice its size, in a font twice 26 points.
  EXPECT_TRUE(field->frame().size.equals(CCSize(200, 84)));
  EXPECT_EQ(field->fontSize(), 52);
  // A scale alone reaches the field at the next frame.
  parent->setScale(1);
  drawFrame();
  EXPECT_TRUE(field->frame().equals(CCRect(10, 256 - 62, 100, 42)));
  EXPECT_EQ(field->fontSize(), 26);
  parent->setVisible(false);
  EXPECT_TRUE(field->isHidden());
  EXPECT_FALSE(field->isEnabled());
  EXPECT_FALSE(m_input->focus(*field));
  parent->setVisible(true);
  EXPECT_FALSE(field->isHidden());
  EXPECT_TRUE(field->isEnabled());
}

TEST_F(CCEditBoxTest, InsideAScrollViewTheFieldScrollsAndHides) {
  extension::CCScrollView* view = extension::CCScrollView::create(CCSize(200, 200));
  view->setPosition(CCPoint(10, 10));
  scene()->addChild(view);
  CCEditBox* box = placedBox(view, 0, 0);
  TextField* field = fieldOf(box);
  // The container starts at the view's origin: the box's top-left corner
  // is (10, 52).
  EXPECT_TRUE(field->frame().origin.equals(CCPoint(10, 256 - 52))) << field->frame().origin.x << "," << field->frame().origin.y;
  view->setContentOffset(CCPoint(30, 20));
  EXPECT_TRUE(field->frame().origin.equals(CCPoint(40, 256 - 72))) << field->frame().origin.x << "," << field->frame().origin.y;
  view->setVisible(false);
  EXPECT_TRUE(field->isHidden());
  EXPECT_FALSE(field->isEnabled());
  view->setVisible(true);
  EXPECT_FALSE(field->isHidden());
}

TEST_F(CCEditBoxTest, TheViewSlidesClearOfTheKeyboardAndBack) {
  // The keyboard covers design y 0 to 100; box A (y 50 to 92) lies under
  // it, box B (y 150 to 192) above it.
  CCEditBox* a = placedBox(scene(), 20, 50);
  CCEditBox* b = placedBox(scene(), 20, 150);
  for (int cycle = 0; cycle < 2; ++cycle) {
    a->touchDownAction();
    EXPECT_EQ(a->getAdjustHeight(), 50);
    EXPECT_EQ(m_platformView->pictureShift(), 50) << cycle;
    // Another box takes the keyboard: the view stays where it is.
    b->touchDownAction();
    EXPECT_TRUE(fieldOf(b)->isEditing());
    EXPECT_FALSE(fieldOf(a)->isEditing());
    EXPECT_EQ(m_platformView->pictureShift(), 50) << cycle;
    m_input->pressReturn();
    EXPECT_EQ(m_platformView->pictureShift(), 0) << cycle;
  }
  b->touchDownAction();
  EXPECT_EQ(m_platformView->pictureShift(), 0);
  m_input->pressReturn();
  // The slide moves the picture: the box's blue background rises by 50.
  a->touchDownAction();
  const std::vector<Rgba> frame = drawFrame();
  const Rgba below = frame[(256 - 1 - 120) * 256 + 25];  // design (25, 120): the box's top + 28
  EXPECT_EQ(below[2], 255);
  m_input->pressReturn();
}

// The frame clock of the slide test, in microseconds.
int64_t s_clockMicroseconds = 0;

TEST_F(CCEditBoxTest, TheSlideIsAnimatedOverTheKeyboardsDuration) {
  cc_timeval start;
  ccGetTimeOfDay(&start, nullptr);
  s_clockMicroseconds = start.tv_sec * 1000000LL + start.tv_usec;
  ccSetTimeSource([](cc_timeval* now) {
    now->tv_sec = s_clockMicroseconds / 1000000;
    now->tv_usec = s_clockMicroseconds % 1000000;
  });
  auto advance = [](double seconds) { s_clockMicroseconds += static_cast<int64_t>(seconds * 1e6); };
  m_platformView->setKeyboardFrame(CCRect(0, 156, 256, 100), 0.25f);
  // Box A (design y 50 to 92) lies under the keyboard: the picture rises by
  // 50 pixels, evenly over 0.25 s. Halves and quarters of the span are
  // exact in binary, so each shift is exact.
  CCEditBox* a = placedBox(scene(), 20, 50);
  a->touchDownAction();
  EXPECT_EQ(m_platformView->pictureShift(), 0);
  advance(0.125);
  EXPECT_EQ(m_platformView->pictureShift(), 25);
  // A frame takes the shift of the frame before it: the second one shows
  // the box at y 75 to 117.
  drawFrame();
  std::vector<Rgba> frame = drawFrame();
  EXPECT_EQ(frame[(256 - 1 - 95) * 256 + 25][2], 255) << "half way up";
  EXPECT_NE(frame[(256 - 1 - 120) * 256 + 25][2], 255);
  advance(0.125);
  EXPECT_EQ(m_platformView->pictureShift(), 50);
  drawFrame();
  frame = drawFrame();
  EXPECT_EQ(frame[(256 - 1 - 120) * 256 + 25][2], 255) << "all the way up: y 100 to 142";
  EXPECT_NE(frame[(256 - 1 - 95) * 256 + 25][2], 255);
  // Closing slides it back from where it is, over the same span.
  m_input->pressReturn();
  EXPECT_EQ(m_platformView->pictureShift(), 50);
  advance(0.0625);
  EXPECT_EQ(m_platformView->pictureShift(), 37.5);
  advance(1);
  EXPECT_EQ(m_platformView->pictureShift(), 0);
  drawFrame();
  ccSetTimeSource(nullptr);
}

TEST_F(CCEditBoxTest, APushedAndPoppedSceneStillEdits) {
  CCEditBox* box = placedBox(scene(), 20, 150);
  box->touchDownAction();
  CCDirector* director = CCDirector::sharedDirector();
  director->pushScene(CCScene::create());
  director->drawScene();
  EXPECT_TRUE(fieldOf(box)->isHidden());
  EXPECT_FALSE(fieldOf(box)->isEditing());
  EXPECT_FALSE(m_platformView->isKeyboardShown());
  director->popScene();
  director->drawScene();
  EXPECT_FALSE(fieldOf(box)->isHidden());
  box->removeFromParentAndCleanup(false);
  box->retain();
  scene()->addChild(box);
  box->release();
  tap(70, 170);
  EXPECT_TRUE(m_input->type("x"));
  EXPECT_STREQ(box->getText(), "x");
  m_input->pressReturn();
}

// The field's font is two thirds of the box's whole height; a height no
// int holds saturates (NaN as 0), and such a box still draws.
TEST_F(CCEditBoxTest, HeightsNoIntHoldsSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float height;
    float fontSize;
  } cases[] = {{40, 26}, {3e9f, 1431655764.0f}, {inf, 1431655764.0f}, {-1e10f, -1431655765.0f}, {nan, 0}};
  for (const auto& c : cases) {
    CCEditBox* box = EditBoxTest::box(100, c.height);
    ASSERT_NE(box, nullptr) << c.height;
    scene()->addChild(box);
    EXPECT_EQ(fieldOf(box)->fontSize(), c.fontSize) << c.height;
    drawFrame();
    box->removeFromParent();
  }
}

TEST_F(CCEditBoxTest, MisuseNeverCrashes) {
  EXPECT_EQ(CCEditBox::create(CCSize(100, 40), nullptr), nullptr);
  // A box destroyed while editing closes the keyboard and brings the view
  // back.
  CCEditBox* box = placedBox(scene(), 20, 50);
  box->touchDownAction();
  EXPECT_EQ(m_platformView->pictureShift(), 50);
  box->removeFromParent();
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_FALSE(m_platformView->isKeyboardShown());
  EXPECT_EQ(m_platformView->pictureShift(), 0);
  EXPECT_EQ(m_platformView->textFields().size(), 0u);
  EXPECT_FALSE(m_input->type("x"));
  m_input->backspace();
  m_input->pressReturn();
  EXPECT_FALSE(m_input->commit());
}

}  // namespace
}  // namespace gx::test
