#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "ParticleDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCLabelAtlas.h"
#include "rendering/PlistText.h"
#include "support/PngFixtures.h"

namespace gx::test {
namespace {

constexpr int kCell = 8;

// Cell k of the 10 x 2 character map: a colour of its own.
Rgba cellColor(int k) {
  return {static_cast<uint8_t>(20 + k * 11), static_cast<uint8_t>(240 - k * 9),
          static_cast<uint8_t>((k * 53) % 256), 255};
}

class CCLabelAtlasTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    writeMap("fonts/digits.png", 1);
  }

  // The 10 x 2 character map with cells of kCell x kCell points at
  // `texels` texels a point: the picture of a game's 1x or 2x atlas.
  void writeMap(const std::string& name, int texels) {
    const int cell = kCell * texels;
    const int wide = 10 * cell;
    const int high = 2 * cell;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < high; ++y) {
      for (int x = 0; x < wide; ++x) {
        const Rgba color = cellColor((y / cell) * 10 + x / cell);
        pixels.insert(pixels.end(), color.begin(), color.end());
      }
    }
    const auto png = encodePng(PNG_FORMAT_RGBA, pixels, wide, high);
    write(name, std::string(png.begin(), png.end()));
  }

  std::string configuration(std::initializer_list<std::pair<std::string, std::string>> entries) {
    return plist(dict(entries));
  }
};

TEST_F(CCLabelAtlasTest, EachQuadShowsItsCell) {
  CCLabelAtlas* label = CCLabelAtlas::create("0123456789:", "fonts/digits.png", kCell, kCell, '0');
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize().width, 11 * kCell);
  label->setPosition(CCPoint(20, 30));
  const auto frame = drawFrame(label);
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    // The colon (58) is cell 10, the first of the second row.
    EXPECT_TRUE(colorNear(frame[(30 + kCell / 2) * 256 + 20 + i * kCell + kCell / 2], cellColor(i), 0));
  }
  EXPECT_TRUE(colorNear(frame[(30 + kCell / 2) * 256 + 20 + 11 * kCell + 1], kBlack, 0));

  // A shorter text draws fewer quads; a longer one grows the atlas.
  label->setString("98");
  EXPECT_EQ(label->getContentSize().width, 2 * kCell);
  EXPECT_EQ(label->getQuadsToDraw(), 2u);
  label->setString("012345678901");
  EXPECT_EQ(label->getQuadsToDraw(), 12u);
  label->setString("");
  EXPECT_EQ(label->getContentSize().width, 0);
  EXPECT_EQ(label->getContentSize().height, kCell);
}

// The cell size is given in points: at content scale 2 the game's 2x map,
// cells of 2 kCell texels, is created with kCell and draws each character
// kCell points wide, its whole cell and nothing of the next.
TEST_F(CCLabelAtlasTest, AtContentScaleTwoA2xMapTakesItsCellSizeInPoints) {
  writeMap("fonts/digits-2x.png", 2);
  CCDirector::sharedDirector()->setContentScaleFactor(2);
  CCLabelAtlas* label =
      CCLabelAtlas::create("0123456789:", "fonts/digits-2x.png", kCell, kCell, '0');
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize().width, 11 * kCell);
  EXPECT_EQ(label->getContentSize().height, kCell);
  label->setPosition(CCPoint(20, 30));
  const auto frame = drawFrame(label);
  CCDirector::sharedDirector()->setContentScaleFactor(1);
  // The frame is drawn one pixel a point; nearest texels, so every pixel of
  // a cell but its edges shows the cell's own colour.
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    for (int x = 1; x < kCell - 1; ++x) {
      for (int y = 1; y < kCell - 1; ++y) {
        EXPECT_TRUE(colorNear(frame[(30 + y) * 256 + 20 + i * kCell + x], cellColor(i), 0))
            << x << ", " << y;
      }
    }
  }
  EXPECT_TRUE(colorNear(frame[(30 + kCell / 2) * 256 + 20 + 11 * kCell + 1], kBlack, 0));
  EXPECT_TRUE(colorNear(frame[(30 + kCell + 1) * 256 + 20 + kCell / 2], kBlack, 0));
}

TEST_F(CCLabelAtlasTest, ConfigurationLoadsBesideItsFolderAtContentScaleOneAndTwo) {
  write("fonts/digits.plist",
        configuration({{"textureFilename", str("digits.png")},
                       {"itemWidth", str("8")},
                       {"itemHeight", str("8")},
                       {"firstChar", str("48")}}));
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    CCDirector::sharedDirector()->setContentScaleFactor(scale);
    CCLabelAtlas* label = CCLabelAtlas::create("123", "fonts/digits.plist");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 3 * kCell / scale);
    EXPECT_EQ(label->getContentSize().height, kCell / scale);
  }
  CCDirector::sharedDirector()->setContentScaleFactor(1);
}

TEST_F(CCLabelAtlasTest, AMissingKeyOrFileFailsWithALogLine) {
  const std::pair<std::string, std::string> all[] = {{"textureFilename", str("digits.png")},
                                                     {"itemWidth", str("8")},
                                                     {"itemHeight", str("8")},
                                                     {"firstChar", str("48")}};
  for (int missing = 0; missing < 5; ++missing) {
    SCOPED_TRACE(missing);
    const std::string name = "fonts/bad" + std::to_string(missing) + ".plist";
    if (missing < 4) {
      std::string entries;
      for (int k = 0; k < 4; ++k) {
        if (k != missing) entries += "<key>" + all[k].first + "</key>" + all[k].second;
      }
      write(name, plist("<dict>" + entries + "</dict>"));
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCLabelAtlas::create("1", name.c_str()), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GX: "), std::string::npos) << log;
    EXPECT_NE(log.find(name), std::string::npos) << log;
  }
}

// The atlas's 16-bit indices reach 16,384 quads: a longer text is refused
// whole, and what the label draws, answers and measures stay its old text.
TEST_F(CCLabelAtlasTest, ATextLongerThanTheAtlasHoldsIsRefusedAndTheLabelKeepsItsOwn) {
  CCLabelAtlas* label = CCLabelAtlas::create("12", "fonts/digits.png", kCell, kCell, '0');
  ASSERT_NE(label, nullptr);
  label->setPosition(CCPoint(20, 30));
  const std::string longest(16384, '7');
  const std::string tooLong(16385, '3');

  label->setString(longest.c_str());
  EXPECT_EQ(std::string(label->getString()), longest);
  EXPECT_EQ(label->getQuadsToDraw(), 16384u);
  EXPECT_EQ(label->getContentSize().width, 16384 * kCell);
  label->setString("12");

  testing::internal::CaptureStdout();
  label->setString(tooLong.c_str());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("GX: CCLabelAtlas: a text of 16385 characters"), 0u) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_STREQ(label->getString(), "12");
  EXPECT_EQ(label->getQuadsToDraw(), 2u);
  EXPECT_EQ(label->getContentSize().width, 2 * kCell);
  const auto frame = drawFrame(label);
  const int row = (30 + kCell / 2) * 256;
  EXPECT_TRUE(colorNear(frame[row + 20 + kCell / 2], cellColor(1), 0));
  EXPECT_TRUE(colorNear(frame[row + 20 + kCell + kCell / 2], cellColor(2), 0));
  EXPECT_TRUE(colorNear(frame[row + 20 + 2 * kCell + kCell / 2], kBlack, 0)) << "nothing of the refused text";
}

}  // namespace
}  // namespace gx::test
