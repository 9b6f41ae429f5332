// The platform view's text input and keyboard.
#include "engine/core/CCIMEDelegate.h"
#include "engine/core/CCIMEDispatcher.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"

namespace gx {

namespace {

// The size of the platform's small system font, which the caret keeps clear
// of the keyboard.
constexpr float kSmallSystemFontSize = 12.0f;

}  // namespace

bool EAGLView::canBecomeFirstResponder() {
  m_markedText.clear();
  m_hasMarkedText = false;
  return !m_useUITextField;
}

bool EAGLView::becomeFirstResponder() {
  // Set even when the view already is first responder; canBecomeFirstResponder answers from this
  // flag.
  m_useUITextField = false;
  if (m_firstResponder) return true;
  // Set before the switch and the notifications, so code they call sees the view as first
  // responder, and a nested call returns above without posting again.
  m_firstResponder = true;
  if (m_textInputSwitch) m_textInputSwitch(true);
  postKeyboardNotifications(true);
  return true;
}

bool EAGLView::resignFirstResponder() {
  m_useUITextField = true;
  // Without this check a second call would post another hide pair, even for a keyboard that a text
  // field has since taken over.
  if (!m_firstResponder) return true;
  m_firstResponder = false;
  if (m_textInputSwitch) m_textInputSwitch(false);
  postKeyboardNotifications(false);
  return true;
}

void EAGLView::insertText(const std::string& text) {
  // The marked text is discarded, not committed: the text passed in takes its place.
  m_markedText.clear();
  m_hasMarkedText = false;
  dispatchInsertText(text);
}

void EAGLView::deleteBackward() {
  m_markedText.clear();
  m_hasMarkedText = false;
  CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void EAGLView::setMarkedText(const std::string& text) {
  m_markedText = text;
  m_hasMarkedText = true;
}

void EAGLView::unmarkText() {
  if (!m_hasMarkedText) return;
  // Copied first because the member is emptied before the dispatch, so handlers already find no
  // marked text.
  const std::string text = m_markedText;
  m_markedText.clear();
  m_hasMarkedText = false;
  dispatchInsertText(text);
}

void EAGLView::dispatchInsertText(const std::string& text) {
  // The length counts bytes, not characters: "é" in UTF-8 is passed as 2.
  CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
}

void EAGLView::setKeyboardFrame(const CCRect& frame, float duration) {
  m_keyboardFrame = frame;
  m_keyboardDuration = duration;
  m_keyboardFrameSet = true;
}

CCRect EAGLView::keyboardFrame() const {
  if (m_keyboardFrameSet) return m_keyboardFrame;
  const CCSize bounds = getBounds();
  // With bounds 320 points high the default keyboard starts at y 192 and is 128 high, ending at
  // the view's bottom edge.
  return CCRect(0, bounds.height * 0.6f, bounds.width, bounds.height * 0.4f);
}

// Both notifications of a pair go out back to back within this call; the duration is only passed
// along, not waited for.
void EAGLView::postKeyboardNotifications(bool show) {
  const CCRect shown = keyboardFrame();
  CCRect hidden = shown;
  hidden.origin.y = getBounds().height;  // just below the view
  if (show) {
    onKeyboardNotification(KeyboardNotification::WillShow, hidden, shown, m_keyboardDuration);
    onKeyboardNotification(KeyboardNotification::DidShow, hidden, shown, m_keyboardDuration);
  } else {
    onKeyboardNotification(KeyboardNotification::WillHide, shown, hidden, m_keyboardDuration);
    onKeyboardNotification(KeyboardNotification::DidHide, shown, hidden, m_keyboardDuration);
  }
}

void EAGLView::onKeyboardNotification(KeyboardNotification kind, const CCRect& begin, const CCRect& end,
                                      float duration) {
  const float viewHeight = getBounds().height;
  CCRect rects[2] = {begin, end};
  CCEGLView* glView = CCEGLView::sharedEGLView();
  for (CCRect& rect : rects) {
    // View points with the origin top left -> pixels with the origin bottom left.
    rect.origin.y = viewHeight - rect.origin.y - rect.size.height;
    // The flip above is done while the rectangle and the view height are both in points; scaling
    // to pixels has to follow it.
    rect.origin.x *= m_contentScaleFactor;
    rect.origin.y *= m_contentScaleFactor;
    rect.size.width *= m_contentScaleFactor;
    rect.size.height *= m_contentScaleFactor;
  }
  // Pixels -> design units: from the viewport's origin, wherever the
  // policy put it (inside the frame or beyond it), then by the scales.
  const CCPoint viewportOrigin = glView->getViewPortRect().origin;
  // The viewport origin is in pixels, so it is subtracted before the division, and only from
  // positions, not sizes. For example, a bottom edge at pixel 0 with the viewport origin at -32
  // and a scale of 2 becomes 16 design units.
  for (CCRect& rect : rects) {
    rect.origin.x -= viewportOrigin.x;
    rect.origin.y -= viewportOrigin.y;
    rect.origin.x /= glView->getScaleX();
    rect.size.width /= glView->getScaleX();
    rect.origin.y /= glView->getScaleY();
    rect.size.height /= glView->getScaleY();
  }

  CCIMEKeyboardInfo info;
  info.begin = rects[0];
  info.end = rects[1];
  info.duration = duration;
  CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
  switch (kind) {
    case KeyboardNotification::WillShow:
      // Stored as received, in view points, and before the dispatch: posting it again converts it
      // afresh with the scales and viewport then in force.
      m_willShowStored = true;
      m_willShowBegin = begin;
      m_willShowEnd = end;
      m_willShowDuration = duration;
      dispatcher->dispatchKeyboardWillShow(info);
      break;
    case KeyboardNotification::DidShow:
      dispatcher->dispatchKeyboardDidShow(info);
      m_caretRect = rects[1];
      m_caretRect.origin.y = viewHeight - (rects[1].origin.y + rects[1].size.height + kSmallSystemFontSize);
      m_caretRect.size.height = 0;
      // Set after the dispatch, so did-show handlers still read isKeyboardShown as false; from
      // here on touch-downs close the keyboard instead of reaching the game.
      m_keyboardShown = true;
      break;
    case KeyboardNotification::WillHide:
      dispatcher->dispatchKeyboardWillHide(info);
      break;
    case KeyboardNotification::DidHide:
      // Emptied before the dispatch while the shown flag falls after it, so did-hide handlers see
      // an empty caret rectangle but isKeyboardShown still true.
      m_caretRect = CCRect();
      dispatcher->dispatchKeyboardDidHide(info);
      m_keyboardShown = false;
      break;
  }
}

}  // namespace gx
