/*
 * Runs a small state machine over one touch at a time: waiting, or tracking the touch that began
 * on an item. A began touch picks an item by hit test, moves hand the press from item to item, and
 * an end, a cancel or leaving the stage goes through endPress. Item callbacks may change the menu
 * while they run, so the state is updated before the hooks of a move or an end are called. The
 * align methods only set child positions and are not rerun when children change.
 */
#include "engine/nodes/CCMenu.h"

#include <cstdarg>

#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/nodes/CCMenuItem.h"

namespace gx {

namespace {

constexpr float kDefaultPadding = 5;

CCMenu* autoreleasedOrNull(CCMenu* menu, bool initialised) {
  if (!initialised) {
    menu->release();
    return nullptr;
  }
  menu->autorelease();
  return menu;
}

}  // namespace

CCMenu* CCMenu::create() { return createWithArray(nullptr); }

CCMenu* CCMenu::create(CCMenuItem* item, ...) {
  CCArray* items = nullptr;
  // With a null first item the argument list is not read and the menu is empty.
  if (item) {
    items = CCArray::createWithObject(item);
    va_list args;
    va_start(args, item);
    while (CCMenuItem* next = va_arg(args, CCMenuItem*)) items->addObject(next);
    va_end(args);
  }
  return createWithArray(items);
}

CCMenu* CCMenu::createWithItem(CCMenuItem* item) { return create(item, nullptr); }

CCMenu* CCMenu::createWithArray(CCArray* items) {
  auto* menu = new CCMenu();
  return autoreleasedOrNull(menu, menu->initWithArray(items));
}

bool CCMenu::init() { return initWithArray(nullptr); }

bool CCMenu::initWithArray(CCArray* items) {
  if (!CCLayer::init()) return false;
  // Set before touch is enabled, because registerWithTouchDispatcher reads the priority.
  setTouchPriority(kCCMenuHandlerPriority);
  setTouchMode(kCCTouchesOneByOne);
  setTouchEnabled(true);
  m_enabled = true;
  const CCSize size = CCDirector::sharedDirector()->getWinSize();
  // With the anchor ignored, the position places the menu's origin at the middle of the window,
  // and the align methods arrange the items around that origin.
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  setContentSize(size);
  setPosition(CCPoint(size.width * 0.5f, size.height * 0.5f));
  if (items) {
    for (unsigned int i = 0; i < items->count(); ++i) {
      // The cast is unchecked: the array must hold nodes. The rising z keeps the array order when
      // the children are sorted.
      addChild(static_cast<CCNode*>(items->objectAtIndex(i)), static_cast<int>(i));
    }
  }
  m_pressedItem = nullptr;
  m_state = kWaiting;
  return true;
}

void CCMenu::registerWithTouchDispatcher() {
  CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
      this, getTouchPriority(), true);
}

void CCMenu::setHandlerPriority(int priority) {
  CCDirector::sharedDirector()->getTouchDispatcher()->setPriority(priority, this);
  setTouchPriority(priority);
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch) {
  const CCPoint location = touch->getLocation();
  CCArray* children = getChildren();
  if (!children || !isShownAt(location)) return nullptr;
  for (unsigned int i = 0; i < children->count(); ++i) {
    auto* item = dynamic_cast<CCMenuItem*>(children->objectAtIndex(i));
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    const CCPoint local = item->convertToNodeSpace(location);
    CCRect r = item->rect();
    // The touch is already in the item's own space, where its content starts at (0, 0), so only
    // the size of rect() counts. A 100 x 40 item is hit at local (30, 10) wherever it stands, and
    // the conversion accounts for its scale and rotation.
    r.origin = CCPoint(0, 0);
    if (r.containsPoint(local)) return item;
  }
  return nullptr;
}

bool CCMenu::touchBegan(CCTouch* touch, CCEvent* /*event*/) {
  // A second touch during a press is not claimed here, so it cannot replace the pressed item.
  if (m_state != kWaiting || !isVisible() || !m_enabled) return false;
  CCMenuItem* item = itemForTouch(touch);
  if (!item) return false;
  m_pressedItem = item;
  m_state = kTrackingTouch;
  item->selected();
  item->reservedHook1();
  return true;
}

void CCMenu::touchMoved(CCTouch* touch, CCEvent* /*event*/) {
  if (m_state != kTrackingTouch) return;
  CCMenuItem* item = itemForTouch(touch);
  // Moving within one item runs no hooks. Off every item this is null: the press is dropped but
  // tracking goes on, so sliding back presses again.
  if (item == m_pressedItem) return;
  CCMenuItem* left = m_pressedItem;
  m_pressedItem = item;
  // Both are held while their hooks run; a hook that removes the new item
  // clears the press.
  if (item) item->retain();
  if (left) {
    left->retain();
    left->unselected();
    left->reservedHook2();
    left->release();
  }
  // Moving from A to B releases A first. If A's hooks remove B, removeChild clears m_pressedItem
  // and B is not pressed.
  if (item && m_pressedItem == item) {
    item->selected();
    item->reservedHook1();
  }
  if (item) item->release();
}

void CCMenu::endPress(bool activate) {
  CCMenuItem* item = m_pressedItem;
  // Cleared before the callbacks run: if activation makes the menu exit, onExit finds it waiting
  // and does not end the press twice.
  m_pressedItem = nullptr;
  m_state = kWaiting;
  // The finger was off every item, or the pressed item was removed; only the state needed
  // resetting.
  if (!item) return;
  item->retain();
  item->unselected();
  item->reservedHook2();
  if (activate) item->activate();
  item->release();
}

void CCMenu::touchEnded(CCTouch* /*touch*/, CCEvent* /*event*/) {
  // The end point is not tested again: the item activated is the one set by the last began or
  // moved touch.
  if (m_state == kTrackingTouch) endPress(true);
}

void CCMenu::touchCancelled(CCTouch* /*touch*/, CCEvent* /*event*/) {
  if (m_state == kTrackingTouch) endPress(false);
}

void CCMenu::onExit() {
  if (m_state == kTrackingTouch) endPress(false);
  CCLayer::onExit();
}

// The pressed item goes, but its touch is still the menu's: the state stays
// tracking until that touch ends, so no other touch starts a press meanwhile.
void CCMenu::removeChild(CCNode* child, bool cleanup) {
  if (child && child == m_pressedItem) m_pressedItem = nullptr;
  CCLayer::removeChild(child, cleanup);
}

void CCMenu::removeAllChildrenWithCleanup(bool cleanup) {
  // The state is left alone, so a tracked touch remains the menu's.
  m_pressedItem = nullptr;
  CCLayer::removeAllChildrenWithCleanup(cleanup);
}

void CCMenu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void CCMenu::alignItemsVerticallyWithPadding(float padding) {
  CCArray* children = getChildren();
  if (!children || children->count() == 0) return;
  // Starting at minus one padding leaves gaps only between items. Heights 40 and 20 with padding 5
  // give 65, so y starts at 32.5 and the centres land at 12.5 and -22.5. Positions are centres,
  // which assumes children anchored in the middle, as initItem sets them.
  float height = -padding;
  for (unsigned int i = 0; i < children->count(); ++i) {
    auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
    height += child->getContentSize().height * child->getScaleY() + padding;
  }
  float y = height * 0.5f;
  for (unsigned int i = 0; i < children->count(); ++i) {
    auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
    const float high = child->getContentSize().height * child->getScaleY();
    child->setPosition(CCPoint(0, y - high * 0.5f));
    y -= high + padding;
  }
}

void CCMenu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void CCMenu::alignItemsHorizontallyWithPadding(float padding) {
  CCArray* children = getChildren();
  if (!children || children->count() == 0) return;
  // The same sum as for a column, but running left to right: widths 40 and 20 with padding 5 start
  // at -32.5 and put the centres at -12.5 and 22.5.
  float width = -padding;
  for (unsigned int i = 0; i < children->count(); ++i) {
    auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
    width += child->getContentSize().width * child->getScaleX() + padding;
  }
  float x = width * -0.5f;
  for (unsigned int i = 0; i < children->count(); ++i) {
    auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
    const float wide = child->getContentSize().width * child->getScaleX();
    child->setPosition(CCPoint(x + wide * 0.5f, 0));
    x += wide + padding;
  }
}

void CCMenu::setColor(const ccColor3B& color) {
  m_color = color;
  CCArray* children = getChildren();
  if (!children) return;
  // Children that do not implement the protocol are skipped. One added later does not get the
  // stored colour until this is called again.
  for (unsigned int i = 0; i < children->count(); ++i) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
      rgba->setColor(color);
    }
  }
}

void CCMenu::setOpacity(unsigned char opacity) {
  m_opacity = opacity;
  CCArray* children = getChildren();
  if (!children) return;
  for (unsigned int i = 0; i < children->count(); ++i) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
      rgba->setOpacity(opacity);
    }
  }
}

}  // namespace gx
