#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCAtlasNode.h"

namespace gx {

class CCDictionary;
struct TGAImageInfo;

/// A grid map stored as the pixels of a TGA image (24 or 32 bits): the red
/// value of a cell picks an item of the tile texture, 0 leaves the cell
/// empty. Each cell that is filled when the node is made keeps one quad of
/// the atlas (quads run column by column); `setTile` changes such a cell in
/// place, red 0 hiding it. Cells outside the image, cells empty at creation
/// and calls after `releaseMap` are refused with a log line.
class CCTileMapAtlas : public CCAtlasNode {
 public:
  CCTileMapAtlas() = default;
  ~CCTileMapAtlas() override;

  /// An autoreleased node, or null with a log line when the map image does
  /// not load as a 24- or 32-bit picture or the tile texture fails.
  static CCTileMapAtlas* create(const char* tile, const char* mapFile, int tileWidth, int tileHeight);
  bool initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight);

  /// The cell's red, green and blue; black for a refused cell.
  ccColor3B tileAt(const CCPoint& position);
  void setTile(const ccColor3B& tile, const CCPoint& position);
  /// Frees the map image and the position index; the quads keep drawing.
  void releaseMap();
  /// Writes the quads of every filled cell.
  void updateAtlasValues() override;

  virtual TGAImageInfo* getTileMapImage() { return m_tgaInfo; }
  /// Takes ownership of the record, freeing the one it replaces.
  virtual void setTileMapImage(TGAImageInfo* image);

 private:
  bool loadTGAfile(const char* file);
  void calculateItemsToRender();
  /// The cell's pixel, or null (logged) when the cell is refused.
  unsigned char* pixelAt(const CCPoint& position, const char* operation);
  void updateAtlasValueAt(const CCPoint& position, const ccColor3B& value, unsigned int index);

  TGAImageInfo* m_tgaInfo = nullptr;
  CCDictionary* m_posToAtlasIndex = nullptr;
  int m_itemsToRender = 0;
};

}  // namespace gx
