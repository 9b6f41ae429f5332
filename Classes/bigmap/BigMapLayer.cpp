/*
 * Draws a large tiled map by walking the cells under the visible screen area and loading tile
 * pictures on demand. A visit turns two screen corners into a range of cell numbers; each cell
 * then draws its level-1 piece, or first loads the tile it lies in, or is remembered as missing.
 * Texture and piece records sit in one hash map per level, keyed by packed coordinates, and each
 * holds one reference on its object. A successful init must come before any visit, because the
 * visit divides by the cell size and piece count set there.
 */
#include "Classes/bigmap/BigMapLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/bigmap/CCBigMapSprite.h"
#include "engine/core/CCDirector.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx {

namespace {

// The level indexes fixed arrays of kLevels maps without a further check, so public methods taking
// a level test it here first.
bool isLevel(int level) { return level >= 0 && level < BigMapLayer::kLevels; }

/// Tile numbers are written with at least three digits and keyed in 16 bits.
bool isTileNumber(int n) { return n >= 0 && n <= 65535; }

}  // namespace

BigMapLayer* BigMapLayer::createWithArgs(CCNode* node, const MapDefineArgs* args) {
  auto* layer = new BigMapLayer();
  if (!layer->init(node, args)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

BigMapLayer::~BigMapLayer() {
  for (auto& level : m_spriteTiles) {
    for (auto& entry : level) {
      if (entry.second.sprite) entry.second.sprite->release();
    }
  }
  // The tile pictures go with the layer: one that only the texture cache
  // holds besides the layer leaves the cache too; one something else still
  // draws with stays.
  for (auto& level : m_textureTiles) {
    for (auto& entry : level) {
      CCTexture2D* texture = entry.second.texture;
      if (!texture) continue;
      // A count of 2 is the layer's reference plus the cache's. The pieces are released in the
      // loop above first, so that any reference they hold on the picture no longer counts.
      if (texture->retainCount() == 2) CCTextureCache::sharedTextureCache()->removeTexture(texture);
      texture->release();
    }
  }
}

bool BigMapLayer::init(CCNode* node, const MapDefineArgs* args) {
  if (!CCLayer::init()) {
    return false;
  }
  if (!args) {
    CCLog("BigMapLayer: no map definition");
    return false;
  }
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  MapDefineArgs converted = *args;
  // With a scale factor of 2, a texSize of 1024 and a spriteSize of 128 become 512 and 64 points,
  // which gives 8 pieces per side and a cell of 128 points.
  converted.texSize = args->texSize / scale;
  converted.spriteSize = args->spriteSize / scale;
  converted.totalLevel = std::min(args->totalLevel, kLevels);
  if (!std::isfinite(converted.texSize)) {
    CCLog("BigMapLayer: texSize %g is not a finite size", args->texSize);
    return false;
  }
  // A cell (two sprite sizes) is a whole number of points that an int holds.
  if (!(2.0f * converted.spriteSize >= 1.0f && 2.0f * converted.spriteSize < 2147483648.0f)) {
    CCLog("BigMapLayer: spriteSize %g gives no cell of 1 to 2147483647 points", args->spriteSize);
    return false;
  }
  // The test below is negated so that a NaN also fails it. Its upper bound is one past the limit
  // because the later cast drops the fraction: 64.9 is accepted and becomes 64.
  const float pieces = converted.texSize / converted.spriteSize;
  if (!(pieces >= 1.0f && pieces < kMaxPiecesPerSide + 1.0f)) {
    CCLog("BigMapLayer: texSize %g holds %g pieces of spriteSize %g (1 to %d expected)", args->texSize,
          pieces, args->spriteSize, kMaxPiecesPerSide);
    return false;
  }
  // Members change only after every check has passed, so a refused record leaves the earlier
  // values in place.
  m_node = node;
  m_args = converted;
  m_piecesPerSide = static_cast<int>(pieces);
  m_cellSize = static_cast<int>(2.0f * converted.spriteSize);
  setAnchorPoint(CCPoint(0, 0));
  setPosition(CCPoint(0, 0));
  m_missingCells.clear();
  return true;
}

void BigMapLayer::setResourcePrefix(const char* prefix) { m_resourcePrefix = prefix ? prefix : ""; }

std::string BigMapLayer::getTextureFilename(int level, int x, int y) const {
  if (!isLevel(level)) {
    CCLog("BigMapLayer: level %d is outside 0 to %d", level, kLevels - 1);
    return std::string();
  }
  char name[256];
  // Level 1, x 3, y 12 with the prefix "map/" gives "map/01-003-012.pvr.ccz". The widths are
  // minimums, so x 1234 prints all four digits.
  std::snprintf(name, sizeof name, "%s%02d-%03d-%03d.pvr.ccz", m_resourcePrefix.c_str(), level, x, y);
  return name;
}

void BigMapLayer::loadTexture(int level, int x, int y) {
  if (!isLevel(level)) {
    CCLog("BigMapLayer: level %d is outside 0 to %d", level, kLevels - 1);
    return;
  }
  if (!isTileNumber(x) || !isTileNumber(y)) {
    CCLog("BigMapLayer: tile (%d, %d) is outside 0 to 65535", x, y);
    return;
  }
  const std::string name = getTextureFilename(level, x, y);
  // State 1 lasts only while addImage runs: the call returns the picture or null at once, and
  // onTextureLoaded then sets 2 or 3.
  textureTileAt(level, x, y).state = 1;
  CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(name.c_str());
  onTextureLoaded(level, x, y, texture);
}

void BigMapLayer::update(float /*dt*/) {}

bool BigMapLayer::beginVisit() { return isVisible(); }

// Loading happens inside this draw pass, so a frame that first reaches a tile waits for its
// picture.
void BigMapLayer::visitContents() { updateVisibleTiles(); }

// The returned record stays at its address for the layer's life: entries are never erased, and an
// unordered_map does not move them when it grows. Its sprite pointer can change when the tile is
// loaded again.
const MapSpriteTile* BigMapLayer::findSpriteTile(int level, int x, int y) const {
  if (!isLevel(level)) {
    return nullptr;
  }
  const auto found = m_spriteTiles[level].find(keyOf(x, y));
  return found == m_spriteTiles[level].end() ? nullptr : &found->second;
}

bool BigMapLayer::isMissingCell(int col, int row) const { return m_missingCells.count(keyOf(col, row)) != 0; }

// Packs x into the high and y into the low 32 bits: (3, 5) gives 0x0000000300000005. The casts
// through uint32_t keep a negative y from spreading its sign bits over x.
BigMapLayer::Key BigMapLayer::keyOf(int x, int y) {
  return (static_cast<Key>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

MapTextureTile& BigMapLayer::textureTileAt(int level, int x, int y) {
  MapTextureTile& tile = m_textureTiles[level][keyOf(x, y)];
  tile.level = level;
  tile.x = x;
  tile.y = y;
  return tile;
}

MapSpriteTile& BigMapLayer::spriteTileAt(int level, int x, int y) {
  MapSpriteTile& tile = m_spriteTiles[level][keyOf(x, y)];
  tile.level = level;
  tile.x = x;
  tile.y = y;
  return tile;
}

void BigMapLayer::requestTileTexture(const MapTextureTile& tile) {
  if (tile.x < 0 || tile.y < 0) {
    return;
  }
  loadTexture(tile.level, tile.x, tile.y);
}

void BigMapLayer::onTextureLoaded(int level, int x, int y, CCTexture2D* texture) {
  MapTextureTile& tile = textureTileAt(level, x, y);
  // The new picture is retained before the old one is released, so reloading the same picture
  // cannot drop its last reference in between.
  if (texture) texture->retain();
  if (tile.texture) tile.texture->release();
  tile.texture = texture;
  tile.state = texture ? 2 : 3;
  createTileSprites(level, x, y, tile);
}

void BigMapLayer::createTileSprites(int level, int x, int y, const MapTextureTile& tile) {
  // Level 1 doubles the pieces, which makes one piece exactly as large as one cell. With
  // spriteSize 64 and n = 8, piece 3 of tile 2 is column 19 and sits at x = 2 * 64 * 19 = 2432,
  // the same as 19 cells of 128.
  const float s = level > 0 ? static_cast<float>(1 << level) : 1.0f;
  const int n = m_piecesPerSide;
  if (n < 1) {
    return;
  }
  // Each piece shows its own square of the picture.
  float side = 0;
  float height = 0;
  if (tile.texture) {
    const CCSize size = tile.texture->getContentSize();
    side = size.width / static_cast<float>(n);
    height = size.height;
  }
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const int column = x * n + c;
      const int row = y * n + r;
      MapSpriteTile& piece = spriteTileAt(level, column, row);
      // A failed load still leaves records for its pieces, with null sprites, so callers must test
      // the sprite as well as the record.
      if (!tile.texture) {
        if (piece.sprite) piece.sprite->release();
        piece.sprite = nullptr;
        continue;
      }
      CCBigMapSprite* sprite = CCBigMapSprite::create(tile.texture);
      if (!sprite) {
        continue;
      }
      // Rows count up from the bottom while the rectangle's y counts down from the top. In a
      // 512-point picture with side 64, row 0 starts at y = 448 and row 7 at y = 0.
      sprite->setTextureRect(CCRect(side * static_cast<float>(c), height - side * static_cast<float>(r + 1), side, side));
      sprite->setAnchorPoint(CCPoint(0, 0));
      sprite->setPosition(CCPoint(s * (m_args.spriteSize * static_cast<float>(column)),
                                  s * (m_args.spriteSize * static_cast<float>(row))));
      sprite->setScale(s);
      // create returns an autoreleased sprite, so the record needs its own reference to keep it
      // beyond this frame.
      sprite->retain();
      if (piece.sprite) piece.sprite->release();
      piece.sprite = sprite;
    }
  }
}

void BigMapLayer::updateVisibleTiles() {
  CCDirector* director = CCDirector::sharedDirector();
  const CCPoint origin = director->getVisibleOrigin();
  const CCSize size = director->getVisibleSize();
  const CCPoint lower = convertToNodeSpace(origin);
  const CCPoint upper = convertToNodeSpace(CCPoint(origin.x + size.width, origin.y + size.height));
  const double k = m_cellSize;
  // Cell numbers stay doubles until the range checks pass, since converting an out-of-range or
  // non-finite value to int is undefined. With cells of 128 points, a view from 300 to 1580 covers
  // cells 2 to 12, both ends included.
  const double first[2] = {std::trunc(lower.x / k), std::trunc(lower.y / k)};
  const double last[2] = {std::trunc(upper.x / k), std::trunc(upper.y / k)};
  const bool finite = std::isfinite(first[0]) && std::isfinite(first[1]) && std::isfinite(last[0]) &&
                      std::isfinite(last[1]);
  // Each extent is clamped at 0 so that two reversed ranges cannot multiply into a positive count.
  const double cells =
      finite ? std::max(0.0, last[0] - first[0] + 1) * std::max(0.0, last[1] - first[1] + 1) : 0;
  // The margin of one tile below the int limit leaves room for adding a piece offset to a column
  // or row.
  const double limit = 2147483647.0 - m_piecesPerSide;
  const bool inRange = finite && std::fabs(first[0]) < limit && std::fabs(first[1]) < limit &&
                       std::fabs(last[0]) < limit && std::fabs(last[1]) < limit;
  if (!inRange || cells > static_cast<double>(kMaxVisibleCells)) {
    if (!m_loggedOversizedView) {
      CCLog("BigMapLayer: the view covers too many cells (scale or position out of range); nothing drawn");
      m_loggedOversizedView = true;
    }
    return;
  }
  const int firstColumn = static_cast<int>(first[0]);
  const int lastColumn = static_cast<int>(last[0]);
  const int firstRow = static_cast<int>(first[1]);
  const int lastRow = static_cast<int>(last[1]);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int col = firstColumn; col <= lastColumn; ++col) {
      visitCell(col, row);
    }
  }
}

void BigMapLayer::visitCell(int col, int row) {
  const int n = m_piecesPerSide;
  // With n = 8, column 19 lies in tile 2. The reference stays valid while the load below adds
  // further records to the map.
  MapTextureTile& tile = textureTileAt(1, col / n, row / n);
  if (const MapSpriteTile* piece = findSpriteTile(1, col, row); piece && piece->sprite) {
    piece->sprite->visit();
    return;
  }
  // Tested after the piece lookup, so a cell once marked missing is drawn again if a later load
  // makes its piece.
  if (isMissingCell(col, row)) {
    return;
  }
  requestTileTexture(tile);
  // The load has finished by now, so a second lookup finds the new piece and draws it in this same
  // frame.
  if (const MapSpriteTile* piece = findSpriteTile(1, col, row); piece && piece->sprite) {
    piece->sprite->visit();
    return;
  }
  m_missingCells.insert(keyOf(col, row));
}

}  // namespace gx
