/*
 * Keeps the common state of a touch widget and delivers its events to registered handlers. The
 * flag setters store their value and end in the virtual needsLayout, so a subclass can show the
 * change at once. Colour and opacity are stored here and handed one level down, to the direct
 * children. Handlers sit in a table keyed by a single event bit: the mask functions split a mask
 * into its bits, and adding, removing and sending all reach their list through
 * dispatchListForControlEvent, which creates the table and the list on first use.
 */
#include "engine/extensions/controls/CCControl.h"

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/CCTouchScriptHandlerEntry.h"

namespace gx::extension {

namespace {

// Calls fn on every direct child of node that has a colour.
template <typename Fn>
void forEachColoredChild(CCNode* node, Fn fn) {
  CCArray* children = node->getChildren();
  if (!children) {
    return;
  }
  for (unsigned int i = 0; i < children->count(); ++i) {
    // The cast leaves out children that don't implement the colour protocol, so mixed children are
    // fine.
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i))) {
      fn(rgba);
    }
  }
}

}  // namespace

CCControl::~CCControl() {
  if (m_dispatchTable) {
    m_dispatchTable->release();
  }
}

// The setters called here are virtual, so a subclass's overrides run before that subclass has
// finished its own init and must cope with members it has not filled yet.
bool CCControl::init() {
  if (!CCLayer::init()) {
    return false;
  }
  m_state = CCControlStateNormal;
  setEnabled(true);
  setSelected(false);
  setHighlighted(false);
  setDefaultTouchPriority(1);
  // A target added before init has already created the table; it is kept, along with its entries.
  if (!m_dispatchTable) {
    m_dispatchTable = new CCDictionary();
  }
  return true;
}

void CCControl::setColor(const ccColor3B& color) {
  m_color = color;
  forEachColoredChild(this, [&](CCRGBAProtocol* child) { child->setColor(color); });
}

void CCControl::setOpacity(unsigned char opacity) {
  m_opacity = opacity;
  forEachColoredChild(this, [&](CCRGBAProtocol* child) { child->setOpacity(opacity); });
}

void CCControl::setOpacityModifyRGB(bool value) {
  m_opacityModifyRGB = value;
  forEachColoredChild(this, [&](CCRGBAProtocol* child) { child->setOpacityModifyRGB(value); });
}

void CCControl::setEnabled(bool enabled) {
  m_enabled = enabled;
  // Replaces whatever state was set, Highlighted included, and does so before needsLayout, which
  // may read it.
  m_state = enabled ? CCControlStateNormal : CCControlStateDisabled;
  needsLayout();
}

void CCControl::setSelected(bool selected) {
  m_selected = selected;
  needsLayout();
}

void CCControl::setHighlighted(bool highlighted) {
  m_highlighted = highlighted;
  needsLayout();
}

// Mask 33 (TouchDown | TouchUpInside) passes the test at i = 0 and i = 5, so the lists of events 1
// and 32 run in that order. Each list is copied just before its walk: a handler removed during the
// walk is still called in this round, one added to the same event waits for the next send, but a
// change to a later event of the mask already counts.
void CCControl::sendActionsForControlEvents(int controlEvents) {
  for (int i = 0; i < kControlEventTotalNumber; ++i) {
    const int event = 1 << i;
    if (!(controlEvents & event)) {
      continue;
    }
    CCArray* list = dispatchListForControlEvent(event);
    // A handler may change the list; the walk holds its own references.
    CCArray* snapshot = CCArray::createWithCapacity(list->count());
    snapshot->addObjectsFromArray(list);
    for (unsigned int n = 0; n < snapshot->count(); ++n) {
      static_cast<CCInvocation*>(snapshot->objectAtIndex(n))->invoke(this);
    }
  }
}

void CCControl::addTargetWithActionForControlEvents(CCObject* target, CCControlHandler action,
                                                    int controlEvents) {
  for (int i = 0; i < kControlEventTotalNumber; ++i) {
    if (controlEvents & (1 << i)) {
      addTargetWithActionForControlEvent(target, action, 1 << i);
    }
  }
}

void CCControl::removeTargetWithActionForControlEvents(CCObject* target, CCControlHandler action,
                                                       int controlEvents) {
  for (int i = 0; i < kControlEventTotalNumber; ++i) {
    if (controlEvents & (1 << i)) {
      removeTargetWithActionForControlEvent(target, action, 1 << i);
    }
  }
}

void CCControl::addTargetWithActionForControlEvent(CCObject* target, CCControlHandler action,
                                                   int controlEvent) {
  dispatchListForControlEvent(controlEvent)
      ->addObject(CCInvocation::create(target, action, controlEvent));
}

void CCControl::removeTargetWithActionForControlEvent(CCObject* target, CCControlHandler action,
                                                      int controlEvent) {
  CCArray* list = dispatchListForControlEvent(controlEvent);
  if (!target && !action) {
    list->removeAllObjects();
    return;
  }
  // Walks from the end because a removal shifts only the later indexes: with three entries,
  // removing index 1 moves the old index 2, which has been visited.
  for (unsigned int i = list->count(); i-- > 0;) {
    auto* invocation = static_cast<CCInvocation*>(list->objectAtIndex(i));
    const bool targetMatches = !target || invocation->getTarget() == target;
    const bool actionMatches = !action || invocation->getAction() == action;
    if (targetMatches && actionMatches) {
      list->removeObjectAtIndex(i);
    }
  }
}

CCArray* CCControl::dispatchListForControlEvent(int controlEvent) {
  if (!m_dispatchTable) {
    m_dispatchTable = new CCDictionary();
  }
  auto* list = static_cast<CCArray*>(m_dispatchTable->objectForKey(controlEvent));
  if (!list) {
    list = CCArray::createWithCapacity(1);
    m_dispatchTable->setObject(list, controlEvent);
  }
  // This is the stored list itself, so what callers add or remove changes the table directly.
  return list;
}

CCPoint CCControl::getTouchLocation(CCTouch* touch) {
  return convertToNodeSpace(touch->getLocation());
}

bool CCControl::isTouchInside(CCTouch* touch) {
  CCNode* parent = getParent();
  if (!parent) {
    return false;
  }
  const CCPoint location = touch->getLocation();
  // The bounding box is in the parent's space, so the point is converted by the parent and not by
  // this control; isShownAt gets the unconverted location.
  return boundingBox().containsPoint(parent->convertToNodeSpace(location)) && isShownAt(location);
}

bool CCControl::hasVisibleParents() {
  // Starts at the parent: the control's own visible flag has no say in the result.
  for (CCNode* node = getParent(); node; node = node->getParent()) {
    if (!node->isOwnVisible()) {
      return false;
    }
  }
  return true;
}

void CCControl::registerWithTouchDispatcher() {
  CCTouchDispatcher* dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
  if (CCTouchScriptHandlerEntry* entry = getScriptTouchHandlerEntry()) {
    dispatcher->addTargetedDelegate(this, entry->getPriority(), entry->getSwallowsTouches());
  } else {
    dispatcher->addTargetedDelegate(this, getDefaultTouchPriority(), true);
  }
}

}  // namespace gx::extension
