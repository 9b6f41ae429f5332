/*
 * Wraps one text node as a pressable item. setLabel admits the node and makes it a child, and the
 * text, colour and opacity calls are passed on to it. Press and release each run a scale action
 * under one shared tag, which is how the next press, release or activation finds a zoom still
 * running. m_originalScale is the scale they all return to.
 */
#include "engine/nodes/CCMenuItemLabel.h"

#include "engine/actions/CCScaleTo.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

constexpr float kZoomSeconds = 0.1f;
constexpr float kZoomFactor = 1.2f;

}  // namespace

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label, CCObject* listener,
                                         SEL_MenuHandler selector) {
  auto* item = new CCMenuItemLabel();
  if (!item->initWithLabelNode(label, listener, selector)) {
    item->release();
    return nullptr;
  }
  item->autorelease();
  return item;
}

bool CCMenuItemLabel::initWithLabelNode(CCNode* label, CCObject* listener,
                                        SEL_MenuHandler selector) {
  initItem(listener, selector);
  m_originalScale = -1;
  m_colorBackup = ccc3(255, 255, 255);
  m_disabledColor = ccc3(126, 126, 126);
  if (!label) {
    CCLog("CCMenuItemLabel: no label given");
    return false;
  }
  return setLabel(label);
}

CCRGBAProtocol* CCMenuItemLabel::labelColor() const {
  return dynamic_cast<CCRGBAProtocol*>(m_label);
}

bool CCMenuItemLabel::setLabel(CCNode* label) {
  // Tested first, because the current label already has this item as its parent and would be
  // refused below.
  if (label == m_label) return true;
  if (label) {
    if (label->getParent()) {
      CCLog("CCMenuItemLabel: the label already has a parent");
      return false;
    }
    if (!dynamic_cast<CCLabelProtocol*>(label) || !dynamic_cast<CCRGBAProtocol*>(label)) {
      CCLog("CCMenuItemLabel: the label has no text or no colour");
      return false;
    }
    // Nothing changes until every check has passed, so a refusal leaves the old label and the size
    // intact.
    addChild(label);
    label->setAnchorPoint(CCPoint(0, 0));
    setContentSize(label->getContentSize());
  }
  if (m_label) removeChild(m_label, true);
  m_label = label;
  return true;
}

void CCMenuItemLabel::setString(const char* text) {
  if (!m_label) return;
  dynamic_cast<CCLabelProtocol*>(m_label)->setString(text);
  setContentSize(m_label->getContentSize());
}

void CCMenuItemLabel::setColor(const ccColor3B& color) {
  if (CCRGBAProtocol* rgba = labelColor()) rgba->setColor(color);
}

ccColor3B CCMenuItemLabel::getColor() {
  CCRGBAProtocol* rgba = labelColor();
  return rgba ? rgba->getColor() : ccc3(255, 255, 255);
}

unsigned char CCMenuItemLabel::getOpacity() {
  CCRGBAProtocol* rgba = labelColor();
  return rgba ? rgba->getOpacity() : 255;
}

void CCMenuItemLabel::setOpacity(unsigned char opacity) {
  if (CCRGBAProtocol* rgba = labelColor()) rgba->setOpacity(opacity);
}

void CCMenuItemLabel::activate() {
  if (!m_enabled) return;
  // Looked up before stopAllActions removes the action being looked for.
  const bool zooming = getActionByTag(kCCZoomActionTag) != nullptr;
  stopAllActions();
  if (zooming) setScale(m_originalScale);
  CCMenuItem::activate();
}

void CCMenuItemLabel::selected() {
  if (!m_enabled) return;
  CCMenuItem::selected();
  if (CCAction* zoom = getActionByTag(kCCZoomActionTag)) {
    stopAction(zoom);
  } else {
    // Taken only when no zoom runs, since a scale read in mid-zoom would make repeated presses
    // grow the item: from scale 2 the target stays 2.4, where a second press at 2.2 would
    // otherwise aim at 2.64.
    m_originalScale = getScale();
  }
  CCAction* zoomIn = CCScaleTo::create(kZoomSeconds, m_originalScale * kZoomFactor);
  zoomIn->setTag(kCCZoomActionTag);
  runAction(zoomIn);
}

void CCMenuItemLabel::unselected() {
  if (!m_enabled) return;
  CCMenuItem::unselected();
  // Covers a release without an earlier press, when no scale has been recorded yet.
  if (m_originalScale == -1) m_originalScale = getScale();
  stopActionByTag(kCCZoomActionTag);
  CCAction* zoomOut = CCScaleTo::create(kZoomSeconds, m_originalScale);
  zoomOut->setTag(kCCZoomActionTag);
  runAction(zoomOut);
}

void CCMenuItemLabel::setEnabled(bool enabled) {
  // A second disabling must stop here, or the disabled colour would be saved as the one to
  // restore.
  if (enabled == m_enabled) return;
  if (CCRGBAProtocol* rgba = labelColor()) {
    if (enabled) {
      rgba->setColor(m_colorBackup);
    } else {
      m_colorBackup = rgba->getColor();
      rgba->setColor(m_disabledColor);
    }
  }
  CCMenuItem::setEnabled(enabled);
}

}  // namespace gx
