/*
 * Builds menu items whose label is made from text, either with a character map or with a font. The
 * font item copies the shared default name and size when it is initialised and from then on uses
 * its own copies. Changing those replaces the whole label through rebuildLabel.
 */
#include "engine/nodes/CCMenuItemFont.h"

#include "engine/nodes/CCLabelAtlas.h"
#include "engine/nodes/CCLabelTTF.h"

namespace gx {

namespace {

// Shared by all font items; changing them affects only items initialised afterwards.
unsigned int s_fontSize = 32;
std::string s_fontName = "Marker Felt";

// A template, so that each create returns its own item type without a cast.
template <typename Item>
Item* autoreleasedOrNull(Item* item, bool initialised) {
  if (!initialised) {
    item->release();
    return nullptr;
  }
  item->autorelease();
  return item;
}

}  // namespace

CCMenuItemAtlasFont* CCMenuItemAtlasFont::create(const char* text, const char* charMapFile,
                                                 unsigned int itemWidth, unsigned int itemHeight,
                                                 unsigned int startCharMap, CCObject* listener,
                                                 SEL_MenuHandler selector) {
  auto* item = new CCMenuItemAtlasFont();
  return autoreleasedOrNull(item, item->initWithCharMap(text, charMapFile, itemWidth, itemHeight,
                                                        startCharMap, listener, selector));
}

bool CCMenuItemAtlasFont::initWithCharMap(const char* text, const char* charMapFile,
                                          unsigned int itemWidth, unsigned int itemHeight,
                                          unsigned int startCharMap, CCObject* listener,
                                          SEL_MenuHandler selector) {
  CCLabelAtlas* label = CCLabelAtlas::create(text, charMapFile, itemWidth, itemHeight, startCharMap);
  return initWithLabelNode(label, listener, selector);
}

CCMenuItemFont* CCMenuItemFont::create(const char* text, CCObject* listener,
                                       SEL_MenuHandler selector) {
  auto* item = new CCMenuItemFont();
  return autoreleasedOrNull(item, item->initWithText(text, listener, selector));
}

bool CCMenuItemFont::initWithText(const char* text, CCObject* listener, SEL_MenuHandler selector) {
  // Copied so that a later setFontSize or setFontName does not alter this item when its label is
  // rebuilt.
  m_itemFontName = s_fontName;
  m_itemFontSize = s_fontSize;
  CCLabelTTF* label =
      CCLabelTTF::create(text, m_itemFontName.c_str(), static_cast<float>(m_itemFontSize));
  return initWithLabelNode(label, listener, selector);
}

void CCMenuItemFont::setFontSize(unsigned int size) { s_fontSize = size; }
unsigned int CCMenuItemFont::fontSize() { return s_fontSize; }
// A null name is stored as an empty string, since a std::string cannot be built from null.
void CCMenuItemFont::setFontName(const char* name) { s_fontName = name ? name : ""; }
const char* CCMenuItemFont::fontName() { return s_fontName.c_str(); }

void CCMenuItemFont::setFontSizeObj(unsigned int size) {
  m_itemFontSize = size;
  rebuildLabel();
}

void CCMenuItemFont::setFontNameObj(const char* name) {
  m_itemFontName = name ? name : "";
  rebuildLabel();
}

void CCMenuItemFont::rebuildLabel() {
  // Before a label exists there is no text to carry over; the new font values are simply kept.
  if (!m_label) return;
  const char* text = dynamic_cast<CCLabelProtocol*>(m_label)->getString();
  CCLabelTTF* label =
      CCLabelTTF::create(text, m_itemFontName.c_str(), static_cast<float>(m_itemFontSize));
  // On failure the old label stays in place, although the item's font fields already hold the new
  // values.
  if (!label) return;
  // The new label does not know the item's colour and opacity, so they are copied before setLabel
  // swaps it in.
  label->setColor(getColor());
  label->setOpacity(getOpacity());
  setLabel(label);
}

}  // namespace gx
