/*
 * Lays a text out as a row of equal cells cut from a grid image, one quad for each byte of the
 * string. Both create forms end in the same set-up: the one with a configuration file reads the
 * image name, cell size and first character from a dictionary and calls the other initWithString.
 * That one prepares the tile atlas, then the first character, then the text, because setString
 * needs the other two. setString makes room in the atlas before updateAtlasValues writes the quads
 * from m_string.
 */
#include "engine/nodes/CCLabelAtlas.h"

#include "engine/core/CCDictionary.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"

namespace gx {

CCLabelAtlas* CCLabelAtlas::create(const char* text, const char* charMapFile,
                                   unsigned int itemWidth, unsigned int itemHeight,
                                   unsigned int startCharMap) {
  auto* label = new CCLabelAtlas();
  if (label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
    label->autorelease();
    return label;
  }
  label->release();
  return nullptr;
}

CCLabelAtlas* CCLabelAtlas::create(const char* text, const char* fntFile) {
  auto* label = new CCLabelAtlas();
  if (label->initWithString(text, fntFile)) {
    label->autorelease();
    return label;
  }
  label->release();
  return nullptr;
}

bool CCLabelAtlas::initWithString(const char* text, const char* charMapFile,
                                  unsigned int itemWidth, unsigned int itemHeight,
                                  unsigned int startCharMap) {
  // A null text counts as empty.
  const std::string string = text ? text : "";
  if (!initWithTileFile(charMapFile, itemWidth, itemHeight,
                        static_cast<unsigned int>(string.size()))) {
    return false;
  }
  // Must be set before setString, which subtracts it from each character to find the cell.
  m_mapStartChar = startCharMap;
  setString(string.c_str());
  return true;
}

bool CCLabelAtlas::initWithString(const char* text, const char* fntFile) {
  if (!fntFile) {
    CCLog("CCLabelAtlas: no configuration file given");
    return false;
  }
  const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
  CCDictionary* dict = CCDictionary::createWithContentsOfFile(path);
  if (!dict) {
    CCLog("CCLabelAtlas: configuration \"%s\" cannot be read", fntFile);
    return false;
  }
  static const char* const kKeys[] = {"textureFilename", "itemWidth", "itemHeight", "firstChar"};
  CCString* values[4];
  for (int i = 0; i < 4; ++i) {
    // All four entries must be strings; a missing one and one of another type are refused alike.
    values[i] = dynamic_cast<CCString*>(dict->objectForKey(kKeys[i]));
    if (!values[i]) {
      CCLog("CCLabelAtlas: configuration \"%s\" has no \"%s\"", fntFile, kKeys[i]);
      return false;
    }
  }
  const size_t slash = path.rfind('/');
  // Keeps the slash, so the image is sought beside the configuration: "fonts/a.plist" naming
  // "a.png" gives "fonts/a.png".
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string texture = folder + values[0]->getCString();
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  // The file gives pixels and the label works in points: 48 at a content scale of 2 becomes 24. A
  // fraction is dropped.
  const auto width = static_cast<unsigned int>(values[1]->intValue() / scale);
  const auto height = static_cast<unsigned int>(values[2]->intValue() / scale);
  return initWithString(text, texture.c_str(), width, height,
                        static_cast<unsigned int>(values[3]->intValue()));
}

void CCLabelAtlas::setString(const char* text) {
  const std::string string = text ? text : "";
  const auto length = static_cast<unsigned int>(string.size());
  CCTextureAtlas* atlas = getTextureAtlas();
  if (length > CCTextureAtlas::kMaxCapacity) {
    CCLog("CCLabelAtlas: a text of %u characters is refused (a label draws at most %u); the "
          "label keeps its text of %zu",
          length, CCTextureAtlas::kMaxCapacity, m_string.size());
    return;
  }
  // The atlas says why it could not grow.
  if (atlas->getCapacity() < length && !atlas->resizeCapacity(length)) return;
  // Stored only once the atlas has room, so a refused text leaves the string, the quads and the
  // size as they were.
  m_string = string;
  updateAtlasValues();
  setContentSize(CCSize(static_cast<float>(length * m_itemWidth), static_cast<float>(m_itemHeight)));
  // Only the first `length` quads were rewritten; after a longer text the atlas may still hold old
  // ones behind them.
  setQuadsToDraw(length);
}

void CCLabelAtlas::updateAtlasValues() {
  CCTextureAtlas* atlas = getTextureAtlas();
  CCTexture2D* texture = atlas->getTexture();
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  const float textureWide = static_cast<float>(texture->getPixelsWide());
  const float textureHigh = static_cast<float>(texture->getPixelsHigh());
  // Back to pixels, to match the texture's pixel size in the divisions below.
  const float itemWide = m_itemWidth * scale;
  const float itemHigh = m_itemHeight * scale;
  const ccColor3B color = getColor();
  // Colour and opacity are copied into every corner, so the quads show the values current at this
  // call.
  const ccColor4B corner = {color.r, color.g, color.b, getOpacity()};
  const unsigned int length = static_cast<unsigned int>(m_string.size());
  // Quad i is written at index i, so the capacity must cover the whole text.
  if (atlas->getCapacity() < length) return;
  for (unsigned int i = 0; i < length; ++i) {
    // The inner cast keeps bytes above 127 from turning negative, and the outer one wraps the
    // difference into 0 to 255. With first character 48, '5' (53) is cell 5: row 1, column 1 when
    // a row holds four.
    const auto cell = static_cast<unsigned char>(static_cast<unsigned char>(m_string[i]) - m_mapStartChar);
    const unsigned int row = cell / m_itemsPerRow;
    const unsigned int column = cell % m_itemsPerRow;
    // Column 1 of 24-pixel cells in an image 96 wide runs from 0.25 to 0.5.
    const float left = column * itemWide / textureWide;
    const float right = left + itemWide / textureWide;
    const float top = row * itemHigh / textureHigh;
    const float bottom = top + itemHigh / textureHigh;

    ccV3F_C4B_T2F_Quad quad;
    const auto x0 = static_cast<float>(i * m_itemWidth);
    const auto x1 = static_cast<float>((i + 1) * m_itemWidth);
    const auto y1 = static_cast<float>(m_itemHeight);
    // Positions grow upwards but texture rows count down from the top, so the upper corners take
    // the smaller coordinate, `top`.
    quad.tl = {{x0, y1, 0}, corner, {left, top}};
    quad.bl = {{x0, 0, 0}, corner, {left, bottom}};
    quad.tr = {{x1, y1, 0}, corner, {right, top}};
    quad.br = {{x1, 0, 0}, corner, {right, bottom}};
    atlas->updateQuad(&quad, i);
  }
}

}  // namespace gx
