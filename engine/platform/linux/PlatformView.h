#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CCGeometry.h"

namespace gx {

/// A platform view of the device's user interface (a container, a toolbar,
/// a web view) laid over the GL view. Nothing is drawn on Linux: a view
/// keeps its frame in points, its interaction flag, its subviews in order
/// and its superview, so that callers and tests see what the device would
/// show. A superview does not own its subviews; a view leaves its superview
/// and lets its subviews go when it is deleted. Main thread only.
class PlatformView {
 public:
  explicit PlatformView(std::string kind) : m_kind(std::move(kind)) {}
  virtual ~PlatformView();
  PlatformView(const PlatformView&) = delete;
  PlatformView& operator=(const PlatformView&) = delete;

  /// The GL view's overlay: its subviews appear above the game's drawing.
  static PlatformView* glViewOverlay();

  const std::string& kind() const { return m_kind; }
  CCRect frame;
  bool userInteractionEnabled = true;

  /// Appends the view (taken from its former superview first).
  void addSubview(PlatformView* view);
  void removeFromSuperview();
  PlatformView* superview() const { return m_superview; }
  const std::vector<PlatformView*>& subviews() const { return m_subviews; }

 private:
  std::string m_kind;
  PlatformView* m_superview = nullptr;
  std::vector<PlatformView*> m_subviews;
};

/// A toolbar: a bar style and a row of items, which the player presses.
class PlatformToolbar : public PlatformView {
 public:
  enum BarStyle { kBarStyleDefault = 0, kBarStyleBlack = 1 };
  enum ItemKind { kItemButton, kItemFlexibleSpace };
  enum ItemStyle { kItemStylePlain = 0, kItemStyleBordered = 1, kItemStyleDone = 2 };

  struct Item {
    ItemKind kind = kItemButton;
    std::string title;
    ItemStyle style = kItemStylePlain;
    /// What pressing it does; empty for none.
    std::function<void()> action;
  };

  PlatformToolbar() : PlatformView("toolbar") {}

  BarStyle barStyle = kBarStyleDefault;
  bool translucent = true;

  void setItems(std::vector<Item> items, bool animated);
  const std::vector<Item>& items() const { return m_items; }
  bool itemsAnimated() const { return m_itemsAnimated; }
  /// Test driver: the player presses the item; false when it has no action.
  /// The action may delete the toolbar.
  bool pressItem(size_t index);

 private:
  std::vector<Item> m_items;
  bool m_itemsAnimated = false;
};

}  // namespace gx
