/*
 * Keeps both directions of the link between a view and its subviews in step, and plays a toolbar
 * press by running the item's action.
 */
#include "engine/platform/linux/PlatformView.h"

#include <algorithm>

namespace gx {

PlatformView::~PlatformView() {
  removeFromSuperview();
  for (PlatformView* view : m_subviews) view->m_superview = nullptr;
}

PlatformView* PlatformView::glViewOverlay() {
  static PlatformView* overlay = new PlatformView("GL view");
  return overlay;
}

void PlatformView::addSubview(PlatformView* view) {
  if (view == nullptr || view == this) return;
  // Keeps a view in one list, once. Adding a again to [a, b] gives [b, a].
  view->removeFromSuperview();
  view->m_superview = this;
  m_subviews.push_back(view);
}

void PlatformView::removeFromSuperview() {
  if (m_superview == nullptr) return;
  std::vector<PlatformView*>& siblings = m_superview->m_subviews;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  m_superview = nullptr;
}

void PlatformToolbar::setItems(std::vector<Item> items, bool animated) {
  m_items = std::move(items);
  m_itemsAnimated = animated;
}

bool PlatformToolbar::pressItem(size_t index) {
  if (index >= m_items.size() || !m_items[index].action) return false;
  // A copy, since the action may replace the items or delete the toolbar that holds the original.
  const std::function<void()> action = m_items[index].action;
  action();
  return true;
}

}  // namespace gx
