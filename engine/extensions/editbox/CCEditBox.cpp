/*
 * Backs a text box with a button and a platform text field, which the box owns through m_impl from
 * initWithSizeAndBackground until its destructor. Settings are forwarded to the field, and some
 * are also kept here. The overrides that move, resize, show or hide the box call the button's
 * version first, then recompute the field from the node tree in placeField or showField. Until the
 * field is made m_impl is null, so the methods test it before use.
 */
#include "engine/extensions/editbox/CCEditBox.h"

#include "engine/core/CCPointExtension.h"
#include "engine/extensions/controls/CCScale9Sprite.h"
#include "engine/extensions/editbox/CCEditBoxImpl.h"
#include "engine/platform/CCCommon.h"

namespace gx::extension {

CCEditBox::CCEditBox() { listenToPositionChanges(); }

CCEditBox::~CCEditBox() {
  if (!m_impl) return;
  // Closing first lets the keyboard's hide bring the view back while the
  // field still exists.
  m_impl->closeKeyboard();
  // The member is cleared before the delete, so a call back into the box while the field is being
  // destroyed finds null and does nothing.
  CCEditBoxImpl* impl = m_impl;
  m_impl = nullptr;
  delete impl;
}

CCEditBox* CCEditBox::create(const CCSize& size, CCScale9Sprite* normalBackground,
                             CCScale9Sprite* pressedBackground, CCScale9Sprite* disabledBackground) {
  if (!normalBackground) {
    CCLog("CCEditBox::create needs a normal background");
    return nullptr;
  }
  // The new box starts with one reference: release destroys it when the setup fails, autorelease
  // hands it to the pool when it succeeds.
  CCEditBox* box = new CCEditBox();
  if (!box->initWithSizeAndBackground(size, normalBackground)) {
    box->release();
    return nullptr;
  }
  if (pressedBackground) box->setBackgroundSpriteForState(pressedBackground, CCControlStateHighlighted);
  if (disabledBackground) box->setBackgroundSpriteForState(disabledBackground, CCControlStateDisabled);
  box->autorelease();
  return box;
}

bool CCEditBox::initWithSizeAndBackground(const CCSize& size, CCScale9Sprite* background) {
  if (!initWithBackgroundSprite(background)) return false;
  m_impl = CCEditBoxImpl::create(this);
  m_impl->initWithSize(size);
  // Off the stage the field neither draws nor edits.
  m_impl->setVisible(false);
  // A height of 100 gives 100 - 10 + 6 = 96. At 60 the result equals the input, and below that it
  // is larger: 40 gives 42.
  setPreferredSize(CCSize(size.width, size.height - size.height / 10 + 6));
  setPosition(CCPoint(0, 0));
  // The cast also selects the two-argument overload of touchDownAction. Despite the handler's
  // name, the event is the release of a touch inside the box.
  addTargetWithActionForControlEvent(this, static_cast<CCControlHandler>(&CCEditBox::touchDownAction),
                                     CCControlEventTouchUpInside);
  return true;
}

void CCEditBox::touchDownAction(CCObject*, int) {
  if (m_impl) m_impl->openKeyboard();
}

void CCEditBox::setText(const char* text) {
  if (text && m_impl) m_impl->setText(text);
}

const char* CCEditBox::getText() { return m_impl ? m_impl->getText() : nullptr; }

// With a null name nothing reaches the field, but the size is kept, so a later setFontName sends
// both together.
void CCEditBox::setFont(const char* fontName, int fontSize) {
  m_fontName = fontName ? fontName : "";
  m_fontSize = fontSize;
  if (fontName && m_impl) m_impl->setFont(fontName, fontSize);
}

void CCEditBox::setFontName(const char* fontName) {
  m_fontName = fontName ? fontName : "";
  // A size of -1 means none was set. After setFontName alone the name only waits here; a following
  // setFontSize(24) sends the name and 24 together.
  if (m_fontSize != -1 && m_impl) m_impl->setFont(m_fontName.c_str(), m_fontSize);
}

void CCEditBox::setFontSize(int fontSize) {
  m_fontSize = fontSize;
  if (!m_fontName.empty() && m_impl) m_impl->setFont(m_fontName.c_str(), m_fontSize);
}

void CCEditBox::setFontColor(const ccColor3B& color) {
  if (m_impl) m_impl->setFontColor(color);
}

void CCEditBox::setPlaceholderFontColor(const ccColor3B& color) {
  if (m_impl) m_impl->setPlaceholderFontColor(color);
}

void CCEditBox::setPlaceHolder(const char* text) {
  // Returning before the store keeps the earlier placeholder for getPlaceHolder.
  if (!text) return;
  m_placeHolder = text;
  if (m_impl) m_impl->setPlaceHolder(text);
}

void CCEditBox::setInputMode(int mode) {
  m_inputMode = mode;
  if (m_impl) m_impl->setInputMode(mode);
}

void CCEditBox::setInputFlag(int flag) {
  m_inputFlag = flag;
  if (m_impl) m_impl->setInputFlag(flag);
}

void CCEditBox::setReturnType(int type) {
  if (m_impl) m_impl->setReturnType(type);
}

void CCEditBox::setMaxLength(int length) {
  m_maxLength = length;
  if (m_impl) m_impl->setMaxLength(length);
}

void CCEditBox::placeField() {
  if (!m_impl) return;
  // The corners of the box in the world: under an ancestor's scale or
  // rotation too, not only its offset.
  const CCSize& size = getContentSize();
  const CCPoint bottomLeft = convertToWorldSpace(CCPoint(0, 0));
  const CCPoint topLeft = convertToWorldSpace(CCPoint(0, size.height));
  const CCPoint bottomRight = convertToWorldSpace(CCPoint(size.width, 0));
  // Scale is measured as a distance between corners, which rotation leaves unchanged: a box 200
  // wide whose bottom corners lie 300 apart in the world gives 1.5. An empty side would divide by
  // zero, so it counts as scale 1.
  const float scaleX = size.width > 0 ? ccpDistance(bottomLeft, bottomRight) / size.width : 1.0f;
  const float scaleY = size.height > 0 ? ccpDistance(bottomLeft, topLeft) / size.height : 1.0f;
  m_impl->setScale(scaleX, scaleY);
  m_impl->setPosition(topLeft);
}

void CCEditBox::showField() {
  if (!m_impl) return;
  bool shown = isRunning();
  // The walk starts at the box itself and stops at the first hidden node, so one hidden ancestor
  // is enough to hide the field.
  for (CCNode* node = this; shown && node; node = node->getParent()) shown = node->isVisible();
  m_impl->setVisible(shown);
}

void CCEditBox::setPosition(const CCPoint& position) {
  CCControlButton::setPosition(position);
  placeField();
}

void CCEditBox::onPositionChanged(const CCPoint& position) {
  CCControlButton::onPositionChanged(position);
  placeField();
}

void CCEditBox::setAnchorPoint(const CCPoint& anchorPoint) {
  CCControlButton::setAnchorPoint(anchorPoint);
  // Changing the anchor point shifts the box's corners while its position stays the same, so the
  // field has to be placed again.
  placeField();
}

void CCEditBox::setContentSize(const CCSize& size) {
  // The button takes the size first because placeField reads it back through getContentSize.
  CCControlButton::setContentSize(size);
  if (!m_impl) return;
  m_impl->setContentSize(size);
  placeField();
}

void CCEditBox::setVisible(bool visible) {
  CCControlButton::setVisible(visible);
  showField();
}

void CCEditBox::onVisibleChanged(bool visible) {
  CCControlButton::onVisibleChanged(visible);
  showField();
}

void CCEditBox::onEnter() {
  CCControlButton::onEnter();
  // A box added under a parent that sits elsewhere finds its place now.
  placeField();
  showField();
}

void CCEditBox::onExit() {
  CCControlButton::onExit();
  if (!m_impl) return;
  // Closing hides the field but leaves it enabled; showField then disables it too, as the box is
  // no longer running.
  m_impl->closeKeyboard();
  showField();
}

void CCEditBox::visit() {
  // An ancestor can move or scale without calling any of the box's own setters, so the place is
  // worked out again on each draw.
  placeField();
  CCControlButton::visit();
}

void CCEditBox::visitContents() {
  CCControlButton::visitContents();
  if (m_impl) m_impl->visit();
}

void CCEditBox::keyboardWillShow(CCIMEKeyboardInfo& info) {
  const CCPoint origin = convertToWorldSpace(CCPoint(0, 0));
  const CCSize& size = getContentSize();
  const CCRect box(origin.x, origin.y, size.width, size.height);
  if (!box.intersectsRect(info.end)) return;
  // The distance lifts the box's bottom edge to the keyboard's top: a keyboard reaching up to 300
  // over a box starting at 100 gives 200.
  m_adjustHeight = info.end.getMaxY() - box.getMinY();
  if (m_impl) m_impl->doAnimationWhenKeyboardMove(info.duration, m_adjustHeight);
}

void CCEditBox::keyboardDidShow(CCIMEKeyboardInfo&) {}

void CCEditBox::keyboardWillHide(CCIMEKeyboardInfo& info) {
  // The negative distance marks a slide back, which the Linux field passes on even after it has
  // stopped editing.
  if (m_impl) m_impl->doAnimationWhenKeyboardMove(info.duration, -m_adjustHeight);
}

void CCEditBox::keyboardDidHide(CCIMEKeyboardInfo&) {}

}  // namespace gx::extension
