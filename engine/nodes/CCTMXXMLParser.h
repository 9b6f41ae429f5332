#pragma once

#include <cstdint>
#include <string>

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"
#include "engine/nodes/CCSAXParser.h"

namespace gx {

class CCArray;
class CCDictionary;

enum {
  CCTMXOrientationOrtho = 0,
  CCTMXOrientationHex = 1,
  CCTMXOrientationIso = 2,
};

enum {
  TMXLayerAttribNone = 1 << 0,
  TMXLayerAttribBase64 = 1 << 1,
  TMXLayerAttribGzip = 1 << 2,
  TMXLayerAttribZlib = 1 << 3,
};

enum {
  TMXPropertyNone = 0,
  TMXPropertyMap,
  TMXPropertyLayer,
  TMXPropertyObjectGroup,
  TMXPropertyObject,
  TMXPropertyTile,
};

constexpr uint32_t kCCTMXTileHorizontalFlag = 0x80000000u;
constexpr uint32_t kCCTMXTileVerticalFlag = 0x40000000u;
constexpr uint32_t kCCTMXTileDiagonalFlag = 0x20000000u;
constexpr uint32_t kCCFlipedAll = 0xE0000000u;
constexpr uint32_t kCCFlippedMask = 0x1FFFFFFFu;

/// The largest map or layer side, in cells, and the largest tile side, in
/// pixels, a map may declare: downloaded maps must not choose allocations.
constexpr unsigned int kCCTMXMaxCellsPerSide = 4096;
constexpr unsigned int kCCTMXMaxTileSide = 4096;
/// The most cells all layers of a map may hold together.
constexpr unsigned int kCCTMXMaxCellsPerMap = kCCTMXMaxCellsPerSide * kCCTMXMaxCellsPerSide;

/// One tileset: its first GID, tile size, spacing, margin and image.
class CCTMXTilesetInfo : public CCObject {
 public:
  /// The rectangle (pixels, rows from the top of the image) of a GID of
  /// this tileset; flags are ignored. Needs `columns` > 0.
  CCRect rectForGID(uint32_t gid);
  /// Tiles per row of the image; 0 when the image is narrower than one
  /// tile plus the margins (or not known yet).
  unsigned int columns() const;

  std::string m_name;
  uint32_t m_firstGid = 0;
  CCSize m_tileSize;
  unsigned int m_spacing = 0;
  unsigned int m_margin = 0;
  std::string m_sourceImage;
  /// Pixels; set by the layer from the loaded texture.
  CCSize m_imageSize;
};

/// One tile layer as read: name, size in cells, the cells' GIDs (with
/// flags) and its properties.
class CCTMXLayerInfo : public CCObject {
 public:
  CCTMXLayerInfo();
  /// Releases the properties; frees the tiles while it owns them.
  ~CCTMXLayerInfo() override;

  virtual CCDictionary* getProperties() { return m_properties; }
  virtual void setProperties(CCDictionary* properties);

  /// Number of cells, columns x rows.
  unsigned int cellCount() const;

  CCDictionary* m_properties = nullptr;
  std::string m_name;
  CCSize m_layerSize;
  /// columns x rows GIDs, row by row from the top (new[]); null until the
  /// layer's data is decoded.
  uint32_t* m_tiles = nullptr;
  bool m_visible = true;
  unsigned char m_opacity = 255;
  bool m_ownTiles = true;
  uint32_t m_minGid = 100000;
  uint32_t m_maxGid = 0;
  /// Tiles.
  CCPoint m_offset;
};

/// The parsed map: orientation, sizes, tilesets, layers, object groups and
/// properties. It is the delegator of the XML reader. Anything malformed
/// (bad numbers, layer data that does not decode to the layer's size, an
/// unreadable external tileset, an unknown encoding or compression) fails
/// the whole map with one log line naming the file and the layer.
class CCTMXMapInfo : public CCObject, public CCSAXDelegator {
 public:
  CCTMXMapInfo();
  ~CCTMXMapInfo() override;

  /// A parsed map file, autoreleased, or null.
  static CCTMXMapInfo* formatWithTMXFile(const char* tmxFile);
  /// Parsed map text whose tilesets are found under `resourcePath`,
  /// autoreleased, or null.
  static CCTMXMapInfo* formatWithXML(const char* tmxString, const char* resourcePath);

  bool initWithTMXFile(const char* tmxFile);
  bool initWithXML(const char* tmxString, const char* resourcePath);
  /// Parses a map (or tileset) file into this record; false when it cannot
  /// be read, the XML is rejected or the map failed.
  bool parseXMLFile(const char* xmlFilename);
  /// False for empty text.
  bool parseXMLString(const char* xmlString);

  virtual int getOrientation() { return m_orientation; }
  virtual void setOrientation(int orientation) { m_orientation = orientation; }
  virtual const CCSize& getMapSize() { return m_mapSize; }
  virtual void setMapSize(const CCSize& size) { m_mapSize = size; }
  virtual const CCSize& getTileSize() { return m_tileSize; }
  virtual void setTileSize(const CCSize& size) { m_tileSize = size; }
  virtual CCArray* getLayers() { return m_layers; }
  virtual void setLayers(CCArray* layers);
  virtual CCArray* getTilesets() { return m_tilesets; }
  virtual void setTilesets(CCArray* tilesets);
  virtual CCArray* getObjectGroups() { return m_objectGroups; }
  virtual void setObjectGroups(CCArray* groups);
  virtual int getParentElement() { return m_parentElement; }
  virtual void setParentElement(int element) { m_parentElement = element; }
  virtual uint32_t getParentGID() { return m_parentGid; }
  virtual void setParentGID(uint32_t gid) { m_parentGid = gid; }
  virtual int getLayerAttribs() { return m_layerAttribs; }
  virtual void setLayerAttribs(int attribs) { m_layerAttribs = attribs; }
  virtual bool getStoringCharacters() { return m_storingCharacters; }
  virtual void setStoringCharacters(bool storing) { m_storingCharacters = storing; }
  virtual CCDictionary* getProperties() { return m_properties; }
  virtual void setProperties(CCDictionary* properties);

  void startElement(void* context, const char* name, const char** attributes) override;
  void endElement(void* context, const char* name) override;
  void textHandler(void* context, const char* text, int length) override;

  CCDictionary* getTileProperties() { return m_tileProperties; }
  void setTileProperties(CCDictionary* properties);
  const char* getCurrentString() { return m_currentString.c_str(); }
  void setCurrentString(const char* text) { m_currentString = text ? text : ""; }
  const char* getTMXFileName() { return m_tmxFileName.c_str(); }
  void setTMXFileName(const char* name) { m_tmxFileName = name ? name : ""; }
  /// True once the map has failed (and logged why).
  bool hasFailed() const { return m_failed; }

 private:
  void internalInit(const char* tmxFileName, const char* resourcePath);
  /// Marks the map failed and logs one line with the file and the layer.
  void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// `source` relative to the folder of the file being read, else to the
  /// resource folder.
  std::string resolvePath(const std::string& source) const;
  void startMap(const char** attributes);
  void startTileset(const char** attributes);
  void startTile(const char** attributes);
  void startLayer(const char** attributes);
  void startObjectGroup(const char** attributes);
  void startImage(const char** attributes);
  void startData(const char** attributes);
  void startObject(const char** attributes);
  void startProperty(const char** attributes);
  void endData();
  void endLayer();
  /// Reads a whole non-negative number of at most `bound`; fails the map
  /// (and answers false) otherwise.
  bool readCount(const char** attributes, const char* name, unsigned int bound, unsigned int& value);

  int m_orientation = CCTMXOrientationOrtho;
  CCSize m_mapSize;
  CCSize m_tileSize;
  CCArray* m_layers = nullptr;
  CCArray* m_tilesets = nullptr;
  CCArray* m_objectGroups = nullptr;
  int m_parentElement = TMXPropertyNone;
  uint32_t m_parentGid = 0;
  int m_layerAttribs = 0;
  bool m_storingCharacters = false;
  CCDictionary* m_properties = nullptr;
  std::string m_tmxFileName;
  std::string m_resources;
  std::string m_currentString;
  CCDictionary* m_tileProperties = nullptr;

  /// The file being read now: the map, or an external tileset while it is
  /// parsed; "" for map text.
  std::string m_currentFile;
  /// The first GID an external tileset's own element takes; 0 outside one.
  uint32_t m_externalFirstGid = 0;
  bool m_inData = false;
  bool m_failed = false;
  /// Cells of the layers read so far.
  unsigned long long m_totalCells = 0;
};

}  // namespace gx
