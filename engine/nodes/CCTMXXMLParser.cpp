/*
 * Reads a map as a stream of XML events and builds the tilesets, layers, object groups and
 * properties from it. Start events create a record and append it to its list, and nested elements
 * then apply to the last record of that list, so document order matters. `m_parentElement`
 * remembers which kind of record the next property belongs to. Layer text is gathered between the
 * start and end of a data element and decoded at the end. An external tileset is parsed by a
 * nested reader that reports to the same object. The first failure sets `m_failed`, after which
 * further events are ignored and the load returns false.
 */
#include "engine/nodes/CCTMXXMLParser.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/core/support/Base64.h"
#include "engine/core/support/Inflate.h"
#include "engine/nodes/CCTMXObjectGroup.h"
#include "engine/platform/CCCommon.h"

namespace gx {
namespace {

/// The value of the first attribute called `name`, or "".
const char* attribute(const char** attributes, const char* name) {
  if (attributes) {
    // The array alternates names and values and ends with a null pointer.
    for (int i = 0; attributes[i] && attributes[i + 1]; i += 2) {
      if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
    }
  }
  // An empty string instead of null lets callers compare or convert the result directly; a missing
  // number therefore reads as 0.
  return "";
}

/// A decimal integer as the map editors write it: leading white space and a
/// sign allowed, reading stops at the first other character, 0 without a
/// number. Saturates at the range of long long.
long long readInteger(const char* text) { return std::strtoll(text, nullptr, 10); }

float readFloat(const char* text) { return static_cast<float>(std::atof(text)); }

/// A coordinate of an object, within the range of 32-bit integers.
long long clampCoordinate(long long value) {
  // Limiting each term to 32 bits means that adding or subtracting a few of them cannot overflow a
  // long long.
  return value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : value);
}

long long clampCoordinate(float value) {
  // Only NaN differs from itself. It is caught here because converting it to an integer is
  // undefined, as is converting a float beyond the integer's range, hence the comparisons before
  // the cast.
  if (!(value == value)) return 0;
  if (value < static_cast<float>(INT32_MIN)) return INT32_MIN;
  if (value > static_cast<float>(INT32_MAX)) return INT32_MAX;
  return static_cast<long long>(value);
}

template <typename T>
void replace(T*& field, T* value) {
  // Retain before release, so that setting the value already held does not free it.
  if (value) value->retain();
  if (field) field->release();
  field = value;
}

/// True for a regular file that exists; reading a missing file would make
/// the file utilities report it as well.
bool isRegularFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The slash is kept so that a file name can be appended directly: "maps/a.tmx" gives "maps/",
  // and a bare "a.tmx" gives "".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Tileset.

unsigned int CCTMXTilesetInfo::columns() const {
  // Each column takes a tile and a spacing, but the last has no spacing after it, so one is added
  // back. For an image 138 wide with margin 2, spacing 2 and tiles 32 wide, this is 138 - 4 + 2 =
  // 136, and 136 / 34 gives 4 columns.
  const float across = m_imageSize.width - static_cast<float>(2 * m_margin) + m_spacing;
  const float step = m_tileSize.width + m_spacing;
  // The tests are negated so that NaN also gives 0 columns; a zero step never reaches the
  // division.
  if (!(step > 0) || !(across >= step)) return 0;
  return static_cast<unsigned int>(across / step);
}

CCRect CCTMXTilesetInfo::rectForGID(uint32_t gid) {
  // The GID must not lie below the first GID, since the subtraction is unsigned. With first GID 1,
  // 4 columns, margin 2, spacing 2 and 32 x 32 tiles, GID 6 has index 5, thus column 1 and row 1,
  // and its origin is (36, 36).
  const uint32_t index = (gid & kCCFlippedMask) - m_firstGid;
  const unsigned int perRow = columns();
  CCRect rect;
  rect.size = m_tileSize;
  // Leaves before the remainder and division below, which a column count of 0 would make
  // undefined.
  if (perRow == 0) return rect;
  rect.origin.x = m_margin + static_cast<float>(index % perRow) * (m_tileSize.width + m_spacing);
  rect.origin.y = m_margin + static_cast<float>(index / perRow) * (m_tileSize.height + m_spacing);
  return rect;
}

// Layer.

CCTMXLayerInfo::CCTMXLayerInfo() : m_properties(new CCDictionary()) {}

CCTMXLayerInfo::~CCTMXLayerInfo() {
  if (m_properties) m_properties->release();
  // The cells are freed only while `m_ownTiles` is set; whoever takes the array over has to clear
  // it, or it would be freed twice.
  if (m_ownTiles) delete[] m_tiles;
}

void CCTMXLayerInfo::setProperties(CCDictionary* properties) { replace(m_properties, properties); }

unsigned int CCTMXLayerInfo::cellCount() const {
  // `startLayer` stores a size only after checking it against the limits per side and per map, and
  // the decoding relies on this product.
  return static_cast<unsigned int>(m_layerSize.width) * static_cast<unsigned int>(m_layerSize.height);
}

// Map.

CCTMXMapInfo::CCTMXMapInfo() = default;

CCTMXMapInfo::~CCTMXMapInfo() {
  for (CCObject* object : {static_cast<CCObject*>(m_tilesets), static_cast<CCObject*>(m_layers),
                           static_cast<CCObject*>(m_properties),
                           static_cast<CCObject*>(m_tileProperties),
                           static_cast<CCObject*>(m_objectGroups)}) {
    if (object) object->release();
  }
}

CCTMXMapInfo* CCTMXMapInfo::formatWithTMXFile(const char* tmxFile) {
  auto* info = new CCTMXMapInfo();
  if (!info->initWithTMXFile(tmxFile)) {
    info->release();
    return nullptr;
  }
  info->autorelease();
  return info;
}

CCTMXMapInfo* CCTMXMapInfo::formatWithXML(const char* tmxString, const char* resourcePath) {
  auto* info = new CCTMXMapInfo();
  if (!info->initWithXML(tmxString, resourcePath)) {
    info->release();
    return nullptr;
  }
  info->autorelease();
  return info;
}

void CCTMXMapInfo::internalInit(const char* tmxFileName, const char* resourcePath) {
  // The containers must exist before parsing starts, because the event handlers use them without
  // null checks. The setters retain them, as `create` returns autoreleased objects.
  setTilesets(CCArray::create());
  setLayers(CCArray::create());
  if (tmxFileName) m_tmxFileName = CCFileUtils::sharedFileUtils()->fullPathForFilename(tmxFileName);
  if (resourcePath) m_resources = resourcePath;
  setObjectGroups(CCArray::createWithCapacity(4));
  setProperties(CCDictionary::create());
  setTileProperties(CCDictionary::create());
  m_currentString.clear();
  m_storingCharacters = false;
  m_layerAttribs = TMXLayerAttribNone;
  m_parentElement = TMXPropertyNone;
  // Equal names mean that the map itself is being read; `startTileset` changes `m_currentFile`
  // while it reads an external tileset. For map text both are empty.
  m_currentFile = m_tmxFileName;
}

bool CCTMXMapInfo::initWithTMXFile(const char* tmxFile) {
  if (!tmxFile || !*tmxFile) {
    CCLog("TMX: no map file named");
    return false;
  }
  internalInit(tmxFile, nullptr);
  if (!isRegularFile(m_tmxFileName)) {
    CCLog("TMX %s: no such map file", m_tmxFileName.c_str());
    return false;
  }
  if (!parseXMLFile(m_tmxFileName.c_str())) {
    // When a handler refused the content, `fail` has already logged the precise reason, so the
    // general message is left for reader errors.
    if (!m_failed) CCLog("TMX %s: cannot be read or is not XML", m_tmxFileName.c_str());
    return false;
  }
  return true;
}

bool CCTMXMapInfo::initWithXML(const char* tmxString, const char* resourcePath) {
  internalInit(nullptr, resourcePath);
  if (!parseXMLString(tmxString)) {
    if (!m_failed) CCLog("TMX (map text): empty or not XML");
    return false;
  }
  return true;
}

bool CCTMXMapInfo::parseXMLFile(const char* xmlFilename) {
  CCSAXReader reader;
  reader.init("UTF-8");
  reader.setDelegator(this);
  // Well-formed XML can still be refused by a handler, so the reader's result alone does not
  // decide. External tilesets come through here too, nested inside the map's own parse.
  return reader.parse(xmlFilename) && !m_failed;
}

bool CCTMXMapInfo::parseXMLString(const char* xmlString) {
  if (!xmlString || !*xmlString) return false;
  CCSAXReader reader;
  reader.init("UTF-8");
  reader.setDelegator(this);
  return reader.parse(xmlString, static_cast<unsigned int>(std::strlen(xmlString))) && !m_failed;
}

void CCTMXMapInfo::setLayers(CCArray* layers) { replace(m_layers, layers); }
void CCTMXMapInfo::setTilesets(CCArray* tilesets) { replace(m_tilesets, tilesets); }
void CCTMXMapInfo::setObjectGroups(CCArray* groups) { replace(m_objectGroups, groups); }
void CCTMXMapInfo::setProperties(CCDictionary* properties) { replace(m_properties, properties); }
void CCTMXMapInfo::setTileProperties(CCDictionary* properties) { replace(m_tileProperties, properties); }

void CCTMXMapInfo::fail(const char* format, ...) {
  // Only the first failure is logged, since later ones are usually its consequences, such as an
  // external tileset that fails because an attribute in it was refused.
  if (m_failed) return;
  m_failed = true;
  char message[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof(message), format, arguments);
  va_end(arguments);
  std::string where = m_tmxFileName.empty() ? "(map text)" : m_tmxFileName;
  if (m_currentFile != m_tmxFileName) where += ", tileset file " + m_currentFile;
  // The last layer is the one being read or the latest one finished, so it can also be named in a
  // failure that follows it.
  auto* layer = m_layers && m_layers->count() > 0
                    ? static_cast<CCTMXLayerInfo*>(m_layers->lastObject())
                    : nullptr;
  if (layer) {
    CCLog("TMX %s, layer \"%s\": %s; the map is not loaded", where.c_str(), layer->m_name.c_str(), message);
  } else {
    CCLog("TMX %s: %s; the map is not loaded", where.c_str(), message);
  }
}

std::string CCTMXMapInfo::resolvePath(const std::string& source) const {
  // Paths are relative to the file that mentions them, so an image named in an external tileset is
  // sought beside that tileset. "maps/a.tmx" with "img/t.png" gives "maps/img/t.png". Map text has
  // no folder and falls back to the resource path.
  const std::string folder = folderOf(m_currentFile);
  if (!folder.empty()) return folder + source;
  if (m_resources.empty()) return source;
  return m_resources + "/" + source;
}

bool CCTMXMapInfo::readCount(const char** attributes, const char* name, unsigned int bound,
                             unsigned int& value) {
  const char* text = attribute(attributes, name);
  // A missing attribute passes as 0, so callers that need a nonzero value check for it themselves.
  // "12px" reads as 12, "-1" is refused, and a number too long for the type saturates and so
  // exceeds the bound.
  const long long number = readInteger(text);
  if (number < 0 || number > bound) {
    fail("%s \"%s\" is not a number from 0 to %u", name, text, bound);
    return false;
  }
  value = static_cast<unsigned int>(number);
  return true;
}

// Events.

void CCTMXMapInfo::startElement(void*, const char* name, const char** attributes) {
  if (m_failed) return;
  if (std::strcmp(name, "map") == 0) {
    startMap(attributes);
  } else if (std::strcmp(name, "tileset") == 0) {
    startTileset(attributes);
  } else if (std::strcmp(name, "tile") == 0) {
    startTile(attributes);
  } else if (std::strcmp(name, "layer") == 0) {
    startLayer(attributes);
  } else if (std::strcmp(name, "objectgroup") == 0) {
    startObjectGroup(attributes);
  } else if (std::strcmp(name, "image") == 0) {
    startImage(attributes);
  } else if (std::strcmp(name, "data") == 0) {
    startData(attributes);
  } else if (std::strcmp(name, "chunk") == 0 && m_inData) {
    fail("layer data is stored in chunks, as an infinite map stores it; only maps of a fixed size are read");
  } else if (std::strcmp(name, "object") == 0) {
    startObject(attributes);
  } else if (std::strcmp(name, "property") == 0) {
    startProperty(attributes);
  }
}

void CCTMXMapInfo::startMap(const char** attributes) {
  const char* orientation = attribute(attributes, "orientation");
  if (std::strcmp(orientation, "orthogonal") == 0) {
    m_orientation = CCTMXOrientationOrtho;
  } else if (std::strcmp(orientation, "isometric") == 0) {
    m_orientation = CCTMXOrientationIso;
  } else if (std::strcmp(orientation, "hexagonal") == 0) {
    m_orientation = CCTMXOrientationHex;
  } else if (*orientation) {
    // An unknown orientation is no failure: `m_orientation` simply keeps its value and loading
    // goes on.
    CCLog("TMX %s: orientation \"%s\" is not known; the map is drawn orthogonal",
          m_currentFile.empty() ? "(map text)" : m_currentFile.c_str(), orientation);
  }
  // Local variables take the four numbers first, so the map's sizes change only when all of them
  // are valid.
  unsigned int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
  if (!readCount(attributes, "width", kCCTMXMaxCellsPerSide, width) ||
      !readCount(attributes, "height", kCCTMXMaxCellsPerSide, height) ||
      !readCount(attributes, "tilewidth", kCCTMXMaxTileSide, tileWidth) ||
      !readCount(attributes, "tileheight", kCCTMXMaxTileSide, tileHeight)) {
    return;
  }
  m_mapSize = CCSize(width, height);
  m_tileSize = CCSize(tileWidth, tileHeight);
  m_parentElement = TMXPropertyMap;
}

void CCTMXMapInfo::startTileset(const char** attributes) {
  const char* source = attribute(attributes, "source");
  if (*source) {
    // Only the map may refer to tileset files. This keeps the nesting one level deep, so files
    // that name each other cannot recurse endlessly.
    if (m_currentFile != m_tmxFileName) {
      fail("external tileset \"%s\" is referenced from another external tileset", source);
      return;
    }
    unsigned int firstGid = 0;
    // The first GID stands in the map's reference rather than in the tileset file, so it is read
    // here and handed over through `m_externalFirstGid`.
    if (!readCount(attributes, "firstgid", kCCFlippedMask, firstGid)) return;
    if (firstGid == 0) {
      fail("external tileset \"%s\" has first GID 0", source);
      return;
    }
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(resolvePath(source));
    // Compared after the nested parse, this count reveals a file that is valid XML but added no
    // tileset.
    const unsigned int tilesetsBefore = m_tilesets->count();
    const std::string mapFile = m_currentFile;
    // Set before the nested parse, so that image paths resolve against the tileset file and
    // failure messages name it.
    m_currentFile = path;
    m_externalFirstGid = firstGid;
    const bool parsed = isRegularFile(path) && parseXMLFile(path.c_str());
    if (!parsed) {
      fail("external tileset cannot be read or parsed");
    } else if (m_tilesets->count() == tilesetsBefore) {
      fail("external tileset defines no tileset");
    }
    // Restored only after the failures above are reported, because `fail` reads the current file;
    // the rest of the map needs its own path again.
    m_currentFile = mapFile;
    m_externalFirstGid = 0;
    return;
  }
  auto* tileset = new CCTMXTilesetInfo();
  tileset->autorelease();
  tileset->m_name = attribute(attributes, "name");
  unsigned int tileWidth = 0, tileHeight = 0;
  if (m_externalFirstGid != 0) {
    tileset->m_firstGid = m_externalFirstGid;
    // The handed-over GID is used once, so another tileset in the same file has to state its own.
    m_externalFirstGid = 0;
  } else if (!readCount(attributes, "firstgid", kCCFlippedMask, tileset->m_firstGid)) {
    return;
  }
  if (tileset->m_firstGid == 0) {
    fail("tileset \"%s\" has first GID 0", tileset->m_name.c_str());
    return;
  }
  if (!readCount(attributes, "spacing", kCCTMXMaxTileSide, tileset->m_spacing) ||
      !readCount(attributes, "margin", kCCTMXMaxTileSide, tileset->m_margin) ||
      !readCount(attributes, "tilewidth", kCCTMXMaxTileSide, tileWidth) ||
      !readCount(attributes, "tileheight", kCCTMXMaxTileSide, tileHeight)) {
    return;
  }
  tileset->m_tileSize = CCSize(tileWidth, tileHeight);
  // The tileset joins the list only after all checks, so tile and image elements never attach to a
  // refused one.
  m_tilesets->addObject(tileset);
}

void CCTMXMapInfo::startTile(const char** attributes) {
  auto* tileset = static_cast<CCTMXTilesetInfo*>(m_tilesets->lastObject());
  if (!tileset) {
    CCLog("TMX: a tile outside any tileset is ignored");
    return;
  }
  unsigned int id = 0;
  if (!readCount(attributes, "id", kCCFlippedMask, id)) return;
  // Written as a subtraction because `id` plus the first GID could run into the flag bits. The
  // first GID is between 1 and the mask, so the right side cannot wrap.
  if (id > kCCFlippedMask - tileset->m_firstGid) {
    fail("tile %u lies beyond the largest GID", id);
    return;
  }
  // Tile ids count from 0 within their tileset: id 4 in a tileset starting at 101 is GID 105,
  // which becomes the key of its properties.
  m_parentGid = tileset->m_firstGid + id;
  m_tileProperties->setObject(CCDictionary::create(), static_cast<int>(m_parentGid));
  m_parentElement = TMXPropertyTile;
}

void CCTMXMapInfo::startLayer(const char** attributes) {
  auto* layer = new CCTMXLayerInfo();
  layer->autorelease();
  layer->m_name = attribute(attributes, "name");
  // Added before its attributes are read, so that a failure in them names this layer.
  m_layers->addObject(layer);
  unsigned int width = 0, height = 0;
  if (!readCount(attributes, "width", kCCTMXMaxCellsPerSide, width) ||
      !readCount(attributes, "height", kCCTMXMaxCellsPerSide, height)) {
    return;
  }
  // The total runs over all layers and is computed in 64 bits, so the product cannot wrap around
  // and slip under the limit.
  m_totalCells += static_cast<unsigned long long>(width) * height;
  if (m_totalCells > kCCTMXMaxCellsPerMap) {
    fail("the layers hold more than %u cells together", kCCTMXMaxCellsPerMap);
    return;
  }
  layer->m_layerSize = CCSize(width, height);
  // Only an exact "0" hides a layer; a missing attribute leaves it visible.
  layer->m_visible = std::strcmp(attribute(attributes, "visible"), "0") != 0;
  const char* opacity = attribute(attributes, "opacity");
  if (*opacity) {
    const float value = readFloat(opacity) * 255.0f;
    // The value is clamped before the cast, because a float outside the range of the target type
    // converts to nothing defined. An opacity of 0.5 becomes 127.5 and is cut to 127; NaN fails
    // the first test and gives 0.
    layer->m_opacity = static_cast<unsigned char>(value > 0 ? (value < 255 ? value : 255) : 0);
  }
  layer->m_offset = CCPoint(readFloat(attribute(attributes, "x")), readFloat(attribute(attributes, "y")));
  m_parentElement = TMXPropertyLayer;
}

void CCTMXMapInfo::startObjectGroup(const char** attributes) {
  auto* group = new CCTMXObjectGroup();
  group->autorelease();
  group->setGroupName(attribute(attributes, "name"));
  // The offset is given in tiles and stored in pixels: x = 2 with tiles 32 wide gives 64. The map
  // element must have been read before, as it supplies the tile size.
  group->setPositionOffset(CCPoint(readFloat(attribute(attributes, "x")) * m_tileSize.width,
                                   readFloat(attribute(attributes, "y")) * m_tileSize.height));
  m_objectGroups->addObject(group);
  m_parentElement = TMXPropertyObjectGroup;
}

void CCTMXMapInfo::startImage(const char** attributes) {
  auto* tileset = static_cast<CCTMXTilesetInfo*>(m_tilesets->lastObject());
  if (!tileset) {
    CCLog("TMX: an image outside any tileset is ignored");
    return;
  }
  tileset->m_sourceImage = resolvePath(attribute(attributes, "source"));
}

void CCTMXMapInfo::startData(const char** attributes) {
  m_layerAttribs = TMXLayerAttribNone;
  m_currentString.clear();
  m_inData = false;
  if (m_layers->count() == 0) {
    CCLog("TMX: layer data outside any layer is ignored");
    return;
  }
  const char* encoding = attribute(attributes, "encoding");
  // A missing encoding reads as "" and is refused as well, so cells listed as XML or CSV do not
  // load.
  if (std::strcmp(encoding, "base64") != 0) {
    fail("layer data encoding \"%s\" is not base64", encoding);
    return;
  }
  const char* compression = attribute(attributes, "compression");
  m_layerAttribs |= TMXLayerAttribBase64;
  if (std::strcmp(compression, "gzip") == 0) {
    m_layerAttribs |= TMXLayerAttribGzip;
  } else if (std::strcmp(compression, "zlib") == 0) {
    m_layerAttribs |= TMXLayerAttribZlib;
  } else if (*compression) {
    fail("layer data compression \"%s\" is not known", compression);
    return;
  }
  // Set only once the encoding and compression are accepted; `endData` runs only with this flag,
  // and `textHandler` collects only with the next one.
  m_inData = true;
  m_storingCharacters = true;
}

void CCTMXMapInfo::startObject(const char** attributes) {
  auto* group = static_cast<CCTMXObjectGroup*>(m_objectGroups->lastObject());
  if (!group) {
    CCLog("TMX: an object outside any object group is ignored");
    return;
  }
  CCDictionary* object = CCDictionary::create();
  // Absent attributes are stored as empty strings, so these keys exist in each object.
  for (const char* key : {"name", "type", "width", "height", "gid"}) {
    object->setObject(CCString::create(attribute(attributes, key)), key);
  }
  const long long x = clampCoordinate(readInteger(attribute(attributes, "x"))) +
                      clampCoordinate(group->getPositionOffset().x);
  const long long mapHeight = clampCoordinate(m_mapSize.height * m_tileSize.height);
  // The file measures y downwards from the top, while the record wants the lower edge measured up
  // from the bottom. In a map 320 pixels high without offset, an object at y 64 with height 32
  // gets 320 - 64 - 32 = 224.
  const long long y = mapHeight - (clampCoordinate(group->getPositionOffset().y) +
                                   clampCoordinate(readInteger(attribute(attributes, "y")))) -
                      clampCoordinate(readInteger(attribute(attributes, "height")));
  object->setObject(CCString::createWithFormat("%lld", x), "x");
  object->setObject(CCString::createWithFormat("%lld", y), "y");
  group->getObjects()->addObject(object);
  m_parentElement = TMXPropertyObject;
}

void CCTMXMapInfo::startProperty(const char** attributes) {
  const char* name = attribute(attributes, "name");
  CCString* value = CCString::create(attribute(attributes, "value"));
  CCDictionary* target = nullptr;
  // A property goes to the latest record of the kind opened last. For an object that is the same
  // dictionary that holds its built-in keys, such as "x".
  switch (m_parentElement) {
    case TMXPropertyMap:
      target = m_properties;
      break;
    case TMXPropertyLayer:
      if (auto* layer = static_cast<CCTMXLayerInfo*>(m_layers->lastObject())) {
        target = layer->getProperties();
      }
      break;
    case TMXPropertyObjectGroup:
      if (auto* group = static_cast<CCTMXObjectGroup*>(m_objectGroups->lastObject())) {
        target = group->getProperties();
      }
      break;
    case TMXPropertyObject:
      if (auto* group = static_cast<CCTMXObjectGroup*>(m_objectGroups->lastObject())) {
        target = static_cast<CCDictionary*>(group->getObjects()->lastObject());
      }
      break;
    case TMXPropertyTile:
      target = static_cast<CCDictionary*>(m_tileProperties->objectForKey(static_cast<int>(m_parentGid)));
      break;
    default:
      return;
  }
  if (!target) {
    CCLog("TMX: property \"%s\" has no record to belong to and is ignored", name);
    return;
  }
  target->setObject(value, name);
}

void CCTMXMapInfo::endElement(void*, const char* name) {
  if (m_failed) return;
  if (std::strcmp(name, "data") == 0) {
    if (m_inData) endData();
  } else if (std::strcmp(name, "layer") == 0) {
    endLayer();
    m_parentElement = TMXPropertyNone;
  } else if (std::strcmp(name, "map") == 0 || std::strcmp(name, "objectgroup") == 0 ||
             std::strcmp(name, "object") == 0) {
    // Closing an object does not return to its group, so the group's own properties are read only
    // when they come before its objects.
    m_parentElement = TMXPropertyNone;
  }
}

void CCTMXMapInfo::endData() {
  m_inData = false;
  m_storingCharacters = false;
  auto* layer = static_cast<CCTMXLayerInfo*>(m_layers->lastObject());
  std::string text;
  // The swap takes the text without copying it and leaves the buffer empty for the next layer.
  text.swap(m_currentString);
  if (layer->m_tiles) {
    fail("the layer has more than one data element");
    return;
  }
  const unsigned int cells = layer->cellCount();
  // Each cell is a 32-bit number, so a 10 x 10 layer must decode to exactly 400 bytes.
  const unsigned int expected = cells * 4;
  std::vector<unsigned char> decoded(base64DecodedCapacity(static_cast<unsigned int>(text.size())));
  unsigned int decodedLength = 0;
  if (base64DecodeInto(reinterpret_cast<const unsigned char*>(text.data()),
                       static_cast<unsigned int>(text.size()), decoded.data(), &decodedLength) != 0) {
    fail("layer data is not valid base64");
    return;
  }
  const unsigned char* bytes = decoded.data();
  unsigned int length = decodedLength;
  unsigned char* inflated = nullptr;
  if ((m_layerAttribs & (TMXLayerAttribGzip | TMXLayerAttribZlib)) && expected > 0) {
    // The exact size is known in advance and serves as both hint and limit, so a small compressed
    // block cannot expand without bound.
    const int inflatedLength = ccInflateMemoryWithHint(bytes, length, &inflated, expected, expected);
    if (inflatedLength <= 0) {
      fail("compressed layer data does not inflate to %u bytes", expected);
      return;
    }
    bytes = inflated;
    length = static_cast<unsigned int>(inflatedLength);
  }
  // From here on, each way out frees `inflated`; it is null for uncompressed data, which
  // `delete[]` accepts.
  if (length != expected) {
    delete[] inflated;
    fail("layer data holds %u bytes, not %u for %u cells", length, expected, cells);
    return;
  }
  // The non-throwing form turns a lack of memory into an ordinary load failure.
  auto* tiles = new (std::nothrow) uint32_t[cells];
  if (!tiles) {
    delete[] inflated;
    fail("no memory for %u cells", cells);
    return;
  }
  for (unsigned int i = 0; i < cells; ++i) {
    const unsigned char* cell = bytes + i * 4;
    // The number is stored lowest byte first and is put together byte by byte, so neither the
    // host's byte order nor the buffer's alignment matters. Bytes 05 00 00 80 give 0x80000005, GID
    // 5 with the top flag bit set; flags stay in the stored cell.
    tiles[i] = static_cast<uint32_t>(cell[0]) | static_cast<uint32_t>(cell[1]) << 8 |
               static_cast<uint32_t>(cell[2]) << 16 | static_cast<uint32_t>(cell[3]) << 24;
  }
  delete[] inflated;
  // The layer takes over the array here, after the last step that can fail.
  layer->m_tiles = tiles;
}

void CCTMXMapInfo::endLayer() {
  auto* layer = static_cast<CCTMXLayerInfo*>(m_layers->lastObject());
  if (layer && !layer->m_tiles) {
    if (layer->cellCount() == 0) {
      // A layer without cells needs no data element. The empty array is still not null, so it
      // differs from a layer whose data is missing.
      layer->m_tiles = new uint32_t[0];
    } else {
      fail("the layer has no data");
    }
  }
}

void CCTMXMapInfo::textHandler(void*, const char* text, int length) {
  // The reader may deliver one text in several pieces, so they are appended; text outside accepted
  // layer data is dropped.
  if (!m_failed && m_storingCharacters && length > 0) m_currentString.append(text, static_cast<size_t>(length));
}

}  // namespace gx
