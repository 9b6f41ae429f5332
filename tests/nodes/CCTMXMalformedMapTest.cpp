/*
 * Feeds broken or unusual maps to the loader, and bad arguments to the layers, then checks both
 * the outcome and the log. Small string helpers assemble map text around one faulty piece, and the
 * fixture writes the pictures and external tilesets that the text refers to. Standard output is
 * captured around the calls whose log matters, so the tests can count lines and look for the
 * reason given. A map that cannot be loaded must come back as null, while a refused tile edit must
 * leave the layer's cells as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TileMapFixture.h"
#include "engine/nodes/CCTMXLayer.h"
#include "engine/nodes/CCTMXTiledMap.h"
#include "engine/nodes/CCTMXXMLParser.h"
#include "engine/rendering/CCSprite.h"
#include "support/CompressedFixtures.h"

namespace gx::test {
namespace {

const std::vector<uint32_t> kCells = {1, 2, 3, 4};

// The size attributes can be replaced as a whole, to pass a negative width or mark the map
// infinite. The replacement must begin with a space, as it is joined straight to the attribute
// before it.
std::string mapWith(const std::string& body, const std::string& mapAttributes = " width=\"2\" height=\"2\"") {
  return "<map orientation=\"orthogonal\"" + mapAttributes + " tilewidth=\"8\" tileheight=\"8\">" + body + "</map>";
}

const std::string kTileset =
    "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>";

// The data goes in as given, so callers can pass broken base64 or nested elements. Extra
// attributes need a leading space here too.
std::string layerWithData(const std::string& data, const std::string& attributes = "") {
  return "<layer name=\"ground\" width=\"2\" height=\"2\">" + std::string("<data encoding=\"base64\"") +
         attributes + ">" + data + "</data></layer>";
}

// The name labels the failure trace and also forms the map's file name, so it must be unique and
// valid as one.
struct MalformedMap {
  const char* name;
  std::string text;
  /// Text the one log line of the map holds.
  const char* logged;
};

std::vector<MalformedMap> malformedMaps() {
  const std::string zlib = deflateBytes(cellBytes(kCells));
  // Four cells of 4 bytes make 16, so three cells give 12 bytes and five inflate to 20. In the
  // case with too many cells, the outer layer holds 4096 * 4096 = 16777216 cells, exactly the
  // limit, and the 1 by 1 layer inside it goes one over.
  return {
      {"NotXml", "<map><layer>", "not XML"},
      {"BadBase64", mapWith(kTileset + layerWithData("AAAAA=")), "not valid base64"},
      {"TruncatedZlib",
       mapWith(kTileset + layerWithData(base64Encode(zlib.substr(0, zlib.size() / 2)), " compression=\"zlib\"")),
       "does not inflate"},
      {"LongerZlib",
       mapWith(kTileset + layerWithData(base64Encode(deflateBytes(cellBytes({1, 2, 3, 4, 5}))),
                                        " compression=\"zlib\"")),
       "does not inflate"},
      {"WrongDataSize", mapWith(kTileset + layerWithData(base64Encode(cellBytes({1, 2, 3})))),
       "holds 12 bytes, not 16"},
      {"EmptyData", mapWith(kTileset + layerWithData("")), "holds 0 bytes"},
      {"InfiniteMapChunks",
       mapWith(kTileset + layerWithData("<chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">" +
                                        base64Encode(cellBytes(kCells)) + "</chunk>"),
               " width=\"2\" height=\"2\" infinite=\"1\""),
       "stored in chunks"},
      {"MissingTsx", mapWith("<tileset firstgid=\"1\" source=\"nope.tsx\"/>"), "nope.tsx"},
      {"MalformedTsx", mapWith("<tileset firstgid=\"1\" source=\"bad.tsx\"/>"), "bad.tsx"},
      {"NestedTsx", mapWith("<tileset firstgid=\"1\" source=\"nested.tsx\"/>"), "another external"},
      {"ZeroColumnTileset",
       mapWith("<tileset firstgid=\"1\" name=\"n\" tilewidth=\"8\" tileheight=\"8\"><image source=\"narrow.png\"/></tileset>" +
               layerElement("ground", 2, 2, kCells, LayerCompression::None)),
       "holds no whole 8x8 tile"},
      {"UnloadableImage",
       mapWith("<tileset firstgid=\"1\" name=\"m\" tilewidth=\"8\" tileheight=\"8\"><image source=\"broken.png\"/></tileset>" +
               layerElement("ground", 2, 2, kCells, LayerCompression::None)),
       "does not load"},
      {"NegativeWidth", mapWith(kTileset, " width=\"-1\" height=\"2\""), "width \"-1\""},
      {"HugeLayer", mapWith(kTileset + "<layer name=\"ground\" width=\"5000\" height=\"2\"/>"), "width \"5000\""},
      {"TooManyCells",
       mapWith(kTileset + "<layer name=\"a\" width=\"4096\" height=\"4096\"><layer name=\"ground\" width=\"1\" height=\"1\"/></layer>"),
       "more than 16777216 cells"},
      {"FirstGidZero",
       mapWith("<tileset firstgid=\"0\" name=\"z\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>"),
       "first GID 0"},
      {"CsvEncoding",
       mapWith(kTileset + "<layer name=\"ground\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,2,3,4</data></layer>"),
       "not base64"},
      {"UnknownCompression", mapWith(kTileset + layerWithData(base64Encode(cellBytes(kCells)), " compression=\"lzma\"")),
       "compression \"lzma\""},
      {"LayerWithoutData", mapWith(kTileset + "<layer name=\"ground\" width=\"2\" height=\"2\"/>"), "no data"},
      {"TwoDataElements",
       mapWith(kTileset + "<layer name=\"ground\" width=\"2\" height=\"2\">" +
               dataElement(kCells, LayerCompression::None) + dataElement(kCells, LayerCompression::None) + "</layer>"),
       "more than one data"},
  };
}

class CCTMXMalformedMapTest : public TileMapTest {
 protected:
  void SetUp() override {
    TileMapTest::SetUp();
    writeTileset("t.png");
    write("narrow.png", tilesetPng(1, 1, 4));
    write("broken.png", "not a picture");
    // The image element is never closed, so the closing tileset tag does not match.
    write("bad.tsx", "<tileset name=\"b\" tilewidth=\"8\"><image source=\"t.png\"></tileset>");
    // An external tileset that names another one is refused for that reason, which the expected
    // text tells apart from the fault in bad.tsx.
    write("nested.tsx", "<tileset name=\"n\"><tileset firstgid=\"1\" source=\"bad.tsx\"/></tileset>");
  }
};

TEST_F(CCTMXMalformedMapTest, EachMalformedMapFailsWithOneLineNamingItsFileAndLayer) {
  for (const MalformedMap& map : malformedMaps()) {
    // Both ways of loading must give the same result; only the source named in the log differs, a
    // file name or "(map text)".
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(std::string(map.name) + (fromFile ? " from a file" : " from text"));
      const std::string file = std::string(map.name) + ".tmx";
      if (fromFile) write(file, map.text);
      testing::internal::CaptureStdout();
      CCTMXTiledMap* tiled = fromFile ? CCTMXTiledMap::create(file.c_str())
                                      : CCTMXTiledMap::createWithXML(map.text.c_str(), m_folder.path().c_str());
      const std::string log = testing::internal::GetCapturedStdout();
      EXPECT_EQ(tiled, nullptr);
      // Lower layers (the inflater, the texture loader) report their own
      // part; the map says once why it is not loaded.
      int mapLines = 0;
      size_t at = 0;
      while ((at = log.find("GX: TMX ", at)) != std::string::npos) ++mapLines, ++at;
      EXPECT_EQ(mapLines, 1) << log;
      EXPECT_NE(log.find(map.logged), std::string::npos) << log;
      EXPECT_NE(log.find(fromFile ? file : "(map text)"),
                std::string::npos)
          << log;
      // Not every fault belongs to a layer, so the layer's name is demanded only where the log
      // speaks of one.
      if (log.find("layer \"") != std::string::npos) {
        EXPECT_NE(log.find("ground"), std::string::npos) << log;
      }
    }
  }
}

TEST_F(CCTMXMalformedMapTest, GidsOutsideTheTilesetDrawNothingWithOneLine) {
  // The tileset holds GIDs 1 to 16, so 99 lies outside it. The map still loads and the cell keeps
  // its value, but only cells 0 and 3 are drawn.
  const std::string text = mapWith(kTileset + layerElement("ground", 2, 2, {1, 99, 0, 3}, LayerCompression::None));
  testing::internal::CaptureStdout();
  CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(text.c_str(), m_folder.path().c_str());
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(logLines(log), 1) << log;
  CCTMXLayer* layer = map->layerNamed("ground");
  EXPECT_EQ(layer->tileGIDAt(CCPoint(1, 0)), 99u);
  EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<unsigned int>{0, 3}));
  testing::internal::CaptureStdout();
  EXPECT_EQ(layer->tileAt(CCPoint(1, 0)), nullptr);
  // 17 is the first GID past the tileset. Unlike the 99 that came with the map, it is not stored,
  // so the cell stays 0. With the tileAt call above, that makes two lines.
  layer->setTileGID(17, CCPoint(0, 1));
  EXPECT_EQ(logLines(testing::internal::GetCapturedStdout()), 2);
  EXPECT_EQ(layer->tileGIDAt(CCPoint(0, 1)), 0u);
  // The undrawn cell takes a tileset GID and draws again.
  layer->setTileGID(2, CCPoint(1, 0));
  // Index 1 has to go in between 0 and 3, not at the end.
  EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<unsigned int>{0, 1, 3}));
}

TEST_F(CCTMXMalformedMapTest, CellsOutsideTheLayerAndCallsAfterReleaseMapAreRefused) {
  const std::string text = mapWith(kTileset + layerElement("ground", 2, 2, kCells, LayerCompression::None));
  CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(text.c_str(), m_folder.path().c_str());
  ASSERT_NE(map, nullptr);
  CCTMXLayer* layer = map->layerNamed("ground");
  // These lie just past each edge and far away. Row -0.5 would become 0 if cut to an integer
  // before the range check, and with 1e9 the index x + y * 2 reaches 3e9, more than a signed
  // 32-bit integer holds.
  const CCPoint outside[] = {CCPoint(-1, 0), CCPoint(2, 0), CCPoint(0, 2), CCPoint(0, -0.5f),
                             CCPoint(1e9f, 1e9f), CCPoint(0, -1e9f)};
  // Runs one call and reports whether it logged exactly one line containing "refused". The calls
  // carry their own checks on the returned values.
  auto refusedOnce = [](auto call) {
    testing::internal::CaptureStdout();
    call();
    const std::string log = testing::internal::GetCapturedStdout();
    return logLines(log) == 1 && log.find("refused") != std::string::npos;
  };
  for (const CCPoint& cell : outside) {
    SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
    EXPECT_TRUE(refusedOnce([&] { EXPECT_EQ(layer->tileAt(cell), nullptr); }));
    EXPECT_TRUE(refusedOnce([&] { EXPECT_EQ(layer->tileGIDAt(cell), 0u); }));
    EXPECT_TRUE(refusedOnce([&] { layer->setTileGID(2, cell); }));
    EXPECT_TRUE(refusedOnce([&] { layer->removeTileAt(cell); }));
  }
  EXPECT_EQ(layer->getAtlasIndexArray().size(), 4u);
  // From here on even a cell inside the layer is refused, as is handing in new cells.
  layer->releaseMap();
  const CCPoint inside(1, 1);
  EXPECT_TRUE(refusedOnce([&] { EXPECT_EQ(layer->tileAt(inside), nullptr); }));
  EXPECT_TRUE(refusedOnce([&] { EXPECT_EQ(layer->tileGIDAt(inside), 0u); }));
  EXPECT_TRUE(refusedOnce([&] { layer->setTileGID(2, inside); }));
  EXPECT_TRUE(refusedOnce([&] { layer->removeTileAt(inside); }));
  EXPECT_TRUE(refusedOnce([&] { layer->setTiles(kCells.data()); }));
}

// A touch turned into a cell without rounding: every tile function works on
// the whole cell the coordinate falls in, the bottom-right one included.
TEST_F(CCTMXMalformedMapTest, FractionalCoordinatesNameTheCellTheyFallIn) {
  constexpr int kColumns = 24;
  constexpr int kRows = 16;
  // One tile at cell (1, 1) gives the layer its tileset.
  constexpr unsigned int kKept = 1 + 1 * kColumns;
  std::vector<uint32_t> cells(kColumns * kRows, 0);
  // The index is 1 + 1 * 24 = 25, low enough for the cases below to paint cells on both sides of
  // it.
  cells[kKept] = 1;
  const std::string text = mapWith(kTileset + layerElement("ground", kColumns, kRows, cells, LayerCompression::None),
                                   " width=\"24\" height=\"16\"");
  CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(text.c_str(), m_folder.path().c_str());
  ASSERT_NE(map, nullptr);
  CCTMXLayer* layer = map->layerNamed("ground");
  struct Case {
    CCPoint coordinate;
    CCPoint cell;
  };
  const Case cases[] = {
      {CCPoint(3.125f, 9.75f), CCPoint(3, 9)},
      {CCPoint(23.75f, 15.6875f), CCPoint(23, 15)},
      {CCPoint(0.5f, 0.999f), CCPoint(0, 0)},
      {CCPoint(23.999f, 0.25f), CCPoint(23, 0)},
      {CCPoint(7, 2.5f), CCPoint(7, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coordinate.x) + "," + std::to_string(c.coordinate.y));
    // The index must come from the whole cell. For (3.125, 9.75) that is 3 + 9 * 24 = 219, while
    // the raw numbers would give 237, which is cell (21, 9). The case (23.75, 15.6875) gives 383,
    // the last of the 384 cells.
    const unsigned int index = static_cast<unsigned int>(c.cell.x + c.cell.y * kColumns);
    layer->setTileGID(3, c.coordinate, kCCTMXTileHorizontalFlag);
    EXPECT_EQ(layer->tileGIDAt(c.cell), 3u);
    EXPECT_EQ(layer->tileGIDAt(c.coordinate), 3u);
    // The stored cell keeps the flip flag that tileGIDAt leaves out.
    EXPECT_EQ(layer->getTiles()[index], 3u | kCCTMXTileHorizontalFlag);
    // The array stays ascending, so the new cell stands before or after entry 25 according to its
    // index.
    EXPECT_EQ(layer->getAtlasIndexArray(),
              (index < kKept ? std::vector<unsigned int>{index, kKept} : std::vector<unsigned int>{kKept, index}));
    CCSprite* tile = layer->tileAt(c.coordinate);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(layer->tileAt(c.cell), tile);
    EXPECT_TRUE(tile->getPosition().equals(layer->positionAt(c.cell)));
    EXPECT_TRUE(layer->positionAt(c.coordinate).equals(layer->positionAt(c.cell)));
    // Each case ends by removing its tile through the fractional coordinate, so the next one
    // starts with only the kept tile.
    layer->removeTileAt(c.coordinate);
    EXPECT_EQ(layer->tileGIDAt(c.cell), 0u);
    EXPECT_EQ(layer->getAtlasIndexArray(), (std::vector<unsigned int>{kKept}));
  }
  // A final look at the whole array catches a stray write to a cell that no case looked at.
  for (unsigned int i = 0; i < kColumns * kRows; ++i) EXPECT_EQ(layer->getTiles()[i], i == kKept ? 1u : 0u) << i;
}

TEST_F(CCTMXMalformedMapTest, EmptyLayersKeepTheirCellsUntilATileIsPainted) {
  const std::string text = mapWith(kTileset + layerElement("blank", 2, 2, {0, 0, 0, 0}, LayerCompression::Zlib) +
                                   layerElement("ground", 2, 2, kCells, LayerCompression::None));
  CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(text.c_str(), m_folder.path().c_str());
  ASSERT_NE(map, nullptr);
  CCTMXLayer* blank = map->layerNamed("blank");
  ASSERT_NE(blank, nullptr);
  EXPECT_TRUE(blank->isEmptyLayer());
  EXPECT_EQ(blank->getTag(), 0);
  EXPECT_EQ(blank->getTexture(), nullptr);
  // Reading, removing and visiting must work while the layer has no texture, and must not give it
  // a tileset.
  EXPECT_EQ(blank->tileGIDAt(CCPoint(1, 1)), 0u);
  EXPECT_EQ(blank->tileAt(CCPoint(1, 1)), nullptr);
  blank->removeTileAt(CCPoint(1, 1));
  blank->visit();
  blank->removeAllChildrenWithCleanup(true);
  testing::internal::CaptureStdout();
  blank->setTileGID(2, CCPoint(1, 1));
  EXPECT_EQ(logLines(testing::internal::GetCapturedStdout()), 0);
  EXPECT_FALSE(blank->isEmptyLayer());
  EXPECT_EQ(blank->tileGIDAt(CCPoint(1, 1)), 2u);
  // Cell (1, 1) of a 2 by 2 layer is index 1 + 1 * 2 = 3.
  EXPECT_EQ(blank->getAtlasIndexArray(), (std::vector<unsigned int>{3}));
  // The empty layer still takes tag 0, so the tag follows a layer's place in the map and not the
  // number of filled layers.
  EXPECT_EQ(map->layerNamed("ground")->getTag(), 1);
}

// Of several tilesets, the painted GID picks the one holding it, as the map
// picks a layer's tileset from its cells.
TEST_F(CCTMXMalformedMapTest, AnEmptyLayerTakesTheTilesetHoldingTheFirstPaintedGid) {
  const std::string second =
      "<tileset firstgid=\"17\" name=\"second\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>";
  // With 16 tiles in each, the tilesets hold GIDs 1 to 16 and 17 to 32, so the cases cover the
  // last GID of one and the first and last of the other.
  const struct {
    uint32_t gid;
    const char* tileset;
  } cases[] = {{3, "t"}, {16, "t"}, {17, "second"}, {32, "second"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gid);
    const std::string text = mapWith(kTileset + second + layerElement("blank", 2, 2, {0, 0, 0, 0}, LayerCompression::None));
    // A new map per case gives a layer that has not yet taken a tileset.
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(text.c_str(), m_folder.path().c_str());
    ASSERT_NE(map, nullptr);
    CCTMXLayer* blank = map->layerNamed("blank");
    blank->setTileGID(c.gid, CCPoint(0, 1));
    ASSERT_NE(blank->getTileSet(), nullptr);
    EXPECT_STREQ(blank->getTileSet()->m_name.c_str(), c.tileset);
    EXPECT_EQ(blank->tileGIDAt(CCPoint(0, 1)), c.gid);
  }
}

// A game paints whole regions in loops: a refusal that repeats is one line
// per layer, whichever way the tile is refused. Lower layers (the texture
// loader) report their own part.
TEST_F(CCTMXMalformedMapTest, ARepeatedRefusalIsLoggedOncePerLayer) {
  // Starting at GID 5 leaves 1 to 4 without a tileset, so GID 2 finds none.
  const std::string late =
      "<tileset firstgid=\"5\" name=\"late\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/></tileset>";
  // With only empty layers the map loads despite the broken picture, and the failure shows on the
  // first paint.
  const std::string unloadable =
      "<tileset firstgid=\"1\" name=\"m\" tilewidth=\"8\" tileheight=\"8\"><image source=\"broken.png\"/></tileset>";
  auto twoLayers = [](const std::vector<uint32_t>& cells) {
    return layerElement("a", 2, 2, cells, LayerCompression::None) + layerElement("b", 2, 2, cells, LayerCompression::None);
  };
  // In the last case a filled first cell gives both layers a tileset beforehand, so GID 40 is
  // refused by the layer's own tileset and not in the search for one.
  const struct {
    const char* name;
    std::string map;
    uint32_t gid;
    const char* logged;
  } cases[] = {
      {"NoTilesetHoldsTheGid", mapWith(late + twoLayers({0, 0, 0, 0})), 2, "no tileset of the map holds GID 2"},
      {"NoTilesetHoldsTheGidPastTheLast", mapWith(kTileset + twoLayers({0, 0, 0, 0})), 17,
       "no tileset of the map holds GID 17"},
      {"TheTilesetImageDoesNotLoad", mapWith(unloadable + twoLayers({0, 0, 0, 0})), 2, "does not load"},
      {"TheGidLiesPastTheLayersTileset", mapWith(kTileset + twoLayers({1, 0, 0, 0})), 40, "GID 40 is not in tileset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(c.map.c_str(), m_folder.path().c_str());
    ASSERT_NE(map, nullptr);
    testing::internal::CaptureStdout();
    for (const char* name : {"a", "b"}) {
      CCTMXLayer* layer = map->layerNamed(name);
      // getTiles points into the layer, so the cells are copied first to have something unchanged
      // to compare with.
      const std::vector<uint32_t> before(layer->getTiles(), layer->getTiles() + 4);
      // Three rounds over four cells make 12 refused calls per layer, 24 in total, and only two
      // lines may come of them.
      for (int round = 0; round < 3; ++round) {
        for (int z = 0; z < 4; ++z) layer->setTileGID(c.gid, CCPoint(z % 2, z / 2));
      }
      EXPECT_EQ(std::vector<uint32_t>(layer->getTiles(), layer->getTiles() + 4), before);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    int layerLines = 0;
    // Searching for the layer prefix leaves the texture loader's lines out of the count.
    for (size_t at = 0; (at = log.find("GX: TMX layer", at)) != std::string::npos; ++at) ++layerLines;
    EXPECT_EQ(layerLines, 2) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace gx::test
