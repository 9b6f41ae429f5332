/*
 * Draws a tile grid whose cells are the pixels of a TGA image, with one atlas quad for each pixel
 * whose red is not zero. Initialisation loads the image, counts the filled cells, sizes the atlas
 * by that count, then writes the quads and notes the quad number of each cell in a dictionary.
 * Later edits find their quad through that dictionary, so they need both the image and the
 * dictionary. The count and the writing pass must agree on which cells are filled.
 */
#include "engine/nodes/CCTileMapAtlas.h"

#include <cstdio>
#include <string>

#include "engine/core/CCDictionary.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCInteger.h"
#include "engine/nodes/TGAlib.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"

namespace gx {
namespace {

// What a TGA load status means, for a refusal.
const char* tgaFailure(int status) {
  switch (status) {
    case TGA_ERROR_FILE_OPEN:
      return "the file cannot be opened";
    case TGA_ERROR_INDEXED_COLOR:
      return "colour-mapped TGA images are not read";
    case TGA_ERROR_MEMORY:
      return "the file is too short or no memory is left";
    case TGA_ERROR_COMPRESSED_FILE:
      return "only uncompressed and run-length true-colour or grey TGA images are read";
    default:
      return "its header or pixel data is short or malformed";
  }
}

// The text under which a cell's quad number is stored and looked up; cell (3, 7) gives "3,7". Two
// ints of up to 11 characters, the comma and the terminator need 24 bytes, so 32 hold any pair.
std::string cellKey(int x, int y) {
  char key[32];
  std::snprintf(key, sizeof(key), "%d,%d", x, y);
  return key;
}

}  // namespace

CCTileMapAtlas::~CCTileMapAtlas() {
  freeTGAImage(m_tgaInfo);
  // The index is null after releaseMap, or when initialisation stopped before making it.
  if (m_posToAtlasIndex) m_posToAtlasIndex->release();
}

CCTileMapAtlas* CCTileMapAtlas::create(const char* tile, const char* mapFile, int tileWidth,
                                       int tileHeight) {
  auto* atlas = new CCTileMapAtlas();
  if (!atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight)) {
    // The half-made node is dropped here, and the destructor frees whatever initialisation had
    // already loaded.
    atlas->release();
    return nullptr;
  }
  atlas->autorelease();
  return atlas;
}

bool CCTileMapAtlas::initWithTileFile(const char* tile, const char* mapFile, int tileWidth,
                                      int tileHeight) {
  // Sizes are checked while still signed, since the casts below would turn a negative one into a
  // huge unsigned number.
  if (tileWidth <= 0 || tileHeight <= 0 || !mapFile) {
    CCLog("CCTileMapAtlas: items of %dx%d over map \"%s\" are refused", tileWidth, tileHeight,
          mapFile ? mapFile : "(null)");
    return false;
  }
  // The map comes before the base initialisation because the number of filled cells is the number
  // of quads asked of the atlas.
  if (!loadTGAfile(mapFile)) return false;
  calculateItemsToRender();
  if (!CCAtlasNode::initWithTileFile(tile, static_cast<unsigned int>(tileWidth),
                                     static_cast<unsigned int>(tileHeight),
                                     static_cast<unsigned int>(m_itemsToRender))) {
    return false;
  }
  // Set before the quads are written, as each quad copies the node's colour into its corners.
  setColor(ccc3(255, 255, 255));
  // Must exist before updateAtlasValues, which returns at once without it.
  m_posToAtlasIndex = new CCDictionary();
  updateAtlasValues();
  // The size covers the whole grid, empty cells included: items of 32x16 over a 10x5 map give
  // 320x80.
  setContentSize(CCSize(static_cast<float>(m_itemWidth * m_tgaInfo->width),
                        static_cast<float>(m_itemHeight * m_tgaInfo->height)));
  return true;
}

bool CCTileMapAtlas::loadTGAfile(const char* file) {
  const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(file);
  TGAImageInfo* info = readTGAFile(path.c_str());
  // A missing record is treated as a file that cannot be opened, so one branch handles both kinds
  // of failure.
  const int status = info ? info->status : TGA_ERROR_FILE_OPEN;
  if (status != TGA_OK) {
    CCLog("CCTileMapAtlas: map image \"%s\" cannot be read: %s", file, tgaFailure(status));
    freeTGAImage(info);
    return false;
  }
  // tileAt and setTile touch three bytes of a pixel, which an 8-bit grey image would not have.
  if (info->pixelDepth != 24 && info->pixelDepth != 32) {
    CCLog("CCTileMapAtlas: map image \"%s\" has %d bits per pixel; only 24- and 32-bit TGA map images are read",
          file, info->pixelDepth);
    freeTGAImage(info);
    return false;
  }
  // From here the node owns the record; the refusals above free it themselves.
  setTileMapImage(info);
  return true;
}

void CCTileMapAtlas::setTileMapImage(TGAImageInfo* image) {
  // Without this test, setting the record already held would free it and then keep a dangling
  // pointer.
  if (image == m_tgaInfo) return;
  freeTGAImage(m_tgaInfo);
  m_tgaInfo = image;
}

void CCTileMapAtlas::calculateItemsToRender() {
  // Bytes per pixel, 3 or 4. In a 24-bit map 5 wide, cell (2, 1) is number 7 and starts at byte
  // 21.
  const unsigned int stride = m_tgaInfo->pixelDepth / 8;
  m_itemsToRender = 0;
  for (int x = 0; x < m_tgaInfo->width; ++x) {
    for (int y = 0; y < m_tgaInfo->height; ++y) {
      const size_t cell = static_cast<size_t>(x) + static_cast<size_t>(y) * m_tgaInfo->width;
      // The same test on red as in updateAtlasValues; if the two differed, the count would no
      // longer match the quads written.
      if (m_tgaInfo->imageData[cell * stride] != 0) ++m_itemsToRender;
    }
  }
}

// The result points into the image itself, so setTile edits the map through it. It is valid only
// until the image is freed.
unsigned char* CCTileMapAtlas::pixelAt(const CCPoint& position, const char* operation) {
  if (!m_tgaInfo || !m_posToAtlasIndex) {
    CCLog("CCTileMapAtlas: %s after releaseMap is refused", operation);
    return nullptr;
  }
  // Written as a negated "inside" test so that a NaN coordinate, which fails every comparison, is
  // refused too. It runs on the floats, so -0.5 is refused instead of being cut to cell 0.
  if (!(position.x >= 0 && position.x < m_tgaInfo->width && position.y >= 0 &&
        position.y < m_tgaInfo->height)) {
    CCLog("CCTileMapAtlas: %s of cell (%g, %g) outside the %dx%d map is refused", operation,
          position.x, position.y, m_tgaInfo->width, m_tgaInfo->height);
    return nullptr;
  }
  // Fractions are cut off: (2.7, 1.2) on a map 10 wide is cell 12.
  const size_t cell = static_cast<size_t>(position.x) + static_cast<size_t>(position.y) * m_tgaInfo->width;
  return m_tgaInfo->imageData + cell * (m_tgaInfo->pixelDepth / 8);
}

ccColor3B CCTileMapAtlas::tileAt(const CCPoint& position) {
  const unsigned char* pixel = pixelAt(position, "tileAt");
  // Black can also be the true content of a cell, so the result alone does not tell a refusal.
  return pixel ? ccc3(pixel[0], pixel[1], pixel[2]) : ccc3(0, 0, 0);
}

void CCTileMapAtlas::setTile(const ccColor3B& tile, const CCPoint& position) {
  unsigned char* pixel = pixelAt(position, "setTile");
  if (!pixel) return;
  const int x = static_cast<int>(position.x);
  const int y = static_cast<int>(position.y);
  // Looked up before the pixel is changed, so a refused call leaves the image as it was. A cell
  // hidden with red 0 keeps its entry and can be filled again later.
  auto* index = dynamic_cast<CCInteger*>(m_posToAtlasIndex->objectForKey(cellKey(x, y)));
  if (!index) {
    CCLog("CCTileMapAtlas: cell (%d, %d) was empty when the map was made; setTile is refused", x, y);
    return;
  }
  pixel[0] = tile.r;
  pixel[1] = tile.g;
  pixel[2] = tile.b;
  updateAtlasValueAt(position, tile, static_cast<unsigned int>(index->getValue()));
}

void CCTileMapAtlas::releaseMap() {
  freeTGAImage(m_tgaInfo);
  // The nulled pointers make pixelAt refuse later calls and keep the destructor from releasing the
  // same objects again.
  m_tgaInfo = nullptr;
  if (m_posToAtlasIndex) m_posToAtlasIndex->release();
  m_posToAtlasIndex = nullptr;
}

void CCTileMapAtlas::updateAtlasValueAt(const CCPoint& position, const ccColor3B& value,
                                        unsigned int index) {
  // For red 0 the quad stays all zero: its corners coincide and nothing is drawn, while its place
  // in the atlas is kept.
  ccV3F_C4B_T2F_Quad quad = {};
  if (value.r != 0) {
    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    // Items are numbered along the rows of the texture: with 8 per row, red 19 is column 3 of row
    // 2. Item 0 is never drawn, as red 0 means empty.
    const unsigned int column = value.r % m_itemsPerRow;
    const unsigned int row = value.r / m_itemsPerRow;
    CCTexture2D* texture = getTextureAtlas()->getTexture();
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    // Item sizes are scaled to pixels to match the texture's size: a 32-point item at scale 2 is
    // 64 pixels, or 0.25 of a texture 256 wide.
    const float itemWide = m_itemWidth * scale;
    const float itemHigh = m_itemHeight * scale;
    const float left = column * itemWide / textureWide;
    const float right = left + itemWide / textureWide;
    const float top = row * itemHigh / textureHigh;
    const float bottom = top + itemHigh / textureHigh;
    const float w = static_cast<float>(m_itemWidth);
    const float h = static_cast<float>(m_itemHeight);
    // Positions stay unscaled; cell (0, 0) sits at the node's origin and a larger y lies higher.
    quad.bl.vertices = {x * w, y * h, 0};
    quad.br.vertices = {x * w + w, y * h, 0};
    quad.tl.vertices = {x * w, y * h + h, 0};
    quad.tr.vertices = {x * w + w, y * h + h, 0};
    quad.tl.texCoords = {left, top};
    quad.tr.texCoords = {right, top};
    quad.bl.texCoords = {left, bottom};
    quad.br.texCoords = {right, bottom};
    const ccColor3B color = getColor();
    const ccColor4B corner = {color.r, color.g, color.b, getOpacity()};
    quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = corner;
  }
  getTextureAtlas()->updateQuad(&quad, index);
}

void CCTileMapAtlas::updateAtlasValues() {
  if (!m_tgaInfo || !m_posToAtlasIndex) return;
  const unsigned int stride = m_tgaInfo->pixelDepth / 8;
  int total = 0;
  for (int x = 0; x < m_tgaInfo->width; ++x) {
    // The bound on the total keeps the writes within the number of quads the atlas was made for.
    for (int y = 0; y < m_tgaInfo->height && total < m_itemsToRender; ++y) {
      const unsigned char* pixel =
          m_tgaInfo->imageData + (static_cast<size_t>(x) + static_cast<size_t>(y) * m_tgaInfo->width) * stride;
      if (pixel[0] == 0) continue;
      updateAtlasValueAt(CCPoint(x, y), ccc3(pixel[0], pixel[1], pixel[2]), static_cast<unsigned int>(total));
      // Quads are numbered in visiting order, column by column: if only (0, 2) and (1, 0) are
      // filled, they get 0 and 1.
      m_posToAtlasIndex->setObject(CCInteger::create(total), cellKey(x, y));
      ++total;
    }
  }
}

}  // namespace gx
