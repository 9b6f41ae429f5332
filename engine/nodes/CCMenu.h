#pragma once

#include "engine/core/ccTypes.h"
#include "engine/nodes/CCLayer.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCArray;
class CCMenuItem;

/// Default touch priority of a menu: ahead of layers at priority 0.
constexpr int kCCMenuHandlerPriority = -128;

/// The layer that turns single touches into item presses. It claims a touch
/// that begins on an enabled, visible item (swallowing it), shows that item
/// pressed, lets the press follow the finger from item to item and
/// activates the item under the finger when the touch ends. It also lays
/// its items out in a column or a row and passes colour and opacity on.
///
/// The hit test walks the children in the order of the children array. A
/// visit sorts that array by z order, then by arrival, so once the menu has
/// been drawn overlapping items resolve to the lowest z, and to the earliest
/// added among equal z; before the first frame, to the earliest added.
///
/// The pressed item is not retained: every way of removing children clears
/// it. The touch that pressed it stays the menu's until it ends: it may
/// press another item it moves onto, and no other touch starts a press
/// meanwhile. Main thread only.
class CCMenu : public CCLayer, public CCRGBAProtocol {
 public:
  /// An empty menu, autoreleased.
  static CCMenu* create();
  /// A menu of the items up to the null terminator.
  static CCMenu* create(CCMenuItem* item, ...) __attribute__((sentinel));
  static CCMenu* createWithItem(CCMenuItem* item);
  /// A menu of the array's items (none for null), added with z 0, 1, 2 ...
  static CCMenu* createWithArray(CCArray* items);

  bool init() override;
  /// Touch priority -128, one touch at a time, touch enabled; the window's
  /// size, centred in it. Returns false when the layer fails.
  bool initWithArray(CCArray* items);

  /// A swallowing targeted registration at the menu's touch priority.
  void registerWithTouchDispatcher() override;
  /// The dispatcher's priority of the menu, then the layer's.
  void setHandlerPriority(int priority);

  bool touchBegan(CCTouch* touch, CCEvent* event) override;
  void touchMoved(CCTouch* touch, CCEvent* event) override;
  void touchEnded(CCTouch* touch, CCEvent* event) override;
  void touchCancelled(CCTouch* touch, CCEvent* event) override;

  /// A tracked touch ends: the pressed item is unselected and released,
  /// without activation.
  void onExit() override;
  void removeChild(CCNode* child, bool cleanup) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  using CCNode::removeChild;

  /// `alignItemsVerticallyWithPadding(5)`.
  void alignItemsVertically();
  /// A column centred on the menu's origin, the first child on top.
  void alignItemsVerticallyWithPadding(float padding);
  /// `alignItemsHorizontallyWithPadding(5)`.
  void alignItemsHorizontally();
  /// A row centred on the menu's origin, the first child leftmost.
  void alignItemsHorizontallyWithPadding(float padding);

  /// Stored (white at first), then passed to every child with colour.
  void setColor(const ccColor3B& color) override;
  ccColor3B getColor() override { return m_color; }
  /// Stored (0 at first), then passed to every child with colour.
  void setOpacity(unsigned char opacity) override;
  unsigned char getOpacity() override { return m_opacity; }
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

  virtual bool isEnabled() { return m_enabled; }
  /// A disabled menu claims no touch.
  virtual void setEnabled(bool enabled) { m_enabled = enabled; }

 private:
  enum State { kWaiting = 0, kTrackingTouch = 1 };

  /// The first enabled, visible item in children order whose content
  /// rectangle holds the touch, edges included; null when none does, or
  /// when the menu's ancestors do not show the touch's point (a scroll view
  /// clips it away).
  CCMenuItem* itemForTouch(CCTouch* touch);
  // Ends the press of the pressed item: waiting again, the item
  // unselected and its release hook run, then activated when asked. The
  // item is held meanwhile: its callbacks may remove it.
  void endPress(bool activate);

  ccColor3B m_color = {255, 255, 255};
  unsigned char m_opacity = 0;
  bool m_enabled = false;
  State m_state = kWaiting;
  CCMenuItem* m_pressedItem = nullptr;
};

}  // namespace gx
