/*
 * Draws one layer of a tile map from a single atlas, with a quad for each cell whose GID the
 * layer's tileset holds. m_tiles holds the GIDs by cell index; m_atlasIndexArray holds, in
 * ascending order, the cell index behind each atlas position, so a binary search leads from cell
 * to quad. Edits have to keep these two, the atlas and the tile sprites' atlas indices in step. A
 * layer made without a tileset stays empty until setTileGID finds one, and releaseMap ends access
 * to the cells while the quads remain.
 */
#include "engine/nodes/CCTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCString.h"
#include "engine/core/ccUtils.h"
#include "engine/nodes/CCTMXXMLParser.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx {

CCTMXLayer::~CCTMXLayer() {
  if (m_tileSet) m_tileSet->release();
  if (m_reusedTile) m_reusedTile->release();
  if (m_properties) m_properties->release();
  if (m_mapTilesets) m_mapTilesets->release();
  delete[] m_tiles;
}

CCTMXLayer* CCTMXLayer::create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                               CCTMXMapInfo* mapInfo) {
  auto* layer = new CCTMXLayer();
  if (!layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool CCTMXLayer::initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                                     CCTMXMapInfo* mapInfo) {
  if (!layerInfo || !mapInfo) return false;
  const unsigned int cells = layerInfo->cellCount();
  m_layerName = layerInfo->m_name;
  m_layerSize = layerInfo->m_layerSize;
  // The layer's own copy, so painting does not change the parsed map. It must be filled before
  // useTileset, which counts the drawn cells in it.
  m_tiles = new uint32_t[cells];
  if (cells > 0) std::memcpy(m_tiles, layerInfo->m_tiles, cells * sizeof(uint32_t));
  if (tilesetInfo) {
    const char* mapFile = *mapInfo->getTMXFileName() ? mapInfo->getTMXFileName() : "(map text)";
    std::string refusal;
    uint32_t tileCount = 0;
    CCTexture2D* texture = loadTileset(tilesetInfo, tileCount, refusal);
    if (!texture || !useTileset(tilesetInfo, texture, tileCount, refusal)) {
      CCLog("TMX %s, layer \"%s\": %s", mapFile, m_layerName.c_str(), refusal.c_str());
      return false;
    }
  } else {
    // Kept for the first tile painted into the layer.
    m_mapTilesets = mapInfo->getTilesets();
    if (m_mapTilesets) m_mapTilesets->retain();
  }
  m_minGID = layerInfo->m_minGid;
  m_maxGID = layerInfo->m_maxGid;
  m_opacity = layerInfo->m_opacity;
  setProperties(CCDictionary::createWithDictionary(layerInfo->getProperties()));
  m_contentScaleFactor = CCDirector::sharedDirector()->getContentScaleFactor();
  m_mapTileSize = mapInfo->getTileSize();
  m_layerOrientation = static_cast<unsigned int>(mapInfo->getOrientation());

  const CCPoint& offset = layerInfo->m_offset;
  CCPoint pixels;
  // Offsets count tiles, and y is negated because rows run down while node positions run up.
  // Orthogonal 32x32 tiles offset by (1, 2) move the layer by (32, -64) pixels; isometric 64x32
  // tiles offset by (2, 1) move it by (32, -48).
  if (m_layerOrientation == CCTMXOrientationOrtho) {
    pixels = CCPoint(offset.x * m_mapTileSize.width, -offset.y * m_mapTileSize.height);
  } else if (m_layerOrientation == CCTMXOrientationIso) {
    pixels = CCPoint(m_mapTileSize.width / 2 * (offset.x - offset.y),
                     m_mapTileSize.height / 2 * (-offset.x - offset.y));
  }
  setPosition(CCPoint(pixels.x / m_contentScaleFactor, pixels.y / m_contentScaleFactor));
  m_atlasIndexArray.reserve(cells);
  setContentSize(CCSize(m_layerSize.width * m_mapTileSize.width / m_contentScaleFactor,
                        m_layerSize.height * m_mapTileSize.height / m_contentScaleFactor));
  m_useAutomaticVertexZ = false;
  m_vertexZValue = 0;
  return true;
}

CCTexture2D* CCTMXLayer::loadTileset(CCTMXTilesetInfo* tilesetInfo, uint32_t& tileCount, std::string& refusal) {
  CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(tilesetInfo->m_sourceImage.c_str());
  if (!texture) {
    refusal = "tileset image \"" + tilesetInfo->m_sourceImage + "\" does not load";
    return nullptr;
  }
  tilesetInfo->m_imageSize = texture->getContentSizeInPixels();
  const CCSize& tile = tilesetInfo->m_tileSize;
  const unsigned int columns = tilesetInfo->columns();
  // One spacing is added because n tiles have n - 1 gaps between them. A height of 136 with margin
  // 1, spacing 2 and tiles of 32 gives 136 - 2 + 2 = 136, and 136 / 34 is 4 rows.
  const float down = tilesetInfo->m_imageSize.height - 2.0f * tilesetInfo->m_margin + tilesetInfo->m_spacing;
  const float step = tile.height + tilesetInfo->m_spacing;
  const unsigned int rows = step > 0 && down >= step ? static_cast<unsigned int>(down / step) : 0;
  if (columns == 0 || rows == 0) {
    char text[512];
    std::snprintf(text, sizeof(text), "tileset image \"%s\" (%gx%g) holds no whole %gx%g tile",
                  tilesetInfo->m_sourceImage.c_str(), tilesetInfo->m_imageSize.width,
                  tilesetInfo->m_imageSize.height, tile.width, tile.height);
    refusal = text;
    return nullptr;
  }
  tileCount = columns * rows;
  return texture;
}

bool CCTMXLayer::useTileset(CCTMXTilesetInfo* tilesetInfo, CCTexture2D* texture, uint32_t tileCount,
                            std::string& refusal) {
  const unsigned int cells = static_cast<unsigned int>(m_layerSize.width) * static_cast<unsigned int>(m_layerSize.height);
  unsigned int drawn = 0;
  for (unsigned int i = 0; i < cells; ++i) {
    if (m_tiles[i] != 0) ++drawn;
  }
  if (drawn > CCTextureAtlas::kMaxCapacity) {
    refusal = std::to_string(drawn) + " tiles are more than one atlas draws (" +
              std::to_string(CCTextureAtlas::kMaxCapacity) + ")";
    return false;
  }
  // A first guess of about a third of the cells, which setupTiles enlarges when more are drawn:
  // 100 cells give 36. The added 1 keeps the request above zero.
  const unsigned int capacity = std::min(static_cast<unsigned int>(cells * 0.35f + 1),
                                         CCTextureAtlas::kMaxCapacity);
  if (!CCSpriteBatchNode::initWithTexture(texture, capacity)) {
    refusal = "no atlas of " + std::to_string(capacity) + " tiles";
    return false;
  }
  m_tileCount = tileCount;
  m_tileSet = tilesetInfo;
  // Retained before the list goes, because the tileset may come from that list and have no other
  // owner.
  m_tileSet->retain();
  if (m_mapTilesets) m_mapTilesets->release();
  m_mapTilesets = nullptr;
  return true;
}

bool CCTMXLayer::takeTilesetHolding(uint32_t gid) {
  // As the map chooses a layer's tileset: the last that starts at or below the GID.
  CCTMXTilesetInfo* holding = nullptr;
  // Runs from the back and stops at the first match. With tilesets starting at 1 and 101, GID 150
  // takes the second and GID 100 the first. The GID must come without flip flags.
  for (unsigned int i = m_mapTilesets ? m_mapTilesets->count() : 0; i > 0 && !holding; --i) {
    auto* tileset = static_cast<CCTMXTilesetInfo*>(m_mapTilesets->objectAtIndex(i - 1));
    if (!tileset) break;
    if (gid >= tileset->m_firstGid) holding = tileset;
  }
  std::string refusal;
  uint32_t tileCount = 0;
  CCTexture2D* texture = holding ? loadTileset(holding, tileCount, refusal) : nullptr;
  if (holding && !texture) {
    // The map's tileset cannot be drawn from: the layer stays empty.
    m_mapTilesets->release();
    // With the list gone, later calls find no tileset and are refused without trying the image
    // again.
    m_mapTilesets = nullptr;
  } else if (!holding || gid - holding->m_firstGid >= tileCount) {
    // The subtraction above cannot wrap, as the tileset starts at or below the GID. The list is
    // kept, so another GID can still find its tileset.
    refusal = "no tileset of the map holds GID " + std::to_string(gid);
  } else if (useTileset(holding, texture, tileCount, refusal)) {
    setupTiles();
    return true;
  }
  if (firstRefusal(kRefusedNoTileset)) {
    CCLog("TMX layer \"%s\" has no tileset: %s; setTileGID is refused (logged once for this layer)",
          m_layerName.c_str(), refusal.c_str());
  }
  return false;
}

// Keeps one bit for each kind of refusal, so painting that fails again and again logs a single
// line per kind.
bool CCTMXLayer::firstRefusal(Refusal refusal) {
  const unsigned int bit = 1u << refusal;
  if (m_loggedRefusals & bit) return false;
  m_loggedRefusals |= bit;
  return true;
}

void CCTMXLayer::setTiles(const uint32_t* tiles) {
  if (!tiles || m_mapReleased) {
    CCLog("TMX layer \"%s\": setTiles without cells or after releaseMap is refused", m_layerName.c_str());
    return;
  }
  const size_t cells = static_cast<size_t>(m_layerSize.width) * static_cast<size_t>(m_layerSize.height);
  // Allows the source to overlap the layer's own array. The caller must provide width times height
  // cells. Quads already in the atlas are not touched; setupTiles builds them from these values.
  std::memmove(m_tiles, tiles, cells * sizeof(uint32_t));
}

void CCTMXLayer::setTileSet(CCTMXTilesetInfo* tileSet) {
  if (tileSet) tileSet->retain();
  if (m_tileSet) m_tileSet->release();
  m_tileSet = tileSet;
}

void CCTMXLayer::setProperties(CCDictionary* properties) {
  if (properties) properties->retain();
  if (m_properties) m_properties->release();
  m_properties = properties;
}

CCString* CCTMXLayer::propertyNamed(const char* propertyName) {
  if (!m_properties || !propertyName) return nullptr;
  return dynamic_cast<CCString*>(m_properties->objectForKey(std::string(propertyName)));
}

// Set-up.

void CCTMXLayer::setupTiles() {
  if (isEmptyLayer() || m_mapReleased) return;
  getTexture()->setAliasTexParameters();
  // Must come before the first quad, since prepareTileSprite takes the vertex Z that the
  // properties choose.
  applyProperties();
  const unsigned int columns = static_cast<unsigned int>(m_layerSize.width);
  const unsigned int rows = static_cast<unsigned int>(m_layerSize.height);
  // The atlas takes every drawn tile at once instead of growing on the way.
  unsigned int drawn = 0;
  for (unsigned int i = 0; i < columns * rows; ++i) {
    if (m_tiles[i] != 0 && drawsGID(m_tiles[i])) ++drawn;
  }
  CCTextureAtlas* atlas = getTextureAtlas();
  if (drawn > atlas->getCapacity() && !atlas->resizeCapacity(drawn)) return;
  unsigned int undrawn = 0;
  for (unsigned int y = 0; y < rows; ++y) {
    for (unsigned int x = 0; x < columns; ++x) {
      const uint32_t gid = m_tiles[x + columns * y];
      if (gid == 0) continue;
      if (!drawsGID(gid)) {
        // The cell keeps its GID but has no quad, so atlasPositionOf gives -1 for it later, and
        // the methods on cells have to allow for that.
        ++undrawn;
        continue;
      }
      // Row by row from the left is ascending cell index, the order that the binary searches in
      // m_atlasIndexArray depend on.
      appendTileQuad(gid, CCPoint(x, y));
      m_minGID = std::min(gid, m_minGID);
      m_maxGID = std::max(gid, m_maxGID);
    }
  }
  if (undrawn > 0) {
    CCLog("TMX layer \"%s\": %u cells hold GIDs outside tileset \"%s\" (GIDs %u to %u) and draw nothing",
          m_layerName.c_str(), undrawn, m_tileSet->m_name.c_str(), m_tileSet->m_firstGid,
          m_tileSet->m_firstGid + m_tileCount - 1);
  }
}

void CCTMXLayer::applyProperties() {
  CCString* vertexZ = propertyNamed("cc_vertexz");
  if (!vertexZ) return;
  if (std::strcmp(vertexZ->getCString(), "automatic") == 0) {
    m_useAutomaticVertexZ = true;
    CCString* alphaFunc = propertyNamed("cc_alpha_func");
    m_alphaFuncValue = alphaFunc ? alphaFunc->floatValue() : 0;
    // Depth now varies by cell, so transparent pixels must not write depth and hide the tiles
    // behind them; the alpha-test program discards them. Its threshold is 0 unless the map sets
    // cc_alpha_func.
    CCGLProgram* program =
        CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
    setShaderProgram(program);
    m_alphaValueLocation = program->CCGetUniformLocation("CC_alpha_value");
    m_alphaTest = true;
  } else {
    m_vertexZValue = vertexZ->intValue();
  }
}

// Gives back the cell memory; clear alone would keep the vector's storage. Quads and tile sprites
// stay, and findCell refuses from here on, which keeps the cell methods away from the null
// m_tiles.
void CCTMXLayer::releaseMap() {
  delete[] m_tiles;
  m_tiles = nullptr;
  m_atlasIndexArray.clear();
  m_atlasIndexArray.shrink_to_fit();
  m_mapReleased = true;
}

// Cells.

bool CCTMXLayer::findCell(const CCPoint& coordinate, const char* operation, CCPoint& cell,
                          unsigned int& index) {
  if (m_mapReleased) {
    CCLog("TMX layer \"%s\": %s after releaseMap is refused", m_layerName.c_str(), operation);
    return false;
  }
  // Fractions belong to the cell they fall in: (2.7, 3.2) is cell (2, 3), while -0.5 becomes -1
  // and is refused. The negated test below also refuses NaN.
  cell = CCPoint(std::floor(coordinate.x), std::floor(coordinate.y));
  if (!(cell.x >= 0 && cell.x < m_layerSize.width && cell.y >= 0 && cell.y < m_layerSize.height)) {
    CCLog("TMX layer \"%s\": %s of cell (%g, %g) outside the %gx%g layer is refused",
          m_layerName.c_str(), operation, coordinate.x, coordinate.y, m_layerSize.width,
          m_layerSize.height);
    return false;
  }
  index = cellIndex(cell);
  return true;
}

// Counts row by row: in a layer 10 cells wide, (3, 2) is 2 * 10 + 3 = 23. The number is the index
// into m_tiles, the entry in m_atlasIndexArray and the tag of the tile's sprite.
unsigned int CCTMXLayer::cellIndex(const CCPoint& cell) const {
  return static_cast<unsigned int>(cell.x) +
         static_cast<unsigned int>(cell.y) * static_cast<unsigned int>(m_layerSize.width);
}

bool CCTMXLayer::drawsGID(uint32_t gid) const {
  if (!m_tileSet) return false;
  const uint32_t plain = gid & kCCFlippedMask;
  // The first test protects the subtraction, which would wrap for a smaller GID. A tileset
  // starting at 1 with 16 tiles draws GIDs 1 to 16.
  return plain >= m_tileSet->m_firstGid && plain - m_tileSet->m_firstGid < m_tileCount;
}

CCRect CCTMXLayer::rectForGID(uint32_t gid) {
  CCRect rect = m_tileSet->rectForGID(gid);
  const float scale = m_contentScaleFactor;
  return CCRect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                rect.size.height / scale);
}

// Gives the tile's lower-left corner in points, with row 0 at the top: among 10 rows of 32x32
// orthogonal tiles, cell (2, 0) is at (64, 288) pixels. Cells outside the layer are not refused.
CCPoint CCTMXLayer::positionAt(const CCPoint& coordinate) {
  const CCPoint cell(std::floor(coordinate.x), std::floor(coordinate.y));
  const float w = m_mapTileSize.width;
  const float h = m_mapTileSize.height;
  const float columns = m_layerSize.width;
  const float rows = m_layerSize.height;
  CCPoint position;
  switch (m_layerOrientation) {
    case CCTMXOrientationOrtho:
      position = CCPoint(cell.x * w, (rows - cell.y - 1) * h);
      break;
    case CCTMXOrientationIso:
      // Cell (0, 0) is the top of the diamond, and both axes run down from it. With 10x10 cells of
      // 64x32 it is at (288, 288), and cell (9, 9) is at (288, 0).
      position = CCPoint(w * 0.5f * (columns + cell.x - cell.y - 1),
                         h * 0.5f * (rows * 2 - cell.x - cell.y - 2));
      break;
    case CCTMXOrientationHex: {
      // Neighbouring columns overlap by a quarter of the width, and odd columns hang half a tile
      // lower. With 32x32 tiles and 10 rows, cell (1, 0) is at x = 24 and y = 288 - 16 = 272.
      const float down = ccSaturatedInt(cell.x) % 2 == 1 ? h * 0.5f : 0;
      position = CCPoint(cell.x * w * 3 * 0.25f, (rows - cell.y - 1) * h - down);
      break;
    }
    default:
      break;
  }
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  return CCPoint(position.x / scale, position.y / scale);
}

int CCTMXLayer::tileVertexZ(const CCPoint& cell) {
  if (!m_useAutomaticVertexZ) return m_vertexZValue;
  const float columns = m_layerSize.width;
  const float rows = m_layerSize.height;
  // Cells lower on the screen get a larger Z and so lie in front. Ten orthogonal rows go from -10
  // to -1; a 10x10 isometric layer goes from -20 at (0, 0) to -2 at (9, 9).
  switch (m_layerOrientation) {
    case CCTMXOrientationOrtho:
      return static_cast<int>(-(rows - cell.y));
    case CCTMXOrientationIso:
      return static_cast<int>(-(static_cast<float>(static_cast<unsigned int>(columns + rows)) -
                                (cell.x + cell.y)));
    default:
      return 0;
  }
}

// Tile sprites.

CCSprite* CCTMXLayer::scratchTileWithRect(const CCRect& rect) {
  // One sprite is reused for making quads and is not a child of the layer; its contents last until
  // the next call. In both branches the rectangle is set while the sprite has no batch node.
  if (!m_reusedTile) {
    m_reusedTile = new CCSprite();
    m_reusedTile->initWithTextureRectRotated(getTexture(), rect, false);
  } else {
    m_reusedTile->setBatchNode(nullptr);
    m_reusedTile->setTextureRect(rect, false, rect.size);
  }
  m_reusedTile->setBatchNode(this);
  return m_reusedTile;
}

// Sets each property afresh because the sprite may still carry those of another tile. The texture
// rectangle must be set beforehand, as the diagonal case reads the content size.
void CCTMXLayer::prepareTileSprite(CCSprite* sprite, const CCPoint& cell, uint32_t gid) {
  const CCPoint position = positionAt(cell);
  sprite->setPosition(position);
  sprite->setVertexZ(static_cast<float>(tileVertexZ(cell)));
  sprite->setAnchorPoint(CCPoint(0, 0));
  sprite->setOpacity(m_opacity);
  sprite->setFlipX(false);
  sprite->setFlipY(false);
  sprite->setRotation(0);
  // A diagonal flip swaps the tile's axes, which equals a quarter turn, with a mirror in two of
  // the cases. The turn is about the centre, so width and height change places: a 32x64 tile at
  // (0, 0) gets its centre at (32, 16) and covers 64x32 from the same corner.
  if (gid & kCCTMXTileDiagonalFlag) {
    const CCSize& size = sprite->getContentSize();
    sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    sprite->setPosition(CCPoint(position.x + size.height * 0.5f, position.y + size.width * 0.5f));
    const bool horizontal = gid & kCCTMXTileHorizontalFlag;
    const bool vertical = gid & kCCTMXTileVerticalFlag;
    if (horizontal && vertical) {
      sprite->setRotation(90);
      sprite->setFlipX(true);
    } else if (horizontal) {
      sprite->setRotation(90);
    } else if (vertical) {
      sprite->setRotation(270);
    } else {
      sprite->setRotation(270);
      sprite->setFlipX(true);
    }
  } else {
    sprite->setFlipX(gid & kCCTMXTileHorizontalFlag);
    sprite->setFlipY(gid & kCCTMXTileVerticalFlag);
  }
}

void CCTMXLayer::appendTileQuad(uint32_t gid, const CCPoint& cell) {
  CCSprite* tile = scratchTileWithRect(rectForGID(gid));
  prepareTileSprite(tile, cell, gid);
  const auto position = static_cast<unsigned int>(m_atlasIndexArray.size());
  insertQuadFromSprite(tile, position);
  m_atlasIndexArray.push_back(cellIndex(cell));
}

// The cell must have no quad yet and the atlas must have room. With entries 2, 5, 9 and cell index
// 7 the position is 2: sprites from position 2 on move up by one, and the entries become 2, 5, 7,
// 9.
void CCTMXLayer::insertTileQuad(uint32_t gid, const CCPoint& cell) {
  const unsigned int z = cellIndex(cell);
  const auto after = std::upper_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
  const auto position = static_cast<unsigned int>(after - m_atlasIndexArray.begin());
  CCSprite* tile = scratchTileWithRect(rectForGID(gid));
  prepareTileSprite(tile, cell, gid);
  insertQuadFromSprite(tile, position);
  shiftSpriteIndices(position, 1);
  m_atlasIndexArray.insert(m_atlasIndexArray.begin() + position, z);
  m_tiles[z] = gid;
}

void CCTMXLayer::replaceTileQuad(uint32_t gid, const CCPoint& cell, unsigned int atlasPosition) {
  CCSprite* tile = scratchTileWithRect(rectForGID(gid));
  prepareTileSprite(tile, cell, gid);
  tile->setAtlasIndex(atlasPosition);
  tile->setDirty(true);
  // Being dirty and set to the atlas position, the scratch sprite writes its quad over the old
  // one; no other quad moves.
  tile->updateTransform();
  m_tiles[cellIndex(cell)] = gid;
}

bool CCTMXLayer::makeRoomForOneQuad() {
  CCTextureAtlas* atlas = getTextureAtlas();
  const unsigned int capacity = atlas->getCapacity();
  if (atlas->getTotalQuads() < capacity) return true;
  // Grows by about a third: 36 becomes 37 * 4 / 3 = 49. The added 1 lets capacities of 0 and 1
  // grow as well. At the largest capacity the result is no larger, and the call fails.
  const unsigned int grown = std::min((capacity + 1) * 4 / 3, CCTextureAtlas::kMaxCapacity);
  return grown > capacity && atlas->resizeCapacity(grown);
}

long CCTMXLayer::atlasPositionOf(unsigned int z) const {
  const auto found = std::lower_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
  // With entries 2, 5, 9, cell index 5 gives 1, while 7 stops at the 9 and gives -1.
  if (found == m_atlasIndexArray.end() || *found != z) return -1;
  return found - m_atlasIndexArray.begin();
}

CCSprite* CCTMXLayer::tileSpriteOf(unsigned int z) {
  return static_cast<CCSprite*>(getChildByTag(static_cast<int>(z)));
}

void CCTMXLayer::shiftSpriteIndices(unsigned int from, int by) {
  CCArray* children = getChildren();
  if (!children) return;
  for (unsigned int i = 0; i < children->count(); ++i) {
    auto* sprite = static_cast<CCSprite*>(children->objectAtIndex(i));
    if (sprite->getAtlasIndex() >= from) sprite->setAtlasIndex(sprite->getAtlasIndex() + by);
  }
}

CCSprite* CCTMXLayer::tileAt(const CCPoint& coordinate) {
  CCPoint cell;
  unsigned int z = 0;
  if (!findCell(coordinate, "tileAt", cell, z)) return nullptr;
  const uint32_t gid = m_tiles[z];
  if (gid == 0) return nullptr;
  if (CCSprite* existing = tileSpriteOf(z)) return existing;
  const long position = atlasPositionOf(z);
  if (position < 0) {
    CCLog("TMX layer \"%s\": cell (%g, %g) draws nothing and has no tile sprite",
          m_layerName.c_str(), cell.x, cell.y);
    return nullptr;
  }
  // The quad is already in the atlas, so the sprite takes over its position instead of adding one.
  // Later calls for the cell return this same sprite.
  auto* tile = new CCSprite();
  tile->initWithTextureRect(getTexture(), rectForGID(gid));
  tile->setBatchNode(this);
  prepareTileSprite(tile, cell, gid);
  addSpriteWithoutQuad(tile, static_cast<unsigned int>(position), static_cast<int>(z));
  tile->release();
  return tile;
}

unsigned int CCTMXLayer::tileGIDAt(const CCPoint& coordinate) {
  CCPoint cell;
  unsigned int z = 0;
  if (!findCell(coordinate, "tileGIDAt", cell, z)) return 0;
  return m_tiles[z] & kCCFlippedMask;
}

void CCTMXLayer::setTileGID(unsigned int gid, const CCPoint& coordinate) { setTileGID(gid, coordinate, 0); }

void CCTMXLayer::setTileGID(unsigned int gid, const CCPoint& coordinate, unsigned int flags) {
  CCPoint cell;
  unsigned int z = 0;
  if (!findCell(coordinate, "setTileGID", cell, z)) return;
  // Flags may come inside the GID or beside it and are joined; this must happen before the next
  // line strips them from the GID.
  flags = (gid | flags) & kCCFlipedAll;
  gid &= kCCFlippedMask;
  const uint32_t current = m_tiles[z];
  if ((current & kCCFlippedMask) == gid && (current & kCCFlipedAll) == flags) return;
  if (gid == 0) {
    removeTileAt(cell);
    return;
  }
  if (isEmptyLayer() && !takeTilesetHolding(gid)) return;
  const uint32_t full = gid | flags;
  if (!drawsGID(full)) {
    if (firstRefusal(kRefusedOutsideTileset)) {
      CCLog("TMX layer \"%s\": GID %u is not in tileset \"%s\" (GIDs %u to %u); setTileGID is refused "
            "(logged once for this layer)",
            m_layerName.c_str(), gid, m_tileSet->m_name.c_str(), m_tileSet->m_firstGid,
            m_tileSet->m_firstGid + m_tileCount - 1);
    }
    return;
  }
  const long position = atlasPositionOf(z);
  if (position < 0) {
    if (!makeRoomForOneQuad()) {
      if (firstRefusal(kRefusedAtlasFull)) {
        CCLog("TMX layer \"%s\": the atlas is full (%u tiles); setTileGID is refused (logged once for this layer)",
              m_layerName.c_str(), getTextureAtlas()->getCapacity());
      }
      return;
    }
    insertTileQuad(full, cell);
    return;
  }
  if (CCSprite* sprite = tileSpriteOf(z)) {
    const CCRect rect = rectForGID(gid);
    // The rectangle comes first, as prepareTileSprite reads the size it sets. The child itself is
    // changed here, since it stands for this quad and would otherwise still hold the old tile.
    sprite->setTextureRect(rect, false, rect.size);
    prepareTileSprite(sprite, cell, full);
    m_tiles[z] = full;
  } else {
    replaceTileQuad(full, cell, static_cast<unsigned int>(position));
  }
}

void CCTMXLayer::removeTileAt(const CCPoint& coordinate) {
  CCPoint cell;
  unsigned int z = 0;
  if (!findCell(coordinate, "removeTileAt", cell, z)) return;
  if (m_tiles[z] == 0) return;
  m_tiles[z] = 0;
  const long position = atlasPositionOf(z);
  if (position < 0) return;
  m_atlasIndexArray.erase(m_atlasIndexArray.begin() + position);
  if (CCSprite* sprite = tileSpriteOf(z)) {
    // The base version is needed: this class's removeChild would look the cell up by atlas
    // position and, with the entry already erased, would clear the tile that follows.
    CCSpriteBatchNode::removeChild(sprite, true);
  } else {
    getTextureAtlas()->removeQuadAtIndex(static_cast<unsigned int>(position));
    shiftSpriteIndices(static_cast<unsigned int>(position), -1);
  }
}

// Children.

void CCTMXLayer::addChild(CCNode*, int, int) {
  CCLog("TMX layer \"%s\": addChild is not supported; use setTileGID", m_layerName.c_str());
}

void CCTMXLayer::removeChild(CCNode* child, bool cleanup) {
  if (!child) return;
  CCArray* children = getChildren();
  if (!children || !children->containsObject(child)) {
    CCLog("TMX layer \"%s\": node %p is not one of its tiles", m_layerName.c_str(),
          static_cast<void*>(child));
    return;
  }
  // The sprite's atlas index leads back to its cell through m_atlasIndexArray, so removing a
  // sprite also empties the cell. After releaseMap there is no cell data left to update.
  if (!m_mapReleased) {
    auto* sprite = static_cast<CCSprite*>(child);
    const unsigned int position = sprite->getAtlasIndex();
    if (position < m_atlasIndexArray.size()) {
      m_tiles[m_atlasIndexArray[position]] = 0;
      m_atlasIndexArray.erase(m_atlasIndexArray.begin() + position);
    }
  }
  CCSpriteBatchNode::removeChild(child, cleanup);
}

// Goes through removeChild for each sprite, which empties its cell as well. Tiles that never got a
// sprite from tileAt stay in the layer.
void CCTMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
  while (CCArray* children = getChildren()) {
    if (children->count() == 0) break;
    removeChild(static_cast<CCNode*>(children->lastObject()), cleanup);
  }
}

CCTexture2D* CCTMXLayer::getTexture() {
  return isEmptyLayer() ? nullptr : CCSpriteBatchNode::getTexture();
}

void CCTMXLayer::setTexture(CCTexture2D* texture) {
  if (isEmptyLayer()) {
    CCLog("TMX layer \"%s\" has no tileset: setTexture is refused", m_layerName.c_str());
    return;
  }
  CCSpriteBatchNode::setTexture(texture);
}

// Drawing.

void CCTMXLayer::visitContents() {
  if (!isEmptyLayer()) {
    if (m_alphaTest) {
      CCGLProgram* program = getShaderProgram();
      program->use();
      // Set before each draw because the program comes from the shared cache, and another layer
      // may have left its own value in it.
      program->setUniformLocationWith1f(m_alphaValueLocation, m_alphaFuncValue);
    }
    draw();
  }
}

}  // namespace gx
