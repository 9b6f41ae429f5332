/*
 * Drives a text field the way a keyboard would, by sending text and deletions to the shared
 * dispatcher, which passes them to the attached field. A test therefore attaches its field before
 * it types, and detaches it at the end unless a line break has already done so. The results are
 * read from the field's text and character count, the dispatcher's attached delegate, the view's
 * keyboard flag, drawn pixels and captured log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "ParticleDrawing.h"
#include "engine/core/CCConfiguration.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCIMEDispatcher.h"
#include "engine/nodes/CCTextFieldTTF.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Refuses everything it is asked.
class VetoDelegate : public CCTextFieldInputDelegate {
 public:
  // A false answer lets the field go on and true stops it. Attaching is thus still allowed, while
  // detaching, inserting and deleting are refused.
  bool onAttachWithIME(CCTextFieldTTF*) override { return false; }
  bool onDetachWithIME(CCTextFieldTTF*) override { return true; }
  bool onInsertText(CCTextFieldTTF*, const char*, int) override { return true; }
  bool onDeleteBackward(CCTextFieldTTF*, const char*, int) override { return true; }
  bool onDrawField(CCTextFieldTTF*) override { return false; }
};

class CCTextFieldTTFTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    useView(256, 256);
  }

  // The length passed on is in bytes, not characters, so a two-byte character counts as 2.
  static void type(const char* text) {
    CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, static_cast<int>(std::strlen(text)));
  }
  static void backspace() { CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
};

TEST_F(CCTextFieldTTFTest, TypingAndDeletingThroughTheDispatcher) {
  CCTextFieldTTF* field = CCTextFieldTTF::textFieldWithPlaceHolder("name", kDejaVuSans, 20);
  EXPECT_STREQ(field->getString(), "");
  ASSERT_TRUE(field->attachWithIME());
  EXPECT_TRUE(m_view->keyboardVisible);

  type("ab");
  type("\xC3\xA9");
  // Characters and bytes differ here: a and b take one byte each and the third character two,
  // making 3 characters in 4 bytes. One backspace then has to remove both bytes of the last
  // character, or the string would end in half of one.
  EXPECT_EQ(field->getCharCount(), 3);
  EXPECT_EQ(std::strlen(field->getString()), 4u);
  backspace();
  EXPECT_STREQ(field->getString(), "ab");
  EXPECT_EQ(field->getCharCount(), 2);

  // A line break keeps what comes before it and ends the input.
  type("c\nd");
  EXPECT_STREQ(field->getString(), "abc");
  EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
  EXPECT_FALSE(m_view->keyboardVisible);
}

TEST_F(CCTextFieldTTFTest, AVetoDelegateKeepsTextAndAttachment) {
  CCTextFieldTTF* field = CCTextFieldTTF::textFieldWithPlaceHolder("", kDejaVuSans, 20);
  VetoDelegate veto;
  field->setString("ab");
  field->setDelegate(&veto);
  ASSERT_TRUE(field->attachWithIME());
  // Without the delegate the x would be added and the line break would end the input; both are
  // refused here.
  type("x\n");
  backspace();
  EXPECT_STREQ(field->getString(), "ab");
  EXPECT_FALSE(field->detachWithIME());
  EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(),
            static_cast<CCIMEDelegate*>(field));
  EXPECT_TRUE(m_view->keyboardVisible);
  // The refusal comes from the delegate alone, so detaching works once it is unset. It is a local
  // object and must not stay set after the test body ends.
  field->setDelegate(nullptr);
  EXPECT_TRUE(field->detachWithIME());
}

TEST_F(CCTextFieldTTFTest, DeletingFromContinuationBytesStopsAtTheFirstByte) {
  CCTextFieldTTF* field = CCTextFieldTTF::textFieldWithPlaceHolder("p", kDejaVuSans, 20);
  // Bytes of the form 10xxxxxx only continue a character, so three of them count as 0 characters.
  // Deleting steps back over such bytes in search of a first byte; finding none, it has to stop at
  // the start of the string, and all three go. The second backspace meets an empty string and
  // changes nothing.
  field->setString("\x80\x80\x80");
  EXPECT_EQ(field->getCharCount(), 0);
  ASSERT_TRUE(field->attachWithIME());
  backspace();
  EXPECT_STREQ(field->getString(), "");
  backspace();
  EXPECT_STREQ(field->getString(), "");
  field->detachWithIME();
}

// The placeholder draws its white glyphs tinted (127, 127, 127): a fully
// covered pixel reads 127 in each channel (255 x 127 / 255), the others less.
TEST_F(CCTextFieldTTFTest, ThePlaceholderShowsInItsColour) {
  CCTextFieldTTF* field =
      CCTextFieldTTF::textFieldWithPlaceHolder("\xE2\x96\x88", kDejaVuSans, 40);  // a full block
  field->setAnchorPoint(CCPoint(0, 0));
  field->setPosition(CCPoint(10, 10));
  auto frame = drawFrame(field);
  int brightest = 0;
  for (const Rgba& p : frame) {
    // Equal channels show a neutral tint, and the check holds for the background as well.
    EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
    brightest = std::max(brightest, int(p[0]));
  }
  EXPECT_EQ(brightest, 127);
  // The placeholder's tint is kept apart from the field's own colour, which stays white and
  // applies as soon as there is text.
  EXPECT_EQ(field->getColor().r, 255);

  field->setString("\xE2\x96\x88");
  frame = drawFrame(field);
  brightest = 0;
  for (const Rgba& p : frame) brightest = std::max(brightest, int(p[0]));
  EXPECT_EQ(brightest, 255);
}

TEST_F(CCTextFieldTTFTest, TypingPastTheLargestTextureLogsOncePerOverflow) {
  CCTextFieldTTF* field = CCTextFieldTTF::textFieldWithPlaceHolder("", kDejaVuSans, 20);
  field->setString("WWWWWWWWWW");
  const float tenWide = field->getContentSize().width;
  // The width is a divisor below, so it must not be 0.
  ASSERT_GT(tenWide, 0);
  const int maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
  // Adds whole tens of letters until the line must exceed the limit. If ten letters were 200 wide
  // and the limit 2048, 2048 / 200 is cut to 10, plus 1 makes 11, and 110 letters are 2200 wide.
  const std::string tooWide(10 * (static_cast<size_t>(maxSize / tenWide) + 1), 'W');
  const auto lines = [](const std::string& log) { return std::count(log.begin(), log.end(), '\n'); };

  testing::internal::CaptureStdout();
  field->setString(tooWide.c_str());
  ASSERT_TRUE(field->attachWithIME());
  // These texts are too wide as well, but the overflow was already reported by setString, so they
  // add no line. The text itself keeps growing, as the character count shows.
  for (int key = 0; key < 5; ++key) type("W");
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines(log), 1) << log;
  // The size in the message is that of the first text to overflow, before the five typed letters.
  EXPECT_EQ(log.find("GX: CCLabelTTF: a text of " + std::to_string(tooWide.size()) + " bytes"), 0u) << log;
  EXPECT_EQ(field->getCharCount(), static_cast<int>(tooWide.size()) + 5);
  EXPECT_EQ(field->getContentSize().width, 0) << "nothing is shown";

  // Back within the limit it shows again; the next overflow is told again.
  testing::internal::CaptureStdout();
  field->setString("WW");
  EXPECT_GT(field->getContentSize().width, 0);
  field->setString(tooWide.c_str());
  // Still the same overflow as the line before, so the log stays at one line.
  type("W");
  log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines(log), 1) << log;
  field->detachWithIME();
}

}  // namespace
}  // namespace gx::test
