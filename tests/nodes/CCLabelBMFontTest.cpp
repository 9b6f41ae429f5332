/*
 * Checks bitmap-font labels from font parsing and UTF-8 decoding through line breaking and
 * alignment to the pixels drawn. A test writes .fnt text, creates a label from it, and then reads
 * the result back as laid-out units, glyph sprites, captured log output or a 256 x 256 frame.
 * Glyphs are looked up by their index in the laid-out units, so line breaks and characters that
 * draw nothing still use up an index. Tests that count live objects must empty the autorelease
 * pool first, and those that count log lines must start capturing before the call that lays out
 * the text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "ParticleDrawing.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCPoolManager.h"
#include "engine/nodes/CCBMFontConfiguration.h"
#include "engine/nodes/CCLabelBMFont.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx::test {
namespace {

// Row 0 is the bottom of the frame, as in label space, so a label's own coordinates need just its
// position added. There is no bounds check: x and y must lie in 0 to 255.
Rgba pixel(const std::vector<Rgba>& frame, int x, int y) { return frame[y * 256 + x]; }

// The laid-out units as text (the test font is ASCII).
std::string laidOut(CCLabelBMFont* label) {
  // The units hold the line breaks the layout put in, which getString() does not show. The cast
  // keeps one byte of each unit, so a character beyond ASCII would come out wrong.
  std::string text;
  for (uint16_t unit : label->getUnits()) text += static_cast<char>(unit);
  return text;
}

// Supplies font.fnt afresh for each test, so a body can create labels at once and add further font
// files of its own with write().
class CCLabelBMFontTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    writeFont();
  }

  // A label standing with its lower-left corner at (10, 10).
  CCLabelBMFont* placed(const char* text, float width = kCCLabelAutomaticWidth,
                        CCTextAlignment alignment = kCCTextAlignmentLeft) {
    // The result is used without a null check, so this helper suits font.fnt and not a font that
    // is expected to fail. With the anchor in the corner, a point (x, y) of an unscaled label
    // lands on frame pixel (10 + x, 10 + y).
    CCLabelBMFont* label = CCLabelBMFont::create(text, "font.fnt", width, alignment);
    label->setAnchorPoint(CCPoint(0, 0));
    label->setPosition(CCPoint(10, 10));
    return label;
  }
};

// Glyph centres in label space: x = pen + x offset + width / 2, y = pen y +
// line height - y offset - height / 2, where the upper line's pen y is 16.
TEST_F(CCLabelBMFontTest, TwoLinesAndABrokenLineShowEachGlyphAtItsCentre) {
  // A and B fill the upper line with centres at x 4 and 12 and y 16 + 8 = 24; C stands below A at
  // y 8.
  CCLabelBMFont* label = placed("AB\nCD");
  EXPECT_EQ(label->getContentSize().width, 18);  // "CD": 8 + 10, D's advance wider than it
  EXPECT_EQ(label->getContentSize().height, 32);
  auto frame = drawFrame(label);
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 4, 10 + 24), kRed, 0));
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 12, 10 + 24), kGreen, 0));
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 4, 10 + 8), kBlue, 0));
  // D: x = 8 + 1 + 4 = 13, y = 0 + 16 - 4 - 4 = 8; 8 x 8 from (9, 4).
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 13, 10 + 8), kMagenta, 0));
  // These two points bound D: it covers y 4 to 11, so row 13 is above it, and its x offset of 1
  // leaves column 8 empty between C, which ends at 7, and D, which starts at 9.
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 13, 10 + 13), kBlack, 0));
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 8, 10 + 8), kBlack, 0));

  // "AB CA" at width 20 breaks before C (its right edge, 28, passes 20).
  label = placed("AB CA", 20);
  // The space gives way to the line break, so the text keeps five units and C stays at index 3.
  // The string the caller set is answered unchanged.
  EXPECT_EQ(laidOut(label), "AB\nCA");
  EXPECT_STREQ(label->getString(), "AB CA");
  frame = drawFrame(label);
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 4, 10 + 24), kRed, 0));
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 12, 10 + 24), kGreen, 0));
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 4, 10 + 8), kBlue, 0));
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 12, 10 + 8), kRed, 0));
  // On an unbroken line C would start at x 16 + 4 = 20, so this pixel would be blue.
  EXPECT_TRUE(colorNear(pixel(frame, 10 + 20, 10 + 24), kBlack, 0));
}

// "AB\nC" is 16 wide; the lower line (C, 8 wide) moves by 16/2 - 8/2 = 4
// when centred and by 16 - 8 = 8 when right-aligned; the upper line fills
// the width and stays.
TEST_F(CCLabelBMFontTest, AlignmentShiftsEachLineByItsSpareWidth) {
  const struct {
    CCTextAlignment alignment;
    int shift;
  } cases[] = {{kCCTextAlignmentLeft, 0}, {kCCTextAlignmentCenter, 4}, {kCCTextAlignmentRight, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    CCLabelBMFont* label = placed("AB\nC", kCCLabelAutomaticWidth, c.alignment);
    const auto frame = drawFrame(label);
    EXPECT_TRUE(colorNear(pixel(frame, 10 + 4, 10 + 24), kRed, 0));
    EXPECT_TRUE(colorNear(pixel(frame, 10 + 12, 10 + 24), kGreen, 0));
    // Both edge columns of C and their neighbours are probed, which pins the shift to the pixel:
    // centred, columns 4 and 11 are blue while 3 and 12 are black.
    EXPECT_TRUE(colorNear(pixel(frame, 10 + c.shift, 10 + 8), kBlue, 0));
    EXPECT_TRUE(colorNear(pixel(frame, 10 + c.shift + 7, 10 + 8), kBlue, 0));
    // With shift 0 there is no spare room to the left of C to look at.
    if (c.shift > 0) {
      EXPECT_TRUE(colorNear(pixel(frame, 10 + c.shift - 1, 10 + 8), kBlack, 0));
    }
    EXPECT_TRUE(colorNear(pixel(frame, 10 + c.shift + 8, 10 + 8), kBlack, 0));
  }
}

// Glyph widths: A B C 8, space 4, W 24; 'x' has no glyph.
TEST_F(CCLabelBMFontTest, LineBreakingTable) {
  // A glyph may end exactly on the width: in "C AB" at 20, A ends at 8 + 4 + 8 = 20 and stays, and
  // B would end at 28, so the break falls at the space before A. When words are kept, a word with
  // no space before it on its line cannot be broken, which is why "ABCAB", 40 wide, stays whole at
  // 20.
  const struct {
    const char* name;
    const char* text;
    float width;
    bool breakWithoutSpace;
    float scale;
    const char* expected;
  } cases[] = {
      {"fits", "AB CA", 40, false, 1, "AB CA"},
      {"word moves to the next line", "AB CA", 20, false, 1, "AB\nCA"},
      {"doubled scale halves the room", "AB CA", 40, false, 2, "AB\nCA"},
      {"width 0 breaks nothing", "AB CA WWW", 0, false, 1, "AB CA WWW"},
      {"newline, then a break", "AB\nCA B", 20, false, 1, "AB\nCA\nB"},
      {"the line after a newline is measured from its first glyph", "AB\nC AB", 20, false, 1,
       "AB\nC\nAB"},
      {"leading spaces dropped", "  WA", 20, false, 1, "WA"},
      {"word wider than the width stays whole", "ABCAB", 20, false, 1, "ABCAB"},
      {"blank line kept before a long word", "AB\n\nCABCA", 20, false, 1, "AB\n\nCABCA"},
      {"break anywhere", "ABCA", 20, true, 1, "AB\nCA"},
      {"break anywhere after a newline", "ABC\nABC", 20, true, 1, "AB\nC\nAB\nC"},
      {"glyph wider than the width stands alone", "AWB", 20, true, 1, "A\nW\nB"},
      {"glyph wider than the width, words kept", "AWB", 20, false, 1, "AWB"},
      {"missing glyphs take no room", "AxB CA", 20, false, 1, "AxB\nCA"},
      {"missing glyphs, break anywhere", "xAxBxCA", 20, true, 1, "xAxBx\nCA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCLabelBMFont* label = CCLabelBMFont::create(c.text, "font.fnt", c.width, kCCTextAlignmentLeft);
    // The label is laid out once by create(), so the expected text depends on these setters laying
    // it out again. "AB CA" is 36 wide and fits 40 at first; at scale 2 it takes 72 and has to
    // break.
    label->setLineBreakWithoutSpace(c.breakWithoutSpace);
    label->setScale(c.scale);
    EXPECT_EQ(laidOut(label), c.expected);
    EXPECT_STREQ(label->getString(), c.text);
  }
}

// Glyph sprites are children tagged with their index, so an outside child may carry the same tag.
// The label must tell the two apart by something other than the tag, or relayout would move,
// recolour or remove the wrong node.
TEST_F(CCLabelBMFontTest, ChildrenAddedFromOutsideAreLeftAlone) {
  CCLabelBMFont* label = placed("AB CA", 20, kCCTextAlignmentRight);
  CCSprite* foreign = CCSprite::createWithTexture(label->getTexture(), CCRect(0, 0, 8, 8));
  foreign->setPosition(CCPoint(100, 100));
  label->addChild(foreign, 0, 1);  // the tag of a glyph index
  CCNode* plain = CCNode::create();
  plain->setPosition(CCPoint(50, 50));
  // The qualified call goes straight to the base class, past any override in the label's class,
  // because this child is a plain node and not a sprite. It is taken out the same way at the end.
  label->CCNode::addChild(plain, 0, 7);  // a tag no glyph has

  // Text, colour and width each make the label go over its glyphs again, giving three chances to
  // mistake an outside child for one of them.
  label->setString("AB CAB");
  label->setColor(ccColor3B{10, 20, 30});
  label->setWidth(24);

  EXPECT_EQ(laidOut(label), "AB\nCAB");
  EXPECT_TRUE(foreign->isVisible());
  EXPECT_EQ(foreign->getPosition().x, 100);
  EXPECT_EQ(plain->getPosition().x, 50);
  EXPECT_EQ(foreign->getColor().g, 20);  // it has colour, so it takes the label's
  // Index 1 is B, and looking it up must give the label's own sprite although the outside sprite
  // has tag 1 too.
  ASSERT_NE(label->glyphAt(1), nullptr);
  EXPECT_NE(label->glyphAt(1), foreign);
  // Right-aligned in 24: "AB" (16 wide) moves by 8, "CAB" fills the width.
  EXPECT_EQ(label->glyphAt(0)->getPosition().x, 12);
  // Index 3 is C, since the line break holds index 2. Positions are glyph centres, so 4 means the
  // line starts at 0, and 12 above is the shift of 8 plus half of A.
  EXPECT_EQ(label->glyphAt(3)->getPosition().x, 4);
  label->CCNode::removeChild(plain, true);
}

TEST_F(CCLabelBMFontTest, ShorterTextsLetGoOfTheGlyphsTheyDoNotUseAndTheEmptyTextKeepsTheSize) {
  CCLabelBMFont* label = CCLabelBMFont::create("ABC", "font.fnt");
  CCSprite* first = label->glyphAt(0);
  label->setString("A");
  EXPECT_EQ(label->getContentSize().width, 8);
  // The sprite has to be gone both from the glyph lookup and from the children; one left behind
  // would still be drawn.
  EXPECT_EQ(label->glyphAt(1), nullptr);
  EXPECT_EQ(label->getChildByTag(1), nullptr);
  EXPECT_EQ(label->getChildrenCount(), 1u);
  // The sprite for an index that is still in use is kept and not made again, so pointers to it
  // outlive a change of text.
  EXPECT_EQ(label->glyphAt(0), first);
  label->setString("");
  // The 8 is left over from "A". CCLabelAtlas differs here: it answers width 0 for an empty text.
  EXPECT_EQ(label->getContentSize().width, 8);
  EXPECT_EQ(label->getChildrenCount(), 0u);
}

// A HUD writes its labels every frame: the text shown already is left as
// it is (a glyph a script tinted keeps its tint until the text changes).
TEST_F(CCLabelBMFontTest, TheTextItShowsAlreadyChangesNothing) {
  CCLabelBMFont* label = placed("AB");
  label->glyphAt(1)->setColor(ccColor3B{1, 2, 3});
  label->setString("AB");
  EXPECT_EQ(label->glyphAt(1)->getColor().g, 2);
  label->setString("AC");
  // Index 1 now shows C instead of B, and its sprite is back at the label's own white, so a tint
  // on a single glyph does not outlive a change of text.
  EXPECT_EQ(label->glyphAt(1)->getColor().g, 255);
}

// One atlas draws 16,384 quads: a longer text draws its first 16,384 glyphs,
// makes no sprite for the rest and says so in one line, whether it comes
// with the label or later, broken into lines or not.
TEST_F(CCLabelBMFontTest, AGlyphPastTheAtlasIsNotMadeAndTheCutIsOneLine) {
  const unsigned int most = CCTextureAtlas::kMaxCapacity;
  const std::string full(most, 'A');
  const std::string longer = full + std::string(1000, 'B');
  ASSERT_NE(CCLabelBMFont::create("A", "font.fnt"), nullptr);  // the font and its page, loaded once
  // Popping the pool releases what was autoreleased so far, here the warm-up label, so that it
  // does not drop out of the count later. The push gives the code that follows a pool to
  // autorelease into.
  CCPoolManager::sharedPoolManager()->pop();
  CCPoolManager::sharedPoolManager()->push();
  const unsigned int before = CCObject::liveObjectCount();
  CCLabelBMFont* reference = CCLabelBMFont::create(full.c_str(), "font.fnt");
  ASSERT_NE(reference, nullptr);
  // Counted once the frame is over: what a layout took off lives until then.
  reference->retain();
  CCPoolManager::sharedPoolManager()->pop();
  CCPoolManager::sharedPoolManager()->push();
  // What a label with exactly 16,384 glyphs keeps alive. A label whose text was cut must come to
  // the same number, which shows that no sprite was made and kept for the rest.
  const unsigned int forFull = CCObject::liveObjectCount() - before;
  reference->release();

  // The text members are references, which holds because the strings are locals that outlive the
  // table.
  const struct {
    const char* name;
    const std::string& text;
    float width;
    bool later;
  } ways[] = {{"made with it", longer, kCCLabelAutomaticWidth, false},
              {"set later", longer, kCCLabelAutomaticWidth, true},
              {"broken into lines without spaces", longer, 64, true}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const unsigned int start = CCObject::liveObjectCount();
    testing::internal::CaptureStdout();
    CCLabelBMFont* label = CCLabelBMFont::create(way.later ? "A" : way.text.c_str(), "font.fnt", way.width);
    // Breaking is switched on while a label due for a later text still shows "A". Done after
    // setString() it would lay the long text out again and report the cut a second time.
    if (way.width > 0) label->setLineBreakWithoutSpace(true);
    if (way.later) label->setString(way.text.c_str());
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log.substr(0, 400);
    // The long text has 17,384 characters, so the log must speak of 1000.
    const std::string cut = std::to_string(way.text.size() - most) + " characters";
    EXPECT_NE(log.find(cut), std::string::npos) << log.substr(0, 400);
    EXPECT_EQ(label->getChildrenCount(), most);
    label->retain();
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(CCObject::liveObjectCount() - start, forFull);
    // Hands the reference taken above to the current pool, so the label stays usable for the
    // checks below and goes with the pop that ends the round. The next round then starts counting
    // without it.
    label->autorelease();
    // In an unbroken line the unit index equals the glyph index, so 16,383 is the last one drawn
    // and the width is 8 x 16,384 = 131,072. In the wrapped text, inserted breaks push the indices
    // on and these checks would not hold.
    if (way.width < 0) {
      EXPECT_NE(label->glyphAt(most - 1), nullptr);
      EXPECT_EQ(label->glyphAt(most), nullptr);
      EXPECT_EQ(label->getContentSize().width, 8.0f * most);
    }
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
  }
}

// A text of up to 16,384 glyphs shows every one of them, whatever the label
// showed before (its sprites past the new text go) and however line breaks,
// typed or inserted, move the glyphs' indices; every glyph is measured.
TEST_F(CCLabelBMFontTest, EveryGlyphOfATextWithinTheLimitIsDrawnWhateverCameBeforeAndHoweverItIsLaidOut) {
  const unsigned int most = CCTextureAtlas::kMaxCapacity;
  // Half of its 30,000 units are line breaks, so glyph indices run up to 29,998. The limit counts
  // glyphs and not units, and a label must be able to leave such high indices behind.
  std::string shortLines;  // 15,000 glyphs on 15,000 lines
  for (int i = 0; i < 15000; ++i) shortLines += "A\n";
  std::string typedLines;  // 16,384 glyphs, a line break after each 100
  // Breaks come before glyphs 100, 200 and so on up to 16,300: 163 of them, so the last glyphs
  // have indices past 16,384 and must still be drawn.
  for (unsigned int i = 0; i < most; ++i) typedLines += (i > 0 && i % 100 == 0) ? "\nB" : "B";
  const std::string full(most, 'A');
  const struct {
    const char* name;
    const std::string& before;
    const std::string& text;
    float width;
    CCTextAlignment alignment;
    float scale;
    // When wrapped, this is the width divided by the scaled advance: 64 / 8 = 8 glyphs, and 64 /
    // (8 x 0.5) = 16 at half size.
    unsigned int longestLine;  // glyphs
  } cases[] = {
      {"after 15,000 short lines", shortLines, full, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, 1, most},
      {"typed line breaks", full, typedLines, kCCLabelAutomaticWidth, kCCTextAlignmentRight, 1, 100},
      {"wrapped without spaces", full, full, 64, kCCTextAlignmentLeft, 1, 8},
      {"wrapped, centred and scaled", shortLines, full, 64, kCCTextAlignmentCenter, 0.5f, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCLabelBMFont* label = CCLabelBMFont::create(c.before.c_str(), "font.fnt");
    testing::internal::CaptureStdout();
    // The setters run one after another on the same label, so it passes through several layouts on
    // the way. The empty log shows that none of them took the text for one over the limit.
    label->setString(c.text.c_str());
    label->setScale(c.scale);
    label->setLineBreakWithoutSpace(true);
    label->setAlignment(c.alignment);
    label->setWidth(c.width);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "");
    unsigned int drawn = 0;
    unsigned int line = 0;
    unsigned int longest = 0;
    const std::vector<uint16_t>& units = label->getUnits();
    for (unsigned int i = 0; i < units.size(); ++i) {
      line = units[i] == '\n' ? 0 : line + 1;
      longest = std::max(longest, line);
      // A line break has no glyph and adds nothing. Comparing this count and the number of
      // children with the limit shows both that each character has its sprite and that none of the
      // earlier text's sprites remain.
      drawn += label->glyphAt(i) != nullptr;
    }
    EXPECT_EQ(drawn, most);
    EXPECT_EQ(label->getChildrenCount(), most);
    EXPECT_EQ(longest, c.longestLine);
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
  }
}

// 16,384 red glyphs broken into 128 lines of 128 at an eighth of their size:
// each glyph a pixel wide and two high, the label a 128 x 256 block.
TEST_F(CCLabelBMFontTest, AFullLabelBrokenIntoLinesDrawsItsLastLine) {
  // At this scale a glyph advances 8 x 0.125 = 1 pixel, so a width of 128 takes 128 glyphs, and
  // 16,384 / 128 gives 128 lines of 2 pixels, 256 in all. The block fills the frame's height, so
  // the label is moved from (10, 10) to the origin.
  const std::string full(CCTextureAtlas::kMaxCapacity, 'A');
  CCLabelBMFont* label = placed(full.c_str());
  label->setPosition(CCPoint(0, 0));
  label->setScale(0.125f);
  label->setLineBreakWithoutSpace(true);
  label->setWidth(128);
  const auto frame = drawFrame(label);
  // Row 255 belongs to the first line and row 1 to the last, whose glyphs come at the very end of
  // the atlas.
  for (int y : {255, 128, 1}) {
    for (int x : {0, 64, 127}) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      EXPECT_TRUE(colorNear(pixel(frame, x, y), kRed, 0));
    }
  }
  EXPECT_TRUE(colorNear(pixel(frame, 128, 1), kBlack, 0));
}

TEST_F(CCLabelBMFontTest, ATextOverTheLimitIsReportedByEveryPathThatLaysItOut) {
  const std::string over(CCTextureAtlas::kMaxCapacity + 10, 'A');
  const std::string longer = over + "B";
  // This first layout reports the cut as well, but before capturing starts, so it does not count
  // towards the paths below.
  CCLabelBMFont* label = CCLabelBMFont::create(over.c_str(), "font.fnt");
  // The steps share one label and run in order, so each adds to the state the former left.
  // setString() comes last because its text is one character longer and changes the number cut
  // from 10 to 11.
  const struct {
    const char* path;
    std::function<void()> run;
    const char* cut;
  } paths[] = {
      {"setWidth", [&] { label->setWidth(2000); }, "10 characters"},
      {"setLineBreakWithoutSpace", [&] { label->setLineBreakWithoutSpace(true); }, "10 characters"},
      {"setAlignment", [&] { label->setAlignment(kCCTextAlignmentCenter); }, "10 characters"},
      {"setScale", [&] { label->setScale(0.5f); }, "10 characters"},
      {"setScaleX", [&] { label->setScaleX(0.25f); }, "10 characters"},
      {"setScaleY", [&] { label->setScaleY(2); }, "10 characters"},
      {"setAnchorPoint", [&] { label->setAnchorPoint(CCPoint(1, 1)); }, "10 characters"},
      {"setString", [&] { label->setString(longer.c_str()); }, "11 characters"},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.path);
    testing::internal::CaptureStdout();
    path.run();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(path.cut), std::string::npos) << log;
  }
}

// A carriage return shows nothing and takes no room; a tab takes the room
// of four spaces (4 each); neither is a missing glyph.
TEST_F(CCLabelBMFontTest, CarriageReturnsAreNothingAndTabsAreSpaces) {
  testing::internal::CaptureStdout();
  CCLabelBMFont* label = placed("A\r\nB\tC");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "");
  EXPECT_EQ(label->getContentSize().height, 32);
  // Index 3 is B: the carriage return and the line break keep indices 1 and 2 although they draw
  // nothing. In the same way the tab holds index 4, and C is at 5.
  EXPECT_EQ(label->glyphAt(3)->getPosition().x, 4);
  EXPECT_EQ(label->glyphAt(5)->getPosition().x, 8 + 16 + 4);
  EXPECT_EQ(label->getChildrenCount(), 3u);
}

// Some font tools write values with a fraction: the integer part is read.
TEST_F(CCLabelBMFontTest, AValueWithAFractionReadsItsIntegerPart) {
  write("fraction.fnt", "common lineHeight=16.0\npage id=0 file=\"font.png\"\n"
                        "char id=65 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=12.5\n"
                        "char id=66 x=8 y=0 width=8 height=16 xoffset=1.75 yoffset=0.0 xadvance=8.\n");
  testing::internal::CaptureStdout();
  CCLabelBMFont* label = CCLabelBMFont::create("AB", "fraction.fnt");
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(log, "");
  ASSERT_NE(label->glyphAt(1), nullptr);
  // A's advance of 12.5 counts as 12 and B's x offset of 1.75 as 1; half of B's width makes up the
  // rest. "8." with no digits after the point is read too, and the empty log shows that a fraction
  // is not treated as a fault.
  EXPECT_EQ(label->glyphAt(1)->getPosition().x, 12 + 1 + 4);
  EXPECT_EQ(label->getContentSize().height, 16);
}

TEST_F(CCLabelBMFontTest, ACharacterTheFontLacksIsLeftOutAndLoggedOncePerLabel) {
  // The font has A, B, C, D, W and the space.
  const auto lines = [](const std::string& log) { return std::count(log.begin(), log.end(), '\n'); };
  // The capture spans three layouts with several uses of both characters. Two lines in total mean
  // that the label remembers what it has reported across changes of text and alignment.
  testing::internal::CaptureStdout();
  CCLabelBMFont* label = placed("AxB é x", 40);
  label->setString("xAx é");
  label->setAlignment(kCCTextAlignmentCenter);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines(log), 2) << log;
  EXPECT_NE(log.find("GX: CCLabelBMFont: font \"font.fnt\" has no glyph for \"x\" (U+0078)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("has no glyph for \"é\" (U+00E9)"), std::string::npos) << log;
  // A missing character keeps its index but has no sprite, so in "xAx é" A is found at 1 and index
  // 0 is empty.
  EXPECT_NE(label->glyphAt(1), nullptr);
  EXPECT_EQ(label->glyphAt(0), nullptr);

  // Another label is told again, once; a font that has the character is quiet.
  testing::internal::CaptureStdout();
  // One line is for x and one for the emoji, which cannot be held in a 16-bit unit and so gets a
  // message of its own. Setting the same characters again adds nothing.
  CCLabelBMFont* other = placed("xx😀");
  other->setString("😀 x");
  placed("ABC D");
  log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines(log), 2) << log;
  EXPECT_NE(log.find("beyond 16 bits"), std::string::npos) << log;
}

TEST_F(CCLabelBMFontTest, KerningPairsAreStoredButMoveNoGlyph) {
  CCLabelBMFont* label = CCLabelBMFont::create("ABC", "font.fnt");
  const auto& kerning = label->getConfiguration()->getKerning();
  ASSERT_EQ(kerning.size(), 2u);
  EXPECT_EQ(kerning.at(CCBMFontConfiguration::kerningKey(65, 66)), -3);
  // With the pair's -3 applied, B would stand at 9; it stays at 8 + 4 = 12.
  EXPECT_EQ(label->glyphAt(1)->getPosition().x, 12);
  EXPECT_EQ(label->glyphAt(2)->getPosition().x, 20);
}

TEST_F(CCLabelBMFontTest, LabelsShareTheFontUntilThePurge) {
  CCLabelBMFont* first = CCLabelBMFont::create("A", "font.fnt");
  CCLabelBMFont* second = CCLabelBMFont::create("B", "font.fnt");
  EXPECT_EQ(first->getConfiguration(), second->getConfiguration());
  CCLabelBMFont::purgeCachedData();
  CCLabelBMFont* third = CCLabelBMFont::create("C", "font.fnt");
  // The first label still holds its configuration, so the new one cannot happen to have the same
  // address, and comparing pointers is sound.
  EXPECT_NE(third->getConfiguration(), first->getConfiguration());
  EXPECT_EQ(first->glyphAt(0)->getPosition().x, 4);  // the first keeps its font
}

TEST_F(CCLabelBMFontTest, SwitchingFontsLaysOutAgainAndABadFontKeepsTheOld) {
  // The second font lacks B and has a wider A.
  write("other.fnt",
        "common lineHeight=16\npage id=0 file=\"font.png\"\n"
        "char id=65 x=28 y=0 width=24 height=16 xoffset=0 yoffset=0 xadvance=24\n"
        "char id=67 x=16 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8\n"
        "char id=32 x=24 y=0 width=4 height=16 xoffset=0 yoffset=0 xadvance=4\n");
  write("nopage.fnt", "common lineHeight=16\npage id=0 file=\"missing.png\"\n");
  CCLabelBMFont* label = CCLabelBMFont::create("AB CA", "font.fnt", 40, kCCTextAlignmentLeft);
  EXPECT_EQ(laidOut(label), "AB CA");
  label->setFntFile("other.fnt");
  EXPECT_STREQ(label->getFntFile(), "other.fnt");
  // B had a sprite in the old font, and the switch has to take it away.
  EXPECT_EQ(label->glyphAt(1), nullptr);
  // A(24) B(none) space(4) C(8) A(24): the last A ends at 60 > 40.
  EXPECT_EQ(laidOut(label), "AB\nCA");
  EXPECT_EQ(label->getContentSize().width, 32);

  // Remembered to show that a failed switch leaves the label's configuration untouched, not merely
  // one with equal contents.
  CCBMFontConfiguration* kept = label->getConfiguration();
  testing::internal::CaptureStdout();
  label->setFntFile("nopage.fnt");
  label->setFntFile("absent.fnt");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("missing.png"), std::string::npos) << log;
  EXPECT_NE(log.find("absent.fnt"), std::string::npos) << log;
  EXPECT_EQ(label->getConfiguration(), kept);
  EXPECT_STREQ(label->getFntFile(), "other.fnt");
  // The label still works after both failures and still measures with other.fnt: 8 + 24 = 32,
  // where font.fnt would give 16.
  label->setString("CA");
  EXPECT_EQ(label->getContentSize().width, 32);
}

TEST(CCLabelBMFontDecodeTest, Utf8DecodeTable) {
  // Literals such as "\xE4" "ab" are split because a hex escape takes in all hex digits that
  // follow, and a and b are hex digits.
  const struct {
    const char* name;
    const char* text;
    std::vector<uint16_t> units;
  } cases[] = {
      {"ascii", "ab", {'a', 'b'}},
      {"three bytes", "\xE4\xBD\xA0", {0x4F60}},
      {"two bytes", "\xC3\xA9z", {0xE9, 'z'}},
      {"lone continuation byte", "\x80z", {0xFFFF, 'z'}},
      {"cut at the end", "a\xE4", {'a', 0xFFFF}},
      {"cut after one continuation", "a\xE4\xBD", {'a', 0xFFFF}},
      {"malformed continuation", "\xE4" "ab", {0xFFFF}},
      {"four bytes beyond 16 bits", "\xF0\x9F\x98\x80" "b", {0xFFFF, 'b'}},
      {"U+10000 does not end the text", "\xF0\x90\x80\x80" "b", {0xFFFF, 'b'}},
      {"U+1000A is no line break", "\xF0\x90\x80\x8A", {0xFFFF}},
      {"four bytes cut", "\xF0\x9F\x98", {0xFFFF}},
      {"FE and FF", "\xFE\xFF", {0xFFFF, 0xFFFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A lead byte uses up its whole length even when what follows is malformed, so E4 with "ab"
    // gives a single 0xFFFF. Characters beyond 16 bits must not be cut to their low half: U+10000
    // would become 0 and end the text, and U+1000A would become 0x0A, a line break.
    EXPECT_EQ(ccUtf8ToUtf16(c.text), c.units);
  }
}

TEST_F(CCLabelBMFontTest, ParseTable) {
  const std::string fontFolder = m_folder.makeFolder("fonts");
  // In the second row the one char line comes last with no line end, so a parser that acts on a
  // line end alone would lose the character. Its other lines end in a carriage return that must
  // not get into the values.
  const struct {
    const char* name;
    std::string contents;
  } cases[] = {
      {"LF", "info face=\"x\" padding=1,2,3,4\ncommon lineHeight=20 base=1\n"
             "page id=0 file=\"a_0.png\"\nchars count=1\n"
             "char id=65 x=10 y=20 width=30 height=40 xoffset=-2 yoffset=5 xadvance=28 page=0 "
             "chnl=15\nkernings count=2\nkerning first=65 second=86 amount=-2\n"
             "kerning first=50000 second=65 amount=3\n"},
      {"CRLF, last line without a line end",
       "info face=\"x\" padding=1,2,3,4\r\ncommon lineHeight=20 base=1\r\n"
       "page id=0 file=\"a_0.png\"\r\nchars count=1\r\nkerning first=65 second=86 amount=-2\r\n"
       "kerning first=50000 second=65 amount=3\r\n"
       "char id=65 x=10 y=20 width=30 height=40 xoffset=-2 yoffset=5 xadvance=28 page=0 "
       "chnl=15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer difference is the row's index, so the files are font0.fnt and font1.fnt and the
    // second row cannot be answered from the first one's file.
    const std::string name = "fonts/font" + std::to_string(&c - cases) + ".fnt";
    write(name, c.contents);
    CCBMFontConfiguration* font = loadFntConfiguration(name.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getPadding().top, 1);
    EXPECT_EQ(font->getPadding().right, 2);
    EXPECT_EQ(font->getPadding().bottom, 3);
    EXPECT_EQ(font->getPadding().left, 4);
    EXPECT_EQ(font->getCommonHeight(), 20);
    // The page name is taken relative to the folder of the .fnt file. No such image is written
    // here, so parsing alone does not need it to exist.
    EXPECT_EQ(font->getAtlasName(), fontFolder + "/a_0.png");
    ASSERT_EQ(font->getCharacterSet().size(), 1u);
    const ccBMFontDef* a = font->definitionFor(65);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->rect.equals(CCRect(10, 20, 30, 40)));
    EXPECT_EQ(a->xOffset, -2);
    EXPECT_EQ(a->yOffset, 5);
    EXPECT_EQ(a->xAdvance, 28);
    // The key is spelled out instead of calling kerningKey(), which pins the layout: first
    // character in the high 16 bits, second in the low. The unsigned suffix matters, as 50000 <<
    // 16 is more than a 32-bit int holds.
    EXPECT_EQ(font->getKerning().at((65u << 16) | 86u), -2);
    EXPECT_EQ(font->getKerning().at((50000u << 16) | 65u), 3);
  }
}

TEST_F(CCLabelBMFontTest, MalformedFontsTable) {
  const std::string page = "page id=0 file=\"font.png\"\n";
  const std::string goodChar = "char id=65 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8\n";
  std::string randomBytes;
  // The same bytes come out on each run. The multiplier is odd, so the first 256 steps give each
  // byte value once, zero and line ends included.
  for (int i = 0; i < 300; ++i) randomBytes += static_cast<char>((i * 7919 + 13) % 256);
  // A row that leaves out the last member searches the log for an empty string, which is found at
  // once, so that check asks nothing of it. The binary row passes its length of 8 because its zero
  // bytes would otherwise cut the string short.
  const struct {
    const char* file;
    std::string contents;
    bool loads;
    const char* says = "";  // beside the file name, when the log must name the fault
  } cases[] = {
      {"empty.fnt", "", false},
      {"nopage.fnt", "common lineHeight=16\n" + goodChar, false},
      {"unquoted.fnt", "common lineHeight=16\npage id=0 file=font.png\n" + goodChar, false},
      {"twopages.fnt", page + "page id=1 file=\"font.png\"\n" + goodChar, false},
      {"secondpage.fnt", page + goodChar + "char id=66 x=8 y=0 width=8 height=16 xoffset=0 "
                                           "yoffset=0 xadvance=8 page=1\n", false},
      {"random.fnt", randomBytes, false},
      {"xml.fnt", "<?xml version=\"1.0\"?>\n<font><pages><page id=\"0\" file=\"font.png\"/>"
                  "</pages></font>\n", false, "only the text form"},
      {"binary.fnt", std::string("BMF\x03\x01\x00\x00\x00", 8), false, "binary form"},
      {"nowidth.fnt", page + goodChar + "char id=66 x=8 y=0 height=16 xoffset=0 yoffset=0 "
                                        "xadvance=8\n", true},
      {"outofrange.fnt", page + goodChar + "char id=66 x=8 y=0 width=8 height=16 "
                                           "xoffset=40000 yoffset=0 xadvance=8\n", true},
      {"notanumber.fnt", page + goodChar + "char id=66 x=abc y=0 width=8 height=16 xoffset=0 "
                                           "yoffset=0 xadvance=8\n"
                                           "kerning first=65 second=66 amount=\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    write(c.file, c.contents);
    testing::internal::CaptureStdout();
    CCLabelBMFont* label = CCLabelBMFont::create("AB", c.file);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GX: "), std::string::npos) << log;
    EXPECT_NE(log.find(c.file), std::string::npos) << log;
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    ASSERT_EQ(label != nullptr, c.loads);
    // In the rows that load, the fault lies in the line for B or in a kerning line. Just that line
    // is dropped: A still has its glyph, B has none, and the pair without an amount is not stored.
    if (label) {
      EXPECT_NE(label->glyphAt(0), nullptr);
      EXPECT_EQ(label->glyphAt(1), nullptr);
      EXPECT_TRUE(label->getConfiguration()->getKerning().empty());
    }
  }
}

TEST_F(CCLabelBMFontTest, APageImageThatDoesNotLoadRefusesTheFont) {
  write("lost.fnt", "common lineHeight=16\npage id=0 file=\"lost.png\"\n"
                    "char id=65 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=8\n");
  testing::internal::CaptureStdout();
  // The font text itself is well formed, so it is loading the page that fails. The log has to name
  // both files, since the caller passed the name of the .fnt and not that of the image.
  EXPECT_EQ(CCLabelBMFont::create("A", "lost.fnt"), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("lost.fnt"), std::string::npos) << log;
  EXPECT_NE(log.find("lost.png"), std::string::npos) << log;
}

}  // namespace
}  // namespace gx::test
