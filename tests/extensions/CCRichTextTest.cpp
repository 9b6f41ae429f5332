/*
 * Checks how a rich text scans marked-up strings into atoms, lays the atoms out in lines and draws
 * them. The fixture puts solid-coloured emoticon frames into the shared sprite frame cache, where
 * the emoticon codes find them by name. A test then feeds text to a CCRichText and reads back its
 * atoms, whose nodes carry the string, colour and position to compare. setText appends to the
 * atoms already there, and the colour carries over, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/actions/CCActionManager.h"
#include "engine/core/CCDirector.h"
#include "engine/core/ccUtils.h"
#include "engine/extensions/richtext/CCRichText.h"
#include "engine/extensions/richtext/CCRichTextAtom.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"

namespace gx::test {
namespace {

using extension::CCRichText;
using extension::RichTextDetail::CCBaseAtom;
using extension::RichTextDetail::CCEolAtom;
using extension::RichTextDetail::CCSpriteAtom;
using extension::RichTextDetail::CCTextAtom;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFontSize = 16;
constexpr const char* kReplacement = "\xEF\xBF\xBD";

class CCRichTextTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Emoticon 5: two frames, red then green, 10 x 10; emoticon 123: one
    // blue frame of 40 x 40.
    addFrame("ui_emote_0050000.png", kRedPixel, 10);
    addFrame("ui_emote_0050001.png", kGreenPixel, 10);
    addFrame("ui_emote_1230000.png", kBluePixel, 40);
  }

  // The frame covers the whole texture, so an emoticon's atom is as wide as side. In the name,
  // three digits give the code and the last four count frames from 0: 005 and 0001 make the second
  // frame of emoticon 5.
  static void addFrame(const char* name, Rgba color, int side) {
    CCSpriteFrame* frame =
        CCSpriteFrame::createWithTexture(solidTexture(color, side), CCRect(0, 0, side, side));
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, name);
  }

  // The size of one character shown alone by a label of the test font.
  static CCSize labelSize(const char* character) {
    CCLabelTTF* label = CCLabelTTF::create("", kFont, kFontSize);
    label->setString(character);
    return label->getContentSize();
  }

  static CCRichText* richText(float width = 200) {
    return CCRichText::create(CCSize(width, 0), kFont, kFontSize);
  }

  // The atoms as words: a character's text, "@W" for an emoticon W wide,
  // "|" for a line break.
  static std::vector<std::string> words(CCRichText* text) {
    std::vector<std::string> out;
    // The line break is tested first because it has no node, while the last branch casts the node
    // to a label without a check. A new kind of atom needs its own branch before that one.
    for (CCBaseAtom* atom : text->getAtoms()) {
      if (dynamic_cast<CCEolAtom*>(atom)) {
        out.push_back("|");
      } else if (auto* sprite = dynamic_cast<CCSpriteAtom*>(atom)) {
        out.push_back("@" + std::to_string(static_cast<int>(sprite->getSize().width)));
      } else {
        out.push_back(static_cast<CCLabelTTF*>(atom->getNode())->getString());
      }
    }
    return out;
  }

  // The atom's tint as 0xRRGGBB.
  static int colorOf(CCBaseAtom* atom) {
    const ccColor3B c = static_cast<CCSprite*>(atom->getNode())->getColor();
    return (c.r << 16) | (c.g << 8) | c.b;
  }

  static constexpr Rgba kRedPixel = {255, 0, 0, 255};
  static constexpr Rgba kGreenPixel = {0, 255, 0, 255};
  static constexpr Rgba kBluePixel = {0, 0, 255, 255};
};

TEST_F(CCRichTextTest, TextScansIntoAtoms) {
  // A code takes what it can use and the rest stays text: #1234 reads three digits, 123, and
  // leaves 4; #c1234567 reads six hex digits and leaves 7. An unknown code such as #x loses only
  // its #.
  const struct {
    const char* text;
    std::vector<std::string> atoms;
  } cases[] = {
      {"ab", {"a", "b"}},
      {"##", {"#"}},
      {"#x", {"x"}},
      {"#c(", {"c", "("}},
      {"#1234", {"@40", "4"}},
      {"#005a", {"@10", "a"}},
      {"#9x", {"x"}},  // no frames: nothing, and the text goes on
      {"a#", {"a"}},
      {"a#rb", {"a", "|", "b"}},
      {"#cZ", {"Z"}},
      {"#c1234567", {"7"}},
      {"\xE4\xB8\xAD#R\xC3\xA9", {"\xE4\xB8\xAD", "\xC3\xA9"}},
      {"\xF0\x9F\x98\x80!", {"\xF0\x9F\x98\x80", "!"}},
      {"\xFF" "a", {kReplacement, "a"}},
      {"\x80", {kReplacement}},
      {"a\xE4\xB8", {"a", kReplacement}},
      {"\xE4\xB8" "a", {kReplacement, kReplacement, "a"}},
      {"\xF0\x9F\x98", {kReplacement}},
      {"\xC0\xAF", {kReplacement, kReplacement}},
      {"\xED\xA0\x80", {kReplacement, kReplacement, kReplacement}},
  };
  // Malformed UTF-8 gives one replacement per bad byte, except that a sequence cut off by the end
  // of the text gives a single one. So E4 B8 before an "a" yields two replacements and the letter,
  // while E4 B8 after the "a" yields just one.
  for (const auto& c : cases) {
    CCRichText* text = richText();
    text->setText(c.text);
    const std::vector<std::string> atoms = words(text);
    EXPECT_EQ(atoms, c.atoms) << c.text;
    // A line break has an atom but no child node: a#rb makes three atoms, one of them a break, and
    // so two children.
    const size_t breaks = static_cast<size_t>(std::count(atoms.begin(), atoms.end(), "|"));
    EXPECT_EQ(text->getChildrenCount(), atoms.size() - breaks) << c.text;
  }
}

TEST_F(CCRichTextTest, CodesSetTheColourOfLaterCharacters) {
  // Each case uses a fresh text, which starts out white. Hex digits are read as a plain number:
  // #cff is 0x0000FF, blue, and #cZ, with no digit at all, is 0, black.
  const struct {
    const char* text;
    int color;
  } cases[] = {{"#Ra", 0xFF0000}, {"#Ga", 0x00FF00}, {"#Ba", 0x0000FF}, {"#Ya", 0xFFFF00},
               {"#Ka", 0x000000}, {"#Ra#Wa", 0xFFFFFF}, {"#cff8800a", 0xFF8800}, {"#cffz", 0x0000FF},
               {"#cZ", 0x000000}, {"#c1234567", 0x123456}, {"a", 0xFFFFFF}};
  for (const auto& c : cases) {
    CCRichText* text = richText();
    text->setText(c.text);
    ASSERT_FALSE(text->getAtoms().empty()) << c.text;
    EXPECT_EQ(colorOf(text->getAtoms().back()), c.color) << c.text;
    EXPECT_EQ(text->getCurrentColor(), c.color) << c.text;
  }
  CCRichText* blue = richText();
  blue->setText("#cff");
  EXPECT_EQ(blue->getCurrentColor(), 0x0000FF);
}

TEST_F(CCRichTextTest, TheColourCarriesOverToLaterTexts) {
  CCRichText* text = richText();
  text->setText("#Rab");
  text->setText("cd");
  for (CCBaseAtom* atom : text->getAtoms()) EXPECT_EQ(colorOf(atom), 0xFF0000);
  text->setString("e");
  EXPECT_EQ(colorOf(text->getAtoms().at(0)), 0xFF0000);
  // clear drops atoms and children but not the colour: the f set afterwards is still red. The code
  // #5 ends after one digit and still finds emoticon 5.
  text->clear();
  EXPECT_TRUE(text->getAtoms().empty());
  EXPECT_EQ(text->getChildrenCount(), 0u);
  text->setText("f#5");
  EXPECT_EQ(colorOf(text->getAtoms().at(0)), 0xFF0000);
  EXPECT_EQ(colorOf(text->getAtoms().at(1)), 0xFFFFFF);  // emoticons are not tinted
}

TEST_F(CCRichTextTest, LayoutWrapsAtTheWidthAndGrowsDownward) {
  const CCSize a = labelSize("A");
  const int wa = static_cast<int>(a.width);
  const int h = static_cast<int>(a.height);
  ASSERT_GT(wa, 0);
  ASSERT_EQ(static_cast<int>(labelSize("B").height), h);
  // Three A fit in W; the fourth wraps.
  const int width = 3 * wa + wa / 2;
  CCRichText* text = richText(static_cast<float>(width));
  // With an A 10 wide the text is 35 wide: three end at 30 and the fourth would end at 40, so it
  // wraps.
  text->setText("AAAA#rB#r#rC");
  // An atom's y is the bottom of its line, so the first row stands at -h. The two breaks between B
  // and C move C down one row only, as an empty line has no height. Entries for breaks are
  // fillers: the loop skips atoms without a node.
  const struct {
    int x, y;
  } expected[] = {{0, -h}, {wa, -h}, {2 * wa, -h}, {0, -2 * h}, {0, 0} /* line break */, {0, -3 * h},
                  {0, 0}, {0, 0}, {0, -4 * h}};
  ASSERT_EQ(text->getAtoms().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    CCNode* node = text->getAtoms()[i]->getNode();
    if (!node) continue;
    EXPECT_EQ(node->getPosition().x, expected[i].x) << i;
    EXPECT_EQ(node->getPosition().y, expected[i].y) << i;
    EXPECT_EQ(node->getAnchorPoint().x, 0) << i;
  }
  EXPECT_EQ(text->getContentSize().width, width);
  EXPECT_EQ(text->getContentSize().height, 4 * h);
}

// A space is a character with a width: it keeps its own atom and pushes the
// next one along, on screen too.
TEST_F(CCRichTextTest, SpacesKeepTheirRoom) {
  const int space = static_cast<int>(labelSize(" ").width);
  ASSERT_GT(space, 0);
  const int a = static_cast<int>(labelSize("a").width);
  CCRichText* spaced = richText();
  spaced->setText("a b");
  EXPECT_EQ(words(spaced), (std::vector<std::string>{"a", " ", "b"}));
  EXPECT_EQ(spaced->getAtoms()[2]->getNode()->getPosition().x, a + space);
  CCRichText* words3 = richText();
  words3->setText("Hello #Rred#G green");
  // Codes make no atoms here: five letters, a space, three letters, a space and five letters add
  // up to 15, which puts the spaces at 5 and 9.
  EXPECT_EQ(words(words3).size(), 15u);
  EXPECT_EQ(words(words3)[5], " ");
  EXPECT_EQ(words(words3)[9], " ");

  // The rightmost ink column of each text, drawn at (10, 100).
  const auto inkRight = [&](const char* string) {
    CCRichText* text = richText();
    text->setText(string);
    text->setPosition(CCPoint(10, 100));
    const std::vector<Rgba> frame = drawFrame(text);
    // The text is white, so the red channel shows its ink. -1 stands for an empty frame, which the
    // check for at least 10 below rules out.
    int right = -1;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        if (pixel(frame, x, y)[0] > 0) right = std::max(right, x);
      }
    }
    return right;
  };
  const int joined = inkRight("ab");
  ASSERT_GE(joined, 10);
  // Atoms stand at whole units, so the space moves the "b" by exactly its
  // truncated width.
  EXPECT_EQ(inkRight("a b") - joined, space);
}

TEST_F(CCRichTextTest, AtomsOfALineRestOnItsBottomEdge) {
  const CCSize a = labelSize("A");
  CCRichText* text = richText(500);
  text->setText("A#123A#rA");
  // The tallest atom sets the height of its line, here the emoticon of 40 unless the font's A is
  // taller. Letters beside it share its bottom edge, and the next line starts below the full
  // height.
  const int line1 = std::max(40, static_cast<int>(a.height));
  const auto& atoms = text->getAtoms();
  ASSERT_EQ(atoms.size(), 5u);
  EXPECT_TRUE(atoms[0]->getNode()->getPosition().equals(CCPoint(0, -line1)));
  EXPECT_TRUE(atoms[1]->getNode()->getPosition().equals(CCPoint(static_cast<int>(a.width), -line1)));
  EXPECT_TRUE(atoms[2]->getNode()->getPosition().equals(CCPoint(static_cast<int>(a.width) + 40, -line1)));
  EXPECT_EQ(atoms[4]->getNode()->getPosition().y, -line1 - static_cast<int>(a.height));
  EXPECT_TRUE(text->getContentSize().equals(CCSize(500, line1 + static_cast<int>(a.height))));
}

TEST_F(CCRichTextTest, EmptyLinesAndOverwideAtoms) {
  CCRichText* one = richText(100);
  one->setText("A#rB");
  CCRichText* two = richText(100);
  two->setText("A#r#rB");
  EXPECT_EQ(one->getContentSize().height, two->getContentSize().height);

  CCRichText* narrow = richText(20);
  narrow->setText("#123A");  // 40 wide on a 20 wide text
  EXPECT_TRUE(narrow->getAtoms()[0]->getNode()->getPosition().equals(CCPoint(0, -40)));

  CCRichText* empty = richText(70);
  empty->setText("");
  EXPECT_TRUE(empty->getContentSize().equals(CCSize(70, 0)));
  empty->setText(nullptr);
  empty->setString(nullptr);
  EXPECT_TRUE(empty->getContentSize().equals(CCSize(70, 0)));
}

// A width no int holds saturates: one beyond every int wraps nowhere, one
// below every int (or NaN, as 0) puts each atom on a line of its own.
TEST_F(CCRichTextTest, WidthsNoIntHoldsSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const char* kText = "abcdefghij";
  const struct {
    float width;
    size_t lines;
  } cases[] = {{inf, 1}, {3e9f, 1}, {1e10f, 1}, {-1e10f, 10}, {-inf, 10}, {nan, 10}};
  for (const auto& c : cases) {
    CCRichText* text = richText(c.width);
    text->setText(kText);
    std::vector<float> lines;
    // Atoms of one line share their bottom edge, so the distinct y values count the lines. Even
    // with no room at all, each letter still gets a line.
    for (CCBaseAtom* atom : text->getAtoms()) {
      const float y = atom->getNode()->getPosition().y;
      if (std::find(lines.begin(), lines.end(), y) == lines.end()) lines.push_back(y);
    }
    EXPECT_EQ(lines.size(), c.lines) << c.width;
    EXPECT_EQ(text->getContentSize().width, static_cast<float>(ccSaturatedInt(c.width))) << c.width;
  }
}

TEST_F(CCRichTextTest, EmoticonsChangeFrameEvery26Hundredths) {
  CCRichText* text = richText();
  text->setText("#005");
  // The text is in no running scene, so the test enters it by hand to let the sprite's animation
  // run. onExit at the end pairs with this call.
  text->onEnter();
  auto* sprite = static_cast<CCSprite*>(text->getAtoms().at(0)->getNode());
  CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
  CCSpriteFrame* first = cache->spriteFrameByName("ui_emote_0050000.png");
  CCSpriteFrame* second = cache->spriteFrameByName("ui_emote_0050001.png");
  CCActionManager* actions = CCDirector::sharedDirector()->getActionManager();
  EXPECT_TRUE(sprite->isFrameDisplayed(first));
  // The first step of an action counts as no time; 0.26 s later the second
  // frame shows, and after both (0.52 s) the first again.
  const struct {
    float step;
    CCSpriteFrame* shown;
  } steps[] = {{0.f, first}, {0.25f, first}, {0.02f, second}, {0.23f, second}, {0.04f, first}};
  // The steps add up to 0, 0.25, 0.27, 0.50 and 0.54 s, which puts a check on either side of each
  // change, at 0.26 and 0.52.
  for (const auto& s : steps) {
    actions->update(s.step);
    EXPECT_TRUE(sprite->isFrameDisplayed(s.shown)) << &s - steps;
  }
  text->onExit();
}

TEST_F(CCRichTextTest, TheArgumentlessTextUsesTheDefaultLabelFont) {
  CCRichText* text = CCRichText::create();
  EXPECT_TRUE(text->getContentSize().equals(CCSize(0, 0)));
  EXPECT_TRUE(text->getAnchorPoint().equals(CCPoint(0, 0)));
  text->setText("x");
  auto* atom = static_cast<CCTextAtom*>(text->getAtoms().at(0));
  EXPECT_EQ(atom->getFontName(), "Helvetica");
  EXPECT_EQ(atom->getFontSize(), 12);
  EXPECT_GT(atom->getSize().width, 0);
  text->setFontName(kFont);
  text->setFontSize(20);
  text->setText("y");
  auto* later = static_cast<CCTextAtom*>(text->getAtoms().at(1));
  EXPECT_EQ(later->getFontName(), kFont);
  EXPECT_EQ(later->getFontSize(), 20);
  EXPECT_EQ(atom->getFontSize(), 12);
}

// Nodes a script removed stay valid in their atoms, so the next layout
// moves them without touching freed memory.
TEST_F(CCRichTextTest, ChildrenRemovedFromOutsideStayValid) {
  CCRichText* text = richText(30);
  // The text is autoreleased, and draining the pool would free it in mid-test; this reference
  // keeps it until the release at the end.
  text->retain();
  text->setText("ab#005cd");
  text->removeAllChildren();
  drainPool();
  text->setText("ef");
  // The five old atoms stay and two are added, but layout does not put removed nodes back among
  // the children: only e and f are there.
  EXPECT_EQ(text->getAtoms().size(), 7u);
  EXPECT_EQ(text->getChildrenCount(), 2u);
  text->release();
}

TEST_F(CCRichTextTest, AColouredLineDraws) {
  CCRichText* text = richText(256);
  text->setText("#G\xE2\x96\x88\xE2\x96\x88#R\xE2\x96\x88");  // full blocks
  text->setPosition(CCPoint(10, 100));
  const std::vector<Rgba> frame = drawFrame(text);
  const auto& atoms = text->getAtoms();
  ASSERT_EQ(atoms.size(), 3u);
  // The middle of each block, in window pixels.
  auto centre = [&](int i) {
    const CCPoint p = atoms[i]->getNode()->getPosition();
    const CCSize s = atoms[i]->getSize();
    // Nodes are anchored at their lower-left corner and placed relative to the text, itself at
    // (10, 100), so adding half the atom's size gives its middle, away from the blended edges.
    return pixel(frame, static_cast<int>(10 + p.x + s.width / 2), static_cast<int>(100 + p.y + s.height / 2));
  };
  EXPECT_EQ(centre(0), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(centre(1), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(centre(2), (Rgba{255, 0, 0, 255}));
}

}  // namespace
}  // namespace gx::test
