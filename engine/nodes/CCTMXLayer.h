#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CCGeometry.h"
#include "engine/rendering/CCSpriteBatchNode.h"

namespace gx {

class CCArray;
class CCDictionary;
class CCSprite;
class CCString;
class CCTMXLayerInfo;
class CCTMXMapInfo;
class CCTMXTilesetInfo;

/// One tile layer of a map, drawn from its one tileset through a sprite
/// batch node: each drawn cell is one quad of the atlas, and a sprite exists
/// for a cell only once `tileAt` asked for it. The atlas index array lists,
/// ascending, the cell index (x + y x columns) each quad draws.
///
/// A layer without a tileset (no cell, or no cell of any tileset) is an
/// empty layer: no texture, no quads; its name, tag and cells are kept. The
/// first tile painted into it gives it the map's tileset that holds that
/// GID (the last one starting at or below it), and it draws from that one
/// from then on. Cells whose GID lies outside the tileset draw nothing. A tile coordinate names the whole cell it falls in: each
/// coordinate is rounded down first, so (3.125, 9.75) is cell (3, 9) and
/// (-0.5, 0) lies outside. Cells outside the layer, and tile operations
/// after `releaseMap`, are refused with a log line.
class CCTMXLayer : public CCSpriteBatchNode {
 public:
  CCTMXLayer() = default;
  ~CCTMXLayer() override;

  /// A layer over the tileset's image (null tileset: an empty layer),
  /// autoreleased; null with a log line when the image does not load, holds
  /// no whole tile across, or the layer has more tiles than one atlas holds.
  static CCTMXLayer* create(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                            CCTMXMapInfo* mapInfo);
  bool initWithTilesetInfo(CCTMXTilesetInfo* tilesetInfo, CCTMXLayerInfo* layerInfo,
                           CCTMXMapInfo* mapInfo);

  /// Builds the quads of every drawn cell; called once after creation.
  void setupTiles();
  /// Frees the cells and the atlas index array; the quads keep drawing,
  /// tile operations are refused from then on.
  void releaseMap();

  /// The cell's sprite (made on first use, showing the cell's flips), or
  /// null for an empty or undrawn cell.
  CCSprite* tileAt(const CCPoint& tileCoordinate);
  /// The cell's GID without flags; 0 for an empty or refused cell.
  unsigned int tileGIDAt(const CCPoint& tileCoordinate);
  void setTileGID(unsigned int gid, const CCPoint& tileCoordinate);
  /// Changes, adds or (GID 0) removes the cell's tile; `flags` are the
  /// GID flag bits, which may also come inside `gid` as a map stores them
  /// (the tile takes both). A GID no tileset of the layer holds, or a tile
  /// more than the atlas draws, is refused; each kind of refusal is logged
  /// once per layer, however often it repeats.
  void setTileGID(unsigned int gid, const CCPoint& tileCoordinate, unsigned int flags);
  void removeTileAt(const CCPoint& tileCoordinate);
  /// The position in points of the cell the coordinate falls in.
  CCPoint positionAt(const CCPoint& tileCoordinate);
  /// The layer property, or null.
  CCString* propertyNamed(const char* propertyName);

  const char* getLayerName() { return m_layerName.c_str(); }
  void setLayerName(const char* name) { m_layerName = name ? name : ""; }

  virtual const CCSize& getLayerSize() { return m_layerSize; }
  virtual void setLayerSize(const CCSize& size) { m_layerSize = size; }
  virtual const CCSize& getMapTileSize() { return m_mapTileSize; }
  virtual void setMapTileSize(const CCSize& size) { m_mapTileSize = size; }
  virtual uint32_t* getTiles() { return m_tiles; }
  /// Copies a block of columns x rows GIDs (the layer keeps its own); the
  /// quads are not rebuilt.
  virtual void setTiles(const uint32_t* tiles);
  virtual CCTMXTilesetInfo* getTileSet() { return m_tileSet; }
  virtual void setTileSet(CCTMXTilesetInfo* tileSet);
  virtual unsigned int getLayerOrientation() { return m_layerOrientation; }
  virtual void setLayerOrientation(unsigned int orientation) { m_layerOrientation = orientation; }
  virtual CCDictionary* getProperties() { return m_properties; }
  virtual void setProperties(CCDictionary* properties);

  /// The atlas index array (cell index of each quad), for inspection.
  const std::vector<unsigned int>& getAtlasIndexArray() const { return m_atlasIndexArray; }
  /// True for an empty layer (no tileset, no texture).
  bool isEmptyLayer() { return getTextureAtlas() == nullptr; }

  using CCSpriteBatchNode::addChild;
  /// Tile layers take no children: nothing is added.
  void addChild(CCNode* child, int zOrder, int tag) override;
  /// A tile sprite's cell is emptied; other nodes are refused.
  void removeChild(CCNode* child, bool cleanup) override;
  /// Removes every tile sprite as `removeChild` does.
  void removeAllChildrenWithCleanup(bool cleanup) override;
  /// An empty layer has none.
  CCTexture2D* getTexture() override;
  /// Refused on an empty layer.
  void setTexture(CCTexture2D* texture) override;

 protected:
  /// Draws every quad in one call with the alpha reference of an
  /// alpha-tested layer; the quads are not culled nor the children sorted.
  void visitContents() override;

 private:
  /// The whole cell a tile coordinate falls in (each coordinate rounded
  /// down) and its index; false with a log line naming the coordinate for a
  /// cell outside the layer or after `releaseMap`.
  bool findCell(const CCPoint& coordinate, const char* operation, CCPoint& cell, unsigned int& index);
  /// The index (x + y x columns) of a whole cell inside the layer.
  unsigned int cellIndex(const CCPoint& cell) const;
  /// Kinds of `setTileGID` refusal, each logged once per layer.
  enum Refusal { kRefusedNoTileset, kRefusedOutsideTileset, kRefusedAtlasFull };
  /// True the first time the layer refuses this way.
  bool firstRefusal(Refusal refusal);
  /// The tileset's image and the number of whole tiles it holds; null with
  /// the reason when it does not load or holds no whole tile.
  static CCTexture2D* loadTileset(CCTMXTilesetInfo* tilesetInfo, uint32_t& tileCount, std::string& refusal);
  /// Makes the layer draw from the tileset: its image becomes the batch
  /// node's texture, the atlas is made for the cells. False with the reason
  /// when the cells hold more tiles than one atlas draws.
  bool useTileset(CCTMXTilesetInfo* tilesetInfo, CCTexture2D* texture, uint32_t tileCount, std::string& refusal);
  /// An empty layer takes the map's tileset that holds `gid` and sets its
  /// tiles up; false (logged once) when none does or it cannot be used.
  bool takeTilesetHolding(uint32_t gid);
  bool drawsGID(uint32_t gid) const;
  CCRect rectForGID(uint32_t gid);
  int tileVertexZ(const CCPoint& cell);
  void applyProperties();
  CCSprite* scratchTileWithRect(const CCRect& rect);
  void prepareTileSprite(CCSprite* sprite, const CCPoint& cell, uint32_t gid);
  void appendTileQuad(uint32_t gid, const CCPoint& cell);
  void insertTileQuad(uint32_t gid, const CCPoint& cell);
  void replaceTileQuad(uint32_t gid, const CCPoint& cell, unsigned int atlasPosition);
  /// Grows a full atlas by a third, up to its largest capacity; false when
  /// it cannot hold another quad.
  bool makeRoomForOneQuad();
  /// The atlas position of cell index `z` (bisection), or -1.
  long atlasPositionOf(unsigned int z) const;
  /// The tile sprite of cell index `z`, or null.
  CCSprite* tileSpriteOf(unsigned int z);
  /// Changes the atlas index of every tile sprite at `from` or above.
  void shiftSpriteIndices(unsigned int from, int by);

  CCSize m_layerSize;
  CCSize m_mapTileSize;
  uint32_t* m_tiles = nullptr;
  CCTMXTilesetInfo* m_tileSet = nullptr;
  unsigned int m_layerOrientation = 0;
  CCDictionary* m_properties = nullptr;
  std::string m_layerName;
  unsigned char m_opacity = 255;
  uint32_t m_minGID = 0;
  uint32_t m_maxGID = 0;
  int m_vertexZValue = 0;
  bool m_useAutomaticVertexZ = false;
  float m_alphaFuncValue = 0;
  bool m_alphaTest = false;
  GLint m_alphaValueLocation = -1;
  CCSprite* m_reusedTile = nullptr;
  std::vector<unsigned int> m_atlasIndexArray;
  float m_contentScaleFactor = 1;
  bool m_mapReleased = false;
  /// Tiles the tileset's image holds.
  uint32_t m_tileCount = 0;
  /// The map's tilesets, retained while the layer is empty.
  CCArray* m_mapTilesets = nullptr;
  /// The kinds of refusal already logged (bits of `Refusal`).
  unsigned int m_loggedRefusals = 0;
};

}  // namespace gx
