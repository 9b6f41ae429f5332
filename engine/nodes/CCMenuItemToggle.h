#pragma once

#include <cstdint>

#include "engine/core/ccTypes.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCArray;

/// Tag of the sub-item a toggle shows.
constexpr int kCCCurrentItemTag = static_cast<int>(0xC0C05001u);

/// A menu item that shows one of its sub-items and steps to the next one,
/// wrapping to the first, each time it is activated. Presses reach the
/// shown sub-item; the toggle has no press zoom of its own.
class CCMenuItemToggle : public CCMenuItem, public CCRGBAProtocol {
 public:
  /// An autoreleased toggle showing `item` (none for null).
  static CCMenuItemToggle* create(CCMenuItem* item);
  /// Common item setup with no callback; shows the first item. Returns true.
  bool initWithFirstItem(CCMenuItem* item);
  /// Releases the sub-items.
  ~CCMenuItemToggle() override;

  /// Appended; what is shown does not change.
  void addSubItem(CCMenuItem* item);
  /// The sub-item at the selected index; null when there is none.
  CCMenuItem* selectedItem();
  /// Shows the sub-item at `index`: the shown one leaves without cleanup,
  /// the new one is centred in the toggle, which takes its size. Nothing
  /// for the current index or without sub-items; an index beyond them is
  /// ignored with a log line.
  virtual void setSelectedIndex(unsigned int index);
  virtual unsigned int getSelectedIndex() { return m_selectedIndex; }
  /// Replaces the array (retained); what is shown does not change. Null is
  /// refused with a log line.
  virtual void setSubItems(CCArray* items);
  virtual CCArray* getSubItems() { return m_subItems; }

  /// Stored, then passed to every sub-item with colour.
  void setColor(const ccColor3B& color) override;
  void setOpacity(unsigned char opacity) override;
  ccColor3B getColor() override { return m_color; }
  unsigned char getOpacity() override { return m_opacity; }
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

  /// When enabled and there are sub-items: steps to the next one; then the
  /// base activation, which sees the new index.
  void activate() override;
  /// The flag, then the same on the shown sub-item when there is one.
  void selected() override;
  void unselected() override;
  /// On a change, every sub-item too.
  void setEnabled(bool enabled) override;
  /// The toggle and its shown item, then the sub-items not shown: each left
  /// without cleanup, and may still run the zoom of its last tap.
  void cleanup() override;

 private:
  CCMenuItem* subItem(unsigned int index) const;

  unsigned char m_opacity = 0;
  ccColor3B m_color = {0, 0, 0};
  unsigned int m_selectedIndex = UINT32_MAX;
  CCArray* m_subItems = nullptr;
};

}  // namespace gx
