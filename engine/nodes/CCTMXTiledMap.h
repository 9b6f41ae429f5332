#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/CCNode.h"

namespace gx {

class CCArray;
class CCDictionary;
class CCString;
class CCTMXLayer;
class CCTMXLayerInfo;
class CCTMXMapInfo;
class CCTMXObjectGroup;
class CCTMXTilesetInfo;

/// A whole tile map: one `CCTMXLayer` child per visible layer (tags and z
/// orders 0, 1, ... in file order), and the map's object groups, properties
/// and tile properties for lookups. A map that fails to parse, or one of
/// whose layers cannot be built, is not created.
class CCTMXTiledMap : public CCNode {
 public:
  CCTMXTiledMap() = default;
  ~CCTMXTiledMap() override;

  /// An autoreleased map from a map file, or null with a log line.
  static CCTMXTiledMap* create(const char* tmxFile);
  /// An autoreleased map from map text whose tilesets and images lie under
  /// `resourcePath`, or null with a log line.
  static CCTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath);
  bool initWithTMXFile(const char* tmxFile);
  bool initWithXML(const char* tmxString, const char* resourcePath);

  /// The first layer child with that name, or null.
  CCTMXLayer* layerNamed(const char* layerName);
  /// The first object group with that name, or null.
  CCTMXObjectGroup* objectGroupNamed(const char* groupName);
  /// The map property, or null.
  CCString* propertyNamed(const char* propertyName);
  /// The properties of a plain GID (flags find nothing), or null.
  CCDictionary* propertiesForGID(int gid);

  virtual const CCSize& getMapSize() { return m_mapSize; }
  virtual void setMapSize(const CCSize& size) { m_mapSize = size; }
  virtual const CCSize& getTileSize() { return m_tileSize; }
  virtual void setTileSize(const CCSize& size) { m_tileSize = size; }
  virtual int getMapOrientation() { return m_mapOrientation; }
  virtual void setMapOrientation(int orientation) { m_mapOrientation = orientation; }
  virtual CCArray* getObjectGroups() { return m_objectGroups; }
  virtual void setObjectGroups(CCArray* groups);
  virtual CCDictionary* getProperties() { return m_properties; }
  virtual void setProperties(CCDictionary* properties);

 private:
  bool buildWithMapInfo(CCTMXMapInfo* mapInfo);
  CCTMXLayer* parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
  CCTMXTilesetInfo* tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

  CCSize m_mapSize;
  CCSize m_tileSize;
  int m_mapOrientation = 0;
  CCArray* m_objectGroups = nullptr;
  CCDictionary* m_properties = nullptr;
  CCDictionary* m_tileProperties = nullptr;
};

}  // namespace gx
