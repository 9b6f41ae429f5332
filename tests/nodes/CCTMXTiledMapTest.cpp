/*
 * Builds tile maps as XML text, loads them and checks what comes back. The first fixture writes
 * two tileset images and an external tileset, generates a map for an orientation from a table of
 * expected numbers, and reads it through CCTMXTiledMap and its layers: GIDs, flags, positions,
 * vertex z, properties and objects. The cell generators serve twice, once encoded into the map
 * text and once as the expectation, so both sides change together. The second fixture needs no map
 * node: it parses short strings with CCTMXMapInfo to pin down clamping, saturation, logging and
 * tileset geometry.
 */
#include "engine/nodes/CCTMXTiledMap.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "TileMapFixture.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCString.h"
#include "engine/nodes/CCTMXLayer.h"
#include "engine/nodes/CCTMXObjectGroup.h"
#include "engine/nodes/CCTMXXMLParser.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTextureAtlas.h"

namespace gx::test {
namespace {

// The name and tile size go into the map text, and the name also becomes the test's suffix; the
// other fields are only compared with what the loaded map answers.
struct Orientation {
  const char* name;
  int value;
  int tileWidth;
  int tileHeight;
  // positionAt of cells (0, 0), (3, 9), (1, 0), (2, 0) on the 10 x 10 map.
  CCPoint positions[4];
  // Vertex z of cell (2, 3) with automatic vertex z.
  int vertexZ;
  // Map size times tile size, for the isometric map too: 10 x 64 = 640 by 10 x 32 = 320.
  CCSize contentSize;
};

// Rows count from the top while y grows upwards, so orthogonal row 0 lies at (10 - 0 - 1) x 32 =
// 288. Isometric cell (3, 9) gives x = 32 x (10 + 3 - 9 - 1) = 96 and y = 16 x (20 - 3 - 9 - 2) =
// 96. Hexagonal columns stand three quarters of a tile apart: column 3 is at 3 x 24 = 72 and,
// being odd, 16 below row 9's 0. The automatic z of cell (2, 3) is -(10 - 3) = -7 orthogonal and
// -(20 - 2 - 3) = -15 isometric.
const Orientation kOrientations[] = {
    {"orthogonal", CCTMXOrientationOrtho, 32, 32,
     {CCPoint(0, 288), CCPoint(96, 0), CCPoint(32, 288), CCPoint(64, 288)}, -7, CCSize(320, 320)},
    {"isometric", CCTMXOrientationIso, 64, 32,
     {CCPoint(288, 288), CCPoint(96, 96), CCPoint(320, 272), CCPoint(352, 256)}, -15, CCSize(640, 320)},
    {"hexagonal", CCTMXOrientationHex, 32, 32,
     {CCPoint(0, 288), CCPoint(72, -16), CCPoint(24, 272), CCPoint(48, 288)}, 0, CCSize(320, 320)},
};

// Has to agree with the literal 10s in mapText and with the numbers in kOrientations; changed
// alone, it would break both the map text and the expectations.
constexpr int kSide = 10;

/// Cells of the external tileset (GIDs 5 to 20) with every flag combination
/// and some empty cells.
std::vector<uint32_t> externalCells(int seed) {
  std::vector<uint32_t> cells;
  for (int i = 0; i < kSide * kSide; ++i) {
    // The flags fill the top three bits, above the GID. The combination changes after three cells,
    // so 24 cells run through all eight, and the seed shifts the start so that layers differ.
    const uint32_t flags = static_cast<uint32_t>((i / 3 + seed) % 8) << 29;
    // An empty cell is a plain 0 without flags. With seed 0, cell 3 is empty because 3 % 7 is 3,
    // and cell 4 holds 5 + 20 % 16 = 9 with flags 1 << 29. The factor 5 shares no divisor with 16,
    // so the formula reaches all 16 GIDs.
    cells.push_back((i + seed) % 7 == 3 ? 0 : (5 + (i * 5 + seed) % 16) | flags);
  }
  return cells;
}

/// Cells of the map's own tileset (GIDs 1 to 4).
std::vector<uint32_t> innerCells() {
  std::vector<uint32_t> cells;
  // Cell 4 gets 1 + 4 % 4 = 1. Cell 32, which is (2, 3), has to stay filled because the map test
  // asks for its sprite: 32 % 5 is 2, so it holds 1.
  for (int i = 0; i < kSide * kSide; ++i) cells.push_back(i % 5 == 0 ? 0 : 1 + i % 4);
  return cells;
}

class CCTMXTiledMapTest : public TileMapTest, public testing::WithParamInterface<Orientation> {
 protected:
  void SetUp() override {
    TileMapTest::SetUp();
    // The images measure 2 x 8 = 16 and 4 x 8 = 32 pixels a side, the sizes the tileset XML
    // declares. They lie in different folders so that a path resolved against the wrong one finds
    // nothing.
    write("maps/inner.png", tilesetPng(2, 2, 8));
    write("sets/other/ext.png", tilesetPng(4, 4, 8));
    // Tile ids count from 0 within a set, so id 3 becomes GID 5 + 3 = 8 under the firstgid that
    // mapText gives this set.
    write("sets/other/ext.tsx",
          "<?xml version=\"1.0\"?>\n<tileset name=\"ext\" tilewidth=\"8\" tileheight=\"8\">\n"
          " <image source=\"ext.png\" width=\"32\" height=\"32\"/>\n"
          " <tile id=\"3\"><properties><property name=\"kind\" value=\"water\"/></properties></tile>\n"
          "</tileset>\n");
  }

  // The order of the layers matters to the test: the hidden one stands second, so the numbering of
  // the visible ones has to step over it. Between them the layers use uncompressed, zlib and gzip
  // data.
  std::string mapText(const Orientation& o) {
    const std::string size = " width=\"10\" height=\"10\"";
    // The map's properties come before its tilesets and layers; as
    // LayerAttributesAndDataAttributesOfEachLayer shows, a block placed after the layers is
    // dropped. The zlib and gzip layers are spelled out around dataElement because their
    // properties have to sit inside the layer element.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"") +
           o.name + "\"" + size + " tilewidth=\"" + std::to_string(o.tileWidth) + "\" tileheight=\"" +
           std::to_string(o.tileHeight) + "\">\n" +
           " <properties><property name=\"title\" value=\"harbour\"/></properties>\n"
           " <tileset firstgid=\"1\" name=\"inner\" tilewidth=\"8\" tileheight=\"8\">\n"
           "  <image source=\"inner.png\" width=\"16\" height=\"16\"/>\n </tileset>\n"
           " <tileset firstgid=\"5\" source=\"../sets/other/ext.tsx\"/>\n" +
           layerElement("raw", kSide, kSide, externalCells(0), LayerCompression::None) +
           layerElement("hidden", kSide, kSide, externalCells(1), LayerCompression::None, " visible=\"0\"") +
           " <layer name=\"zlib\" width=\"10\" height=\"10\" opacity=\"0.5\">\n"
           "  <properties><property name=\"cc_vertexz\" value=\"automatic\"/>"
           "<property name=\"cc_alpha_func\" value=\"0.5\"/></properties>\n  " +
           dataElement(externalCells(2), LayerCompression::Zlib) + "\n </layer>\n" +
           " <layer name=\"gzip\" width=\"10\" height=\"10\">\n"
           "  <properties><property name=\"cc_vertexz\" value=\"-5\"/></properties>\n  " +
           dataElement(innerCells(), LayerCompression::Gzip) + "\n </layer>\n" +
           " <objectgroup name=\"things\" x=\"1\">\n"
           "  <properties><property name=\"team\" value=\"red\"/></properties>\n"
           "  <object name=\"chest\" type=\"loot\" x=\"10\" y=\"20\" height=\"16\">\n"
           "   <properties><property name=\"gold\" value=\"7\"/></properties>\n  </object>\n"
           "  <object name=\"chest\" x=\"1\" y=\"2\"/>\n"
           "  <object name=\"door\" x=\"5\" y=\"5\" width=\"8\"><polygon points=\"0,0 1,1\"/></object>\n"
           " </objectgroup>\n</map>\n";
  }
};

// Checks two views of the same cells: tileGIDAt answers the GID with the mask applied, while
// getTiles keeps the flag bits. A cell of 9 with flags 1 << 29 reads as 9 from the first and
// unchanged from the second.
void expectCells(CCTMXLayer* layer, const std::vector<uint32_t>& cells) {
  // A null layer ends only this helper, not the calling test, which therefore checks its layer
  // pointers itself before using them.
  ASSERT_NE(layer, nullptr);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const uint32_t expected = cells[x + y * kSide];
      EXPECT_EQ(layer->tileGIDAt(CCPoint(x, y)), expected & kCCFlippedMask) << x << "," << y;
      EXPECT_EQ(layer->getTiles()[x + y * kSide], expected) << x << "," << y;
    }
  }
}

TEST_P(CCTMXTiledMapTest, MapFileReadsBackCellsPositionsObjectsAndProperties) {
  const Orientation& o = GetParam();
  write("maps/world.tmx", mapText(o));
  CCTMXTiledMap* map = CCTMXTiledMap::create("maps/world.tmx");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getMapOrientation(), o.value);
  EXPECT_EQ(map->getMapSize().width, 10);
  EXPECT_EQ(map->getTileSize().width, o.tileWidth);
  EXPECT_EQ(map->getContentSize().width, o.contentSize.width);
  EXPECT_EQ(map->getContentSize().height, o.contentSize.height);

  // Visible layers only, numbered in file order.
  ASSERT_EQ(map->getChildrenCount(), 3u);
  EXPECT_EQ(map->layerNamed("hidden"), nullptr);
  CCTMXLayer* raw = map->layerNamed("raw");
  CCTMXLayer* zlib = map->layerNamed("zlib");
  CCTMXLayer* gzip = map->layerNamed("gzip");
  ASSERT_TRUE(raw && zlib && gzip);
  // The hidden layer lies between raw and zlib in the file yet uses up no number, so zlib is 1 and
  // gzip 2.
  EXPECT_EQ(raw->getTag(), 0);
  EXPECT_EQ(zlib->getTag(), 1);
  EXPECT_EQ(zlib->getZOrder(), 1);
  EXPECT_EQ(gzip->getTag(), 2);
  expectCells(raw, externalCells(0));
  expectCells(zlib, externalCells(2));
  expectCells(gzip, innerCells());

  // Each layer draws from the tileset of its GIDs; the external one numbers
  // its tiles from 5 and finds its image beside itself.
  EXPECT_EQ(raw->getTileSet()->m_name, "ext");
  EXPECT_EQ(raw->getTileSet()->m_firstGid, 5u);
  // The tileset's path is joined to the map's folder as written, with the ".." left in place, and
  // the image name is then taken relative to the tileset file.
  EXPECT_EQ(raw->getTileSet()->m_sourceImage, m_folder.path() + "/maps/../sets/other/ext.png");
  EXPECT_EQ(gzip->getTileSet()->m_name, "inner");
  EXPECT_EQ(gzip->getTileSet()->m_sourceImage, m_folder.path() + "/maps/inner.png");
  EXPECT_EQ(raw->getTextureAtlas()->getTotalQuads(), raw->getAtlasIndexArray().size());

  // These have to stay in the order of the positions column in Orientation, since the loop pairs
  // them by index.
  const CCPoint cells[4] = {CCPoint(0, 0), CCPoint(3, 9), CCPoint(1, 0), CCPoint(2, 0)};
  for (int i = 0; i < 4; ++i) {
    const CCPoint at = raw->positionAt(cells[i]);
    EXPECT_EQ(at.x, o.positions[i].x) << o.name << " cell " << i;
    EXPECT_EQ(at.y, o.positions[i].y) << o.name << " cell " << i;
  }
  // The cell is index 2 + 3 x 10 = 32, where externalCells(2) gives GID 5 + 162 % 16 = 7, so a
  // sprite exists to ask about.
  CCSprite* automatic = zlib->tileAt(CCPoint(2, 3));
  ASSERT_NE(automatic, nullptr);
  EXPECT_EQ(automatic->getVertexZ(), o.vertexZ);
  // An opacity of 0.5 is 127.5 of 255, and the fraction is cut off.
  EXPECT_EQ(automatic->getOpacity(), 127);
  CCSprite* fixed = gzip->tileAt(CCPoint(2, 3));
  ASSERT_NE(fixed, nullptr);
  // A number in cc_vertexz applies as it stands, whatever the orientation.
  EXPECT_EQ(fixed->getVertexZ(), -5);

  EXPECT_STREQ(map->propertyNamed("title")->getCString(), "harbour");
  EXPECT_EQ(map->propertyNamed("none"), nullptr);
  EXPECT_STREQ(zlib->propertyNamed("cc_alpha_func")->getCString(), "0.5");
  CCDictionary* tile = map->propertiesForGID(8);
  ASSERT_NE(tile, nullptr);
  EXPECT_STREQ(tile->valueForKey("kind")->getCString(), "water");
  // The lookup does not strip flags, so a raw cell value has to be masked before it is passed in.
  // The cast is there because the flag is the top bit, which makes the unsigned value too large
  // for an int.
  EXPECT_EQ(map->propertiesForGID(static_cast<int>(8 | kCCTMXTileHorizontalFlag)), nullptr);
  EXPECT_EQ(map->propertiesForGID(9), nullptr);

  CCTMXObjectGroup* group = map->objectGroupNamed("things");
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->propertyNamed("team")->getCString(), "red");
  EXPECT_EQ(group->getObjects()->count(), 3u);
  // Two objects bear this name; the first in file order is answered, as its type shows.
  CCDictionary* chest = group->objectNamed("chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_STREQ(chest->valueForKey("type")->getCString(), "loot");
  // The group's offset counts in tiles, so x="1" adds 32 here, or 64 on the isometric map: 42 or
  // 74. The y is turned from top-down to bottom-up and names the object's lower edge: 320 - 20 -
  // 16 = 284.
  EXPECT_EQ(chest->valueForKey("x")->intValue(), 10 + o.tileWidth);
  EXPECT_EQ(chest->valueForKey("y")->intValue(), 10 * o.tileHeight - 20 - 16);
  EXPECT_STREQ(chest->valueForKey("gold")->getCString(), "7");
  CCDictionary* door = group->objectNamed("door");
  ASSERT_NE(door, nullptr);
  // The object has no gid attribute, yet the key is stored with empty text, so a key that is
  // present does not prove that the file gave a value.
  EXPECT_NE(door->objectForKey("gid"), nullptr);
  EXPECT_STREQ(door->valueForKey("gid")->getCString(), "");
  EXPECT_EQ(map->objectGroupNamed("none"), nullptr);
}

// Odd columns of a hexagonal map sit half a tile lower; a column no int
// holds counts as the nearest int (NaN as 0), negative ones never shift.
TEST_F(CCTMXTiledMapTest, HexagonalColumnsNoIntHoldsSaturate) {
  // A TEST_F on a parameterised fixture runs once and has no parameter, so GetParam() would fail
  // here. The index relies on the hexagonal row staying third in kOrientations.
  write("maps/hex.tmx", mapText(kOrientations[2]));
  CCTMXTiledMap* map = CCTMXTiledMap::create("maps/hex.tmx");
  ASSERT_NE(map, nullptr);
  CCTMXLayer* layer = map->layerNamed("raw");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Row 0 lies at 288 and a shifted column at 288 - 16 = 272. The value 3e9 is itself even; it
  // expects 272 because it saturates to 2147483647, which is odd.
  const struct {
    float column, y;
  } cases[] = {{1, 272}, {-1, 288}, {3e9f, 272}, {1e10f, 272}, {inf, 272}, {-1e10f, 288}, {-inf, 288}, {nan, 288}};
  for (const auto& c : cases) EXPECT_EQ(layer->positionAt(CCPoint(c.column, 0)).y, c.y) << c.column;
}

// The orientation's name ends the test name, so it has to be unique in the table and made of
// characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(Orientations, CCTMXTiledMapTest, testing::ValuesIn(kOrientations),
                         [](const testing::TestParamInfo<Orientation>& info) { return std::string(info.param.name); });

class CCTMXMapInfoTest : public TileMapTest {};

TEST_F(CCTMXMapInfoTest, ObjectOnATenByTenMapOfThirtyTwoPixelTiles) {
  CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(
      "<map orientation=\"orthogonal\" width=\"10\" height=\"10\" tilewidth=\"32\" tileheight=\"32\">"
      "<objectgroup name=\"g\" x=\"1\"><object x=\"10\" y=\"20\" height=\"16\"/></objectgroup></map>",
      "");
  ASSERT_NE(info, nullptr);
  auto* group = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
  auto* object = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(0));
  // Positions are worked out while parsing and stored as text without decimals: 10 + 1 x 32 = 42
  // and 10 x 32 - 20 - 16 = 284.
  EXPECT_STREQ(object->valueForKey("x")->getCString(), "42");
  EXPECT_STREQ(object->valueForKey("y")->getCString(), "284");
  EXPECT_STREQ(object->valueForKey("width")->getCString(), "");
}

TEST_F(CCTMXMapInfoTest, HugeObjectCoordinatesStayWithinIntegers) {
  CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(
      "<map width=\"10\" height=\"10\" tilewidth=\"32\" tileheight=\"32\">"
      "<objectgroup x=\"1e30\" y=\"nan\"><object x=\"99999999999999999999\" y=\"-99999999999999999999\"/>"
      "</objectgroup></map>",
      "");
  ASSERT_NE(info, nullptr);
  auto* group = static_cast<CCTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
  auto* object = static_cast<CCDictionary*>(group->getObjects()->objectAtIndex(0));
  // Offset and coordinate each saturate at 2147483647, and their sum is twice that. For y, the NaN
  // offset counts as 0 and the coordinate stops at -2147483648, so 320 + 2147483648 = 2147483968.
  // Both results exceed a 32-bit int, so the sums need a wider type.
  EXPECT_STREQ(object->valueForKey("x")->getCString(), "4294967294");
  EXPECT_STREQ(object->valueForKey("y")->getCString(), "2147483968");
}

TEST_F(CCTMXMapInfoTest, LayerAttributesAndDataAttributesOfEachLayer) {
  const std::vector<uint32_t> first = {1, 2, 3, 4};
  const std::vector<uint32_t> second = {4, 0, 2, 1};
  const std::string text =
      "<map orientation=\"diagonal\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">" +
      layerElement("a", 2, 2, first, LayerCompression::Gzip, " opacity=\"2\" visible=\"false\"") +
      layerElement("b", 2, 2, second, LayerCompression::None, " opacity=\"-1\"") +
      layerElement("c", 2, 2, first, LayerCompression::Zlib, " opacity=\"0.5\" visible=\"0\"") +
      "<properties><property name=\"p\" value=\"late\"/></properties></map>";
  // The log goes to stdout. Only one capture can be open at a time, so it is taken back right
  // after the parse, before a failing assertion could leave the test.
  testing::internal::CaptureStdout();
  CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(text.c_str(), "");
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(info, nullptr);
  // An unknown orientation is logged and the map drawn orthogonal.
  EXPECT_EQ(info->getOrientation(), CCTMXOrientationOrtho);
  EXPECT_NE(log.find("diagonal"), std::string::npos);
  ASSERT_EQ(info->getLayers()->count(), 3u);
  auto layer = [&](int i) { return static_cast<CCTMXLayerInfo*>(info->getLayers()->objectAtIndex(i)); };
  // Opacity is clamped to the range 0 to 1 before scaling: 2 gives 255 and -1 gives 0.
  EXPECT_EQ(layer(0)->m_opacity, 255);
  // The word "false" does not hide a layer, whereas "0" does, as layer 2 shows.
  EXPECT_TRUE(layer(0)->m_visible);
  EXPECT_EQ(layer(1)->m_opacity, 0);
  EXPECT_EQ(layer(2)->m_opacity, 127);
  EXPECT_FALSE(layer(2)->m_visible);
  // A plain layer after a compressed one keeps its cells.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(layer(0)->m_tiles[i], first[i]);
    EXPECT_EQ(layer(1)->m_tiles[i], second[i]);
    EXPECT_EQ(layer(2)->m_tiles[i], first[i]);
  }
  // A property after the map's end has no parent and is dropped.
  EXPECT_EQ(info->getProperties()->count(), 0u);
}

TEST_F(CCTMXMapInfoTest, ElementsWithoutARecordToJoinAreIgnoredWithALine) {
  const char* text =
      "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
      "<tile id=\"3\"/><image source=\"a.png\"/><object x=\"1\"/>"
      "<data encoding=\"base64\">AAAAAA==</data></map>";
  testing::internal::CaptureStdout();
  CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(text, "");
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(info, nullptr);
  // One line each for the tile and image without a tileset, the object without a group and the
  // data without a layer. The map itself still parses.
  EXPECT_EQ(logLines(log), 4) << log;
  EXPECT_EQ(info->getTileProperties()->count(), 0u);
  EXPECT_EQ(info->getLayers()->count(), 0u);
}

TEST_F(CCTMXMapInfoTest, RectForGIDWithMarginAndSpacing) {
  CCTMXTilesetInfo tileset;
  tileset.m_firstGid = 1;
  tileset.m_tileSize = CCSize(32, 32);
  tileset.m_margin = 2;
  tileset.m_spacing = 2;
  tileset.m_imageSize = CCSize(256, 256);
  // Seven tiles with their gaps and both margins fit: (256 - 2 x 2 + 2) / (32 + 2) = 254 / 34,
  // rounded down to 7.
  EXPECT_EQ(tileset.columns(), 7u);
  // GID 9 is index 9 - 1 = 8, which is column 8 % 7 = 1 of row 8 / 7 = 1. Both coordinates are
  // then 2 + 1 x (32 + 2) = 36.
  const CCRect rect = tileset.rectForGID(9);
  EXPECT_EQ(rect.origin.x, 36);
  EXPECT_EQ(rect.origin.y, 36);
  EXPECT_EQ(rect.size.width, 32);
  tileset.m_imageSize = CCSize(30, 256);
  // An image narrower than one tile has no columns: 28 / 34 rounds down to 0.
  EXPECT_EQ(tileset.columns(), 0u);
}

}  // namespace
}  // namespace gx::test
