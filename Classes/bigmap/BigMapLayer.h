#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Classes/bigmap/MapDefineArgs.h"
#include "engine/nodes/CCLayer.h"

namespace gx {

class CCBigMapSprite;
class CCTexture2D;

/// One tile texture of one level.
struct MapTextureTile {
  /// Retained while held.
  CCTexture2D* texture = nullptr;
  /// 0 never requested, 1 loading, 2 loaded, 3 no texture.
  int32_t state = 0;
  int32_t level = 0;
  int32_t x = 0;
  int32_t y = 0;
};

/// One map piece of one level.
struct MapSpriteTile {
  /// Retained while held; null when its texture failed to load.
  CCBigMapSprite* sprite = nullptr;
  int32_t level = 0;
  int32_t x = 0;
  int32_t y = 0;
};

/// The big world map: a grid of square pieces cut from tile textures that
/// are loaded, synchronously, the first time a visible piece needs them.
/// Each tile texture of side `texSize` holds n x n pieces of side
/// `spriteSize` (n = integer part of texSize / spriteSize); piece (c, r) of
/// a tile shows the square at column c from the left and row r from the
/// bottom of the picture. The layer draws only the level-1 pieces of the
/// visible cells (a cell is 2 x spriteSize points of the layer) and never
/// its own children. Loaded textures and pieces stay while the layer lives
/// and go with it: a tile texture that nothing else holds leaves the
/// texture cache when the layer dies. A cell whose piece cannot be made is
/// requested once and then remembered as missing.
class BigMapLayer : public CCLayer {
 public:
  /// Number of levels with their own tiles.
  static constexpr int kLevels = 8;
  /// Most cells one frame may walk: a view that would cover more (a layer
  /// scaled almost to nothing, or moved out of the numbered range) draws
  /// nothing that frame, with one log line for the layer's life.
  static constexpr int64_t kMaxVisibleCells = 16384;
  /// Most pieces along one side of a tile texture.
  static constexpr int kMaxPiecesPerSide = 64;

  /// A layer made with `init`, autoreleased; null when `init` refuses.
  static BigMapLayer* createWithArgs(CCNode* node, const MapDefineArgs* args);

  ~BigMapLayer() override;

  /// Keeps `node` (not retained, not used); copies the record with the
  /// sizes divided by the content scale factor and `totalLevel` at most 8;
  /// anchor and position (0, 0). False with a log line naming the field
  /// when there is no record, a size is not finite, the cell size
  /// (integer part of 2 x spriteSize points) is below 1, or n is below 1 or
  /// above kMaxPiecesPerSide.
  bool init(CCNode* node, const MapDefineArgs* args);

  /// Prefix of the tile file names (null means empty).
  void setResourcePrefix(const char* prefix);
  /// "<prefix><level %02d>-<x %03d>-<y %03d>.pvr.ccz", at most 255
  /// characters; empty with a log line for a level outside 0 to 7.
  std::string getTextureFilename(int level, int x, int y) const;
  /// Loads one tile texture through the texture cache and makes its
  /// pieces. Refused with a log line for a level outside 0 to 7 or an x or
  /// y outside 0 to 65535.
  void loadTexture(int level, int x, int y);

  /// Does nothing: the map has no per-frame work of its own.
  void update(float dt) override;

 protected:
  /// Visited only when it and every ancestor are visible.
  bool beginVisit() override;
  /// The visible level-1 pieces under the layer's transform.
  void visitContents() override;

 public:

  /// The converted record.
  const MapDefineArgs& getArgs() const { return m_args; }
  /// Pieces along one side of a tile texture.
  int getPiecesPerSide() const { return m_piecesPerSide; }
  CCNode* getNode() const { return m_node; }
  /// The piece record, or null (read by tests).
  const MapSpriteTile* findSpriteTile(int level, int x, int y) const;
  /// True when the cell was recorded as missing.
  bool isMissingCell(int col, int row) const;

 private:
  using Key = uint64_t;
  static Key keyOf(int x, int y);

  MapTextureTile& textureTileAt(int level, int x, int y);
  MapSpriteTile& spriteTileAt(int level, int x, int y);
  void requestTileTexture(const MapTextureTile& tile);
  void onTextureLoaded(int level, int x, int y, CCTexture2D* texture);
  void createTileSprites(int level, int x, int y, const MapTextureTile& tile);
  void updateVisibleTiles();
  void visitCell(int col, int row);

  CCNode* m_node = nullptr;
  MapDefineArgs m_args;
  int m_piecesPerSide = 0;
  int m_cellSize = 0;
  std::unordered_set<Key> m_missingCells;
  std::string m_resourcePrefix;
  std::array<std::unordered_map<Key, MapTextureTile>, kLevels> m_textureTiles;
  std::array<std::unordered_map<Key, MapSpriteTile>, kLevels> m_spriteTiles;
  bool m_loggedOversizedView = false;
};

}  // namespace gx
