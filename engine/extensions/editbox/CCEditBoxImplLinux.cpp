/*
 * Drives a TextField for an edit box, turning design units into view points: multiply by the GL
 * view's scale, divide by the content scale. The content size, box scale and design font size are
 * kept as members, and fitFrame and applyFont derive the field's frame and font from them whenever
 * one changes and again on each visit. The field exists only after initWithSize; the other setters
 * leave it alone until then.
 */
#include "engine/extensions/editbox/CCEditBoxImplLinux.h"

#include <cstdint>

#include "engine/core/ccUtils.h"
#include "engine/extensions/editbox/CCEditBox.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/TextField.h"

namespace gx::extension {

namespace {

// The device's keyboard types for the input modes 1 to 5.
int keyboardTypeForMode(int mode) {
  // Modes 0 and 6, and values outside the list, fall through to keyboard type 0.
  switch (mode) {
    case 1: return 7;  // email address
    case 2: return 2;  // numbers and punctuation
    case 3: return 5;  // phone pad
    case 4: return 3;  // URL
    case 5: return 8;  // decimal pad
    default: return 0;
  }
}

int returnKeyForType(int type) {
  switch (type) {
    case 1: return 9;  // done
    case 2: return 7;  // send
    case 3: return 6;  // search
    case 4: return 1;  // go
    default: return 0;
  }
}

float contentScale() {
  EAGLView* view = EAGLView::sharedEGLView();
  // Without a view the factor is 1, so the divisions by it leave values unchanged.
  return view ? view->getContentScaleFactor() : 1.0f;
}

}  // namespace

// The caller owns the result; CCEditBox deletes it in its destructor.
CCEditBoxImpl* CCEditBoxImpl::create(CCEditBox* editBox) { return new CCEditBoxImplLinux(editBox); }

CCEditBoxImplLinux::CCEditBoxImplLinux(CCEditBox* editBox) : CCEditBoxImpl(editBox) {}

// Defined here because the header only forward-declares TextField, and unique_ptr needs the
// complete type to destroy it.
CCEditBoxImplLinux::~CCEditBoxImplLinux() = default;

bool CCEditBoxImplLinux::initWithSize(const CCSize& size) {
  CCEGLView* glView = CCEGLView::sharedEGLView();
  const float width = size.width * glView->getScaleX() / contentScale();
  const float height = size.height * glView->getScaleY() / contentScale();
  // The frame's extra height lasts until fitFrame runs with a content size above zero, which
  // replaces both sides.
  m_field = std::make_unique<TextField>(CCRect(0, 0, width, height * 1.3f));
  m_field->setTextColor(ccc3(255, 255, 255));
  m_fontName.clear();
  const float scaleX = glView->getScaleX();
  // Two thirds of the whole height; a height no int holds saturates.
  const int64_t fontSize = 2 * static_cast<int64_t>(ccSaturatedInt(height)) / 3;
  // This undoes the conversion in applyFont. A height of 40 points gives 80 / 3 = 26; at view
  // scale 2 and content scale 1 that is stored as 13, and applyFont turns it back into 26.
  m_fontDesign = scaleX > 0 ? static_cast<float>(fontSize) * contentScale() / scaleX : 0;
  applyFont();
  return true;
}

void CCEditBoxImplLinux::setFont(const char* fontName, int fontSize) {
  if (!m_field) return;
  m_fontName = fontName ? fontName : "";
  m_fontDesign = static_cast<float>(fontSize);
  applyFont();
}

void CCEditBoxImplLinux::applyFont() {
  // The field is used without a null test, so callers check it first. The window's horizontal
  // scale and the box's vertical scale both enter the size.
  const float points = m_fontDesign * CCEGLView::sharedEGLView()->getScaleX() / contentScale() * m_scaleY;
  // Since visit comes here on each draw, the font is set only when its size or name differs.
  if (points != m_field->fontSize() || m_fontName != m_field->fontName()) m_field->setFont(m_fontName, points);
}

void CCEditBoxImplLinux::setFontColor(const ccColor3B& color) {
  if (m_field) m_field->setTextColor(color);
}

void CCEditBoxImplLinux::setPlaceholderFontColor(const ccColor3B&) {}

void CCEditBoxImplLinux::setInputMode(int mode) {
  if (m_field) m_field->setKeyboardType(keyboardTypeForMode(mode));
}

void CCEditBoxImplLinux::setInputFlag(int flag) {
  // Flags are applied, never cleared: a password box stays secure whatever
  // flag comes after.
  if (!m_field) return;
  if (flag == 0) m_field->setSecureTextEntry(true);
  // Flags 2, 3 and 4 become capitalisation 1, 2 and 3. Flag 1 matches neither test and changes
  // nothing.
  if (flag >= 2 && flag <= 4) m_field->setAutocapitalization(flag - 1);
}

void CCEditBoxImplLinux::setMaxLength(int length) {
  // Kept even without a field, so getMaxLength reports it; before any call it is -1.
  m_maxLength = length;
  if (m_field) m_field->setMaxLength(length);
}

void CCEditBoxImplLinux::setReturnType(int type) {
  if (m_field) m_field->setReturnKeyType(returnKeyForType(type));
}

bool CCEditBoxImplLinux::isEditing() { return m_field && m_field->isEditing(); }

void CCEditBoxImplLinux::setText(const char* text) {
  if (m_field) m_field->setText(text ? text : "");
}

const char* CCEditBoxImplLinux::getText() { return m_field ? m_field->text().c_str() : nullptr; }

void CCEditBoxImplLinux::setPlaceHolder(const char* text) {
  if (m_field) m_field->setPlaceholder(text ? text : "");
}

void CCEditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance) {
  // An upward slide counts only for the box being edited, while a negative distance passes
  // regardless, because the field may already have resigned when the view must come back.
  if (!isEditing() && distance >= 0) return;
  if (EAGLView* view = EAGLView::sharedEGLView()) view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

void CCEditBoxImplLinux::openKeyboard() {
  if (m_field) m_field->becomeFirstResponder();
}

void CCEditBoxImplLinux::closeKeyboard() {
  if (!m_field) return;
  m_field->resignFirstResponder();
  m_field->setHidden(true);
}

void CCEditBoxImplLinux::setPosition(const CCPoint& position) {
  if (!m_field) return;
  CCEGLView* glView = CCEGLView::sharedEGLView();
  EAGLView* view = EAGLView::sharedEGLView();
  const CCRect& viewport = glView->getViewPortRect();
  const float x = position.x * glView->getScaleX() + viewport.origin.x;
  const float height = view ? static_cast<float>(view->getHeight()) : glView->getFrameSize().height;
  // Design y grows upwards and view y downwards, so y is taken from the view's height. With height
  // 600, scale 1 and no viewport offset, y 500 becomes 100 pixels from the top, or 50 points at
  // content scale 2.
  const float y = height - (position.y * glView->getScaleY() + viewport.origin.y);
  CCRect frame = m_field->frame();
  frame.origin = CCPoint(x / contentScale(), y / contentScale());
  m_field->setFrame(frame);
}

void CCEditBoxImplLinux::setContentSize(const CCSize& size) {
  m_contentSize = size;
  fitFrame();
}

void CCEditBoxImplLinux::setScale(float scaleX, float scaleY) {
  // CCEditBox sends the scale on each visit, so an unchanged one ends here.
  if (!m_field || (scaleX == m_scaleX && scaleY == m_scaleY)) return;
  m_scaleX = scaleX;
  m_scaleY = scaleY;
  fitFrame();
  applyFont();
}

void CCEditBoxImplLinux::fitFrame() {
  // Until a real content size arrives, the frame made by initWithSize stays.
  if (!m_field || m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
  CCEGLView* glView = CCEGLView::sharedEGLView();
  CCRect frame = m_field->frame();
  // A width of 200 at view scale 1.5, box scale 2 and content scale 2 gives 300 points.
  frame.size = CCSize(m_contentSize.width * glView->getScaleX() * m_scaleX / contentScale(),
                      m_contentSize.height * glView->getScaleY() * m_scaleY / contentScale());
  m_field->setFrame(frame);
}

void CCEditBoxImplLinux::visit() {
  CCEditBox* box = getCCEditBox();
  if (!m_field || !box) return;
  // The view's pixels a unit of the box: the design's scale on the window
  // times the box's own in the world.
  CCEGLView* glView = CCEGLView::sharedEGLView();
  const float pixelsX = glView->getScaleX() * m_scaleX;
  const float pixelsY = glView->getScaleY() * m_scaleY;
  // Written as a negation so that NaN is turned away along with zero and negative scales, before
  // the divisions below.
  if (!(pixelsX > 0 && pixelsY > 0)) return;
  // The window or the content scale may have changed since the last frame.
  fitFrame();
  applyFont();
  // The field's inset is in design points, so it widens with the window's
  // scale as the box and its font do.
  const float marginX = TextField::kTextMargin / m_scaleX;
  const float marginY = TextField::kTextMargin / m_scaleY;
  const CCSize& size = box->getContentSize();
  const CCRect area(marginX, marginY, size.width - 2 * marginX, size.height - 2 * marginY);
  // The second argument is the size of one pixel in box units: at 4 pixels a unit it is 0.25.
  m_field->draw(area, CCPoint(1 / pixelsX, 1 / pixelsY), contentScale(), box->getOpacity());
}

void CCEditBoxImplLinux::setVisible(bool visible) {
  if (!m_field) return;
  m_field->setHidden(!visible);
  m_field->setEnabled(visible);
}

}  // namespace gx::extension
