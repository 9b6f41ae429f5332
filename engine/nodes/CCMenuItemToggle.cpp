/*
 * Holds a retained array of items but attaches only the chosen one as a child, found again by its
 * tag. Activation advances the index, and setSelectedIndex swaps the child and resizes the toggle.
 * Colour, opacity and the enabled flag go to the whole array, presses only to the selected item.
 * initWithFirstItem makes the array, so it must run before the calls that use it.
 */
#include "engine/nodes/CCMenuItemToggle.h"

#include "engine/core/CCArray.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCMenuItemToggle* CCMenuItemToggle::create(CCMenuItem* item) {
  auto* toggle = new CCMenuItemToggle();
  toggle->initWithFirstItem(item);
  toggle->autorelease();
  return toggle;
}

bool CCMenuItemToggle::initWithFirstItem(CCMenuItem* item) {
  initItem(nullptr, nullptr);
  CCArray* items = CCArray::create();
  items->retain();
  if (m_subItems) m_subItems->release();
  m_subItems = items;
  if (item) m_subItems->addObject(item);
  // No real index has this value, so setSelectedIndex(0) is not dismissed as the current one. An
  // empty toggle keeps it.
  m_selectedIndex = UINT32_MAX;
  setSelectedIndex(0);
  return true;
}

CCMenuItemToggle::~CCMenuItemToggle() {
  if (m_subItems) m_subItems->release();
}

CCMenuItem* CCMenuItemToggle::subItem(unsigned int index) const {
  if (!m_subItems || index >= m_subItems->count()) return nullptr;
  return dynamic_cast<CCMenuItem*>(m_subItems->objectAtIndex(index));
}

void CCMenuItemToggle::addSubItem(CCMenuItem* item) {
  if (!item) {
    CCLog("CCMenuItemToggle: no sub-item given");
    return;
  }
  m_subItems->addObject(item);
}

CCMenuItem* CCMenuItemToggle::selectedItem() { return subItem(m_selectedIndex); }

void CCMenuItemToggle::setSelectedIndex(unsigned int index) {
  if (index == m_selectedIndex || m_subItems->count() == 0) return;
  CCMenuItem* item = subItem(index);
  if (!item) {
    CCLog("CCMenuItemToggle: no sub-item at index %u of %u", index, m_subItems->count());
    return;
  }
  m_selectedIndex = index;
  // Found by tag, not by index, so it still works after setSubItems has swapped the array. Without
  // cleanup the outgoing item keeps its actions.
  if (CCNode* shown = getChildByTag(kCCCurrentItemTag)) removeChild(shown, false);
  addChild(item, 0, kCCCurrentItemTag);
  const CCSize size = item->getContentSize();
  setContentSize(size);
  item->setPosition(CCPoint(size.width * 0.5f, size.height * 0.5f));
}

void CCMenuItemToggle::setSubItems(CCArray* items) {
  if (!items) {
    CCLog("CCMenuItemToggle: no sub-item array given");
    return;
  }
  // Retained before the release, in case the same array is passed back in.
  items->retain();
  m_subItems->release();
  m_subItems = items;
}

void CCMenuItemToggle::setColor(const ccColor3B& color) {
  m_color = color;
  for (unsigned int i = 0; i < m_subItems->count(); ++i) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_subItems->objectAtIndex(i))) {
      rgba->setColor(color);
    }
  }
}

void CCMenuItemToggle::setOpacity(unsigned char opacity) {
  m_opacity = opacity;
  for (unsigned int i = 0; i < m_subItems->count(); ++i) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_subItems->objectAtIndex(i))) {
      rgba->setOpacity(opacity);
    }
  }
}

void CCMenuItemToggle::activate() {
  if (m_enabled && m_subItems->count() > 0) {
    // With 3 items, index 2 gives 3 % 3 = 0. From the unset UINT32_MAX the unsigned addition wraps
    // to 0, so a toggle filled after creation shows its first item.
    setSelectedIndex((m_selectedIndex + 1) % m_subItems->count());
  }
  CCMenuItem::activate();
}

void CCMenuItemToggle::selected() {
  CCMenuItem::selected();
  if (CCMenuItem* item = selectedItem()) item->selected();
}

void CCMenuItemToggle::unselected() {
  CCMenuItem::unselected();
  if (CCMenuItem* item = selectedItem()) item->unselected();
}

void CCMenuItemToggle::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  CCMenuItem::setEnabled(enabled);
  for (unsigned int i = 0; i < m_subItems->count(); ++i) {
    // Hidden items are included so that they are in the right state when their turn comes.
    if (auto* item = dynamic_cast<CCMenuItem*>(m_subItems->objectAtIndex(i))) {
      item->setEnabled(enabled);
    }
  }
}

void CCMenuItemToggle::cleanup() {
  CCMenuItem::cleanup();
  for (unsigned int i = 0; i < m_subItems->count(); ++i) {
    CCMenuItem* item = subItem(i);
    // The shown item is a child and was reached through the base call; the others are not, and
    // would keep their actions.
    if (item && item->getParent() != this) item->cleanup();
  }
}

}  // namespace gx
