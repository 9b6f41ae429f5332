#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/core/CCNode.h"

namespace gx {

class CCMenuItem;

/// Native callback of a menu item: a member function of the listener that
/// receives the item.
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);

/// Tag of the press zoom that label and image items run on themselves.
constexpr int kCCZoomActionTag = static_cast<int>(0xC0C05002u);

/// A node that a menu presses, releases and activates. It holds the
/// selected and enabled flags, an optional native callback and an optional
/// script tap handler, and the press and release hooks the menu calls right
/// after `selected` and `unselected` (empty here).
///
/// The callback's listener is not retained: whoever sets it keeps it alive
/// as long as the item may be activated. Main thread only.
class CCMenuItem : public CCNode {
 public:
  CCMenuItem() = default;
  /// Releases the script tap handler.
  ~CCMenuItem() override;

  /// When enabled: the native callback, then (for an item made while a
  /// script engine was installed) the script engine's menu-item event,
  /// which hands the item's tag to the tap handler. An item made before any
  /// script engine was installed never calls a tap handler.
  virtual void activate();
  virtual void selected() { m_selected = true; }
  virtual void unselected() { m_selected = false; }
  /// Press hook: the menu calls it right after `selected`.
  virtual void reservedHook1() {}
  /// Release hook: the menu calls it right after `unselected`.
  virtual void reservedHook2() {}
  /// Releases the current handler first.
  virtual void registerScriptTapHandler(int handler);
  virtual void unregisterScriptTapHandler();
  virtual bool isEnabled() { return m_enabled; }
  virtual void setEnabled(bool enabled) { m_enabled = enabled; }
  virtual bool isSelected() { return m_selected; }
  int getScriptTapHandler() const { return m_scriptTapHandler; }

  /// The content size placed in the parent's space by position and anchor,
  /// ignoring scale and rotation.
  CCRect rect();

 protected:
  /// Anchor in the middle, the callback, not selected, enabled.
  void initItem(CCObject* listener, SEL_MenuHandler selector);

  bool m_selected = false;
  bool m_enabled = false;
  CCObject* m_listener = nullptr;
  SEL_MenuHandler m_selector = nullptr;
  int m_scriptTapHandler = 0;
};

}  // namespace gx
