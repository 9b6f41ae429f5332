#pragma once

#include <string>

#include "engine/nodes/CCMenuItemLabel.h"

namespace gx {

/// A label item over a character-map label.
class CCMenuItemAtlasFont : public CCMenuItemLabel {
 public:
  /// An autoreleased item; null when the character map cannot be used.
  static CCMenuItemAtlasFont* create(const char* text, const char* charMapFile,
                                     unsigned int itemWidth, unsigned int itemHeight,
                                     unsigned int startCharMap, CCObject* listener = nullptr,
                                     SEL_MenuHandler selector = nullptr);
  bool initWithCharMap(const char* text, const char* charMapFile, unsigned int itemWidth,
                       unsigned int itemHeight, unsigned int startCharMap, CCObject* listener,
                       SEL_MenuHandler selector);
};

/// A label item over a system-font label, in a class-wide default font
/// (32 points of "Marker Felt" until changed) or its own.
class CCMenuItemFont : public CCMenuItemLabel {
 public:
  /// An autoreleased item in the class-wide font; null when the label
  /// cannot be made.
  static CCMenuItemFont* create(const char* text, CCObject* listener = nullptr,
                                SEL_MenuHandler selector = nullptr);
  bool initWithText(const char* text, CCObject* listener, SEL_MenuHandler selector);

  /// The class-wide defaults, for items made afterwards.
  static void setFontSize(unsigned int size);
  static unsigned int fontSize();
  static void setFontName(const char* name);
  static const char* fontName();

  /// This item's font; each setter rebuilds the label with the old label's
  /// text, colour and opacity.
  void setFontSizeObj(unsigned int size);
  unsigned int fontSizeObj() const { return m_itemFontSize; }
  void setFontNameObj(const char* name);
  const char* fontNameObj() const { return m_itemFontName.c_str(); }

 private:
  void rebuildLabel();

  unsigned int m_itemFontSize = 0;
  std::string m_itemFontName;
};

}  // namespace gx
