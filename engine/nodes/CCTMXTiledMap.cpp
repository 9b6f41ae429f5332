/*
 * Turns a parsed map description into a node with layer children. Both init paths have
 * `CCTMXMapInfo` parse the source and then share one build step, which copies the sizes, retains
 * the lookup tables and creates a child for each visible layer. A layer first gets one tileset
 * chosen from its cells, then its quads, and only then is it added. If one layer cannot be built,
 * the children already added are removed and the whole load fails.
 */
#include "engine/nodes/CCTMXTiledMap.h"

#include <cstring>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCString.h"
#include "engine/nodes/CCTMXLayer.h"
#include "engine/nodes/CCTMXObjectGroup.h"
#include "engine/nodes/CCTMXXMLParser.h"
#include "engine/platform/CCCommon.h"

namespace gx {
namespace {

template <typename T>
void replace(T*& field, T* value) {
  // The new value is retained before the old one is released, so assigning the value already held
  // cannot destroy it in between.
  if (value) value->retain();
  if (field) field->release();
  field = value;
}

}  // namespace

CCTMXTiledMap::~CCTMXTiledMap() {
  if (m_properties) m_properties->release();
  if (m_objectGroups) m_objectGroups->release();
  if (m_tileProperties) m_tileProperties->release();
}

CCTMXTiledMap* CCTMXTiledMap::create(const char* tmxFile) {
  auto* map = new CCTMXTiledMap();
  if (!map->initWithTMXFile(tmxFile)) {
    // Nobody else holds the map yet, so a failed load gives up the creation reference here; on
    // success that reference goes to the autorelease pool.
    map->release();
    return nullptr;
  }
  map->autorelease();
  return map;
}

CCTMXTiledMap* CCTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath) {
  auto* map = new CCTMXTiledMap();
  if (!map->initWithXML(tmxString, resourcePath)) {
    map->release();
    return nullptr;
  }
  map->autorelease();
  return map;
}

bool CCTMXTiledMap::initWithTMXFile(const char* tmxFile) {
  // The size must start at zero because building only ever enlarges it.
  setContentSize(CCSizeZero);
  CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithTMXFile(tmxFile);
  return mapInfo && buildWithMapInfo(mapInfo);
}

bool CCTMXTiledMap::initWithXML(const char* tmxString, const char* resourcePath) {
  setContentSize(CCSizeZero);
  CCTMXMapInfo* mapInfo = CCTMXMapInfo::formatWithXML(tmxString, resourcePath);
  return mapInfo && buildWithMapInfo(mapInfo);
}

void CCTMXTiledMap::setObjectGroups(CCArray* groups) { replace(m_objectGroups, groups); }
void CCTMXTiledMap::setProperties(CCDictionary* properties) { replace(m_properties, properties); }

bool CCTMXTiledMap::buildWithMapInfo(CCTMXMapInfo* mapInfo) {
  m_mapSize = mapInfo->getMapSize();
  m_tileSize = mapInfo->getTileSize();
  m_mapOrientation = mapInfo->getOrientation();
  setObjectGroups(mapInfo->getObjectGroups());
  setProperties(mapInfo->getProperties());
  // The map info is autoreleased, so the tables taken from it must be retained to outlive it.
  replace(m_tileProperties, mapInfo->getTileProperties());
  CCArray* layers = mapInfo->getLayers();
  int index = 0;
  for (unsigned int i = 0; layers && i < layers->count(); ++i) {
    auto* layerInfo = static_cast<CCTMXLayerInfo*>(layers->objectAtIndex(i));
    if (!layerInfo) break;
    // Hidden layers are skipped before `index` advances, so tags stay contiguous: with the second
    // of three layers hidden, the other two get 0 and 1.
    if (!layerInfo->m_visible) continue;
    CCTMXLayer* layer = parseLayer(layerInfo, mapInfo);
    if (!layer) {
      // The layer has logged why; the map is not loaded.
      removeAllChildrenWithCleanup(true);
      return false;
    }
    addChild(layer, index, index);
    const CCSize& layerSize = layer->getContentSize();
    const CCSize& size = getContentSize();
    // Width and height grow independently: layers of 320 x 64 and 128 x 256 give a map of 320 x
    // 256.
    setContentSize(CCSize(layerSize.width > size.width ? layerSize.width : size.width,
                          layerSize.height > size.height ? layerSize.height : size.height));
    ++index;
  }
  return true;
}

CCTMXLayer* CCTMXTiledMap::parseLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) {
  CCTMXTilesetInfo* tileset = tilesetForLayer(layerInfo, mapInfo);
  CCTMXLayer* layer = CCTMXLayer::create(tileset, layerInfo, mapInfo);
  if (layer) layer->setupTiles();
  return layer;
}

CCTMXTilesetInfo* CCTMXTiledMap::tilesetForLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo) {
  CCArray* tilesets = mapInfo->getTilesets();
  const unsigned int cells = layerInfo->cellCount();
  // Tilesets are tried from last to first, and the first one that some cell reaches wins. With
  // first GIDs 1 and 101, a layer of cells 5 and 120 gets the tileset at 101, while a layer
  // holding only 5 falls through to the one at 1.
  for (unsigned int i = tilesets ? tilesets->count() : 0; i > 0; --i) {
    auto* tileset = static_cast<CCTMXTilesetInfo*>(tilesets->objectAtIndex(i - 1));
    if (!tileset) break;
    for (unsigned int cell = 0; cell < cells; ++cell) {
      const uint32_t gid = layerInfo->m_tiles[cell];
      // Flip flags sit in the high bits, so they are masked off; otherwise a flipped low tile
      // would compare as a huge GID and select the wrong tileset.
      if (gid != 0 && (gid & kCCFlippedMask) >= tileset->m_firstGid) return tileset;
    }
  }
  return nullptr;
}

CCTMXLayer* CCTMXTiledMap::layerNamed(const char* layerName) {
  CCArray* children = getChildren();
  if (!children || !layerName) return nullptr;
  for (unsigned int i = 0; i < children->count(); ++i) {
    // Children may be other kinds of node; the cast passes over them.
    auto* layer = dynamic_cast<CCTMXLayer*>(children->objectAtIndex(i));
    if (layer && std::strcmp(layer->getLayerName(), layerName) == 0) return layer;
  }
  return nullptr;
}

CCTMXObjectGroup* CCTMXTiledMap::objectGroupNamed(const char* groupName) {
  if (!m_objectGroups || !groupName) return nullptr;
  for (unsigned int i = 0; i < m_objectGroups->count(); ++i) {
    auto* group = static_cast<CCTMXObjectGroup*>(m_objectGroups->objectAtIndex(i));
    if (!group) break;
    if (std::strcmp(group->getGroupName(), groupName) == 0) return group;
  }
  return nullptr;
}

CCString* CCTMXTiledMap::propertyNamed(const char* propertyName) {
  if (!m_properties || !propertyName) return nullptr;
  return dynamic_cast<CCString*>(m_properties->objectForKey(std::string(propertyName)));
}

CCDictionary* CCTMXTiledMap::propertiesForGID(int gid) {
  if (!m_tileProperties) return nullptr;
  return dynamic_cast<CCDictionary*>(m_tileProperties->objectForKey(gid));
}

}  // namespace gx
