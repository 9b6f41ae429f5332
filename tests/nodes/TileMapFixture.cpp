/*
 * Prepares the engine for tile map tests and generates tilesets in which a pixel's colour tells
 * its tile and quadrant. A drawn frame can so show a wrong, shifted or flipped tile. The director
 * is kept from test to test, so teardown puts its settings back by hand.
 */
#include "TileMapFixture.h"

#include <sstream>

#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/rendering/CCTextureCache.h"
#include "support/PngFixtures.h"
#include "support/TestGLView.h"

namespace gx::test {

Rgba tileQuadrantColor(int tile, int quadrant) {
  // Tile 15, quadrant 3 gives (200, 220, 145). Red passes 255 from tile 20 on and wraps, so larger
  // tilesets get less regular colours.
  return {static_cast<uint8_t>(20 + tile * 12), static_cast<uint8_t>(40 + quadrant * 60),
          static_cast<uint8_t>(250 - tile * 7), 255};
}

std::string tilesetPng(int columns, int rows, int tileSize) {
  const int width = columns * tileSize;
  const int height = rows * tileSize;
  std::vector<unsigned char> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int tile = (y / tileSize) * columns + x / tileSize;
      // With 4 columns of 8-pixel tiles, pixel (13, 2) is in tile 1, and 13 % 8 = 5 lies in the
      // right half, so its quadrant is 1.
      const int quadrant = ((y % tileSize) >= tileSize / 2 ? 2 : 0) + ((x % tileSize) >= tileSize / 2 ? 1 : 0);
      const Rgba color = tileQuadrantColor(tile, quadrant);
      pixels.insert(pixels.end(), color.begin(), color.end());
    }
  }
  const auto png = encodePng(PNG_FORMAT_RGBA, pixels, width, height);
  return std::string(png.begin(), png.end());
}

void TileMapTest::SetUp() {
  GLTest::SetUp();
  CCDirector* director = CCDirector::sharedDirector();
  director->setContentScaleFactor(1);
  // Sprites are culled against the view: one the size of the framebuffer.
  director->setOpenGLView(new TestGLView(256, 256));
  // These draw in painter's order.
  director->setDepthTest(false);
  CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path()});
}

void TileMapTest::writeTileset(const std::string& name, int columns, int rows, int tileSize) {
  write(name, tilesetPng(columns, rows, tileSize));
}

void TileMapTest::TearDown() {
  // The pool goes first, so that nodes held only by it drop their textures before the cache is
  // purged; the GL context goes last.
  CCPoolManager::purgePoolManager();
  CCTextureCache::purgeSharedTextureCache();
  CCFileUtils::purgeSharedFileUtils();
  CCDirector* director = CCDirector::sharedDirector();
  director->setContentScaleFactor(1);
  director->setOpenGLView(nullptr);
  director->setDepthTest(false);
  GLTest::TearDown();
}

int logLines(const std::string& output) {
  // Only a prefix at the very start of a line counts: "GX: a", "b GX: c" and "GX: d" on three
  // lines give 2.
  int lines = 0;
  std::istringstream stream(output);
  std::string line;
  while (std::getline(stream, line)) lines += line.rfind("GX: ", 0) == 0;
  return lines;
}

}  // namespace gx::test
