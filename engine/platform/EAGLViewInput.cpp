// The platform view's touches.
#include "engine/core/CCIMEDelegate.h"
#include "engine/core/CCIMEDispatcher.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/linux/ScreenCover.h"
#include "engine/platform/linux/TextField.h"

namespace gx {

namespace {

// The touches a window over the view does not take.
std::vector<PlatformTouch> uncovered(ScreenCover::TouchPhase phase, const std::vector<PlatformTouch>& touches) {
  std::vector<PlatformTouch> left;
  for (const PlatformTouch& touch : touches) {
    if (!ScreenCover::takeTouch(phase, touch.id)) left.push_back(touch);
  }
  return left;
}

}  // namespace

void EAGLView::touchesBegan(const std::vector<PlatformTouch>& touches) {
  const std::vector<PlatformTouch> left = uncovered(ScreenCover::TouchPhase::Began, touches);
  if (left.empty()) return;
  if (m_keyboardShown) {
    handleTouchesAfterKeyboardShow();
    return;
  }
  passTouches(TouchPhase::Began, left);
}

void EAGLView::touchesMoved(const std::vector<PlatformTouch>& touches) {
  const std::vector<PlatformTouch> left = uncovered(ScreenCover::TouchPhase::Moved, touches);
  if (m_keyboardShown || left.empty()) return;
  passTouches(TouchPhase::Moved, left);
}

void EAGLView::touchesEnded(const std::vector<PlatformTouch>& touches) {
  const std::vector<PlatformTouch> left = uncovered(ScreenCover::TouchPhase::Ended, touches);
  if (!left.empty()) passTouches(TouchPhase::Ended, left);
}

void EAGLView::touchesCancelled(const std::vector<PlatformTouch>& touches) {
  const std::vector<PlatformTouch> left = uncovered(ScreenCover::TouchPhase::Cancelled, touches);
  if (!left.empty()) passTouches(TouchPhase::Cancelled, left);
}

void EAGLView::passTouches(TouchPhase phase, const std::vector<PlatformTouch>& touches) {
  const bool finishing = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  intptr_t ids[kMaxTouchesPerCall];
  float xs[kMaxTouchesPerCall];
  float ys[kMaxTouchesPerCall];
  int count = 0;
  const float shift = pictureShift();
  for (const PlatformTouch& touch : touches) {
    const bool passed = m_passedTouches.count(touch.id) != 0;
    // While the keyboard is shown only the ends of touches already passed on
    // go through, so their handlers see them finish.
    if (m_keyboardShown && !(finishing && passed)) continue;
    if (phase == TouchPhase::Began) m_passedTouches.insert(touch.id);
    if (finishing) m_passedTouches.erase(touch.id);
    ids[count] = touch.id;
    xs[count] = touch.x * m_contentScaleFactor;
    // The picture is slid up by the shift: a touch lands that much lower on it.
    ys[count] = touch.y * m_contentScaleFactor + shift;
    if (++count == kMaxTouchesPerCall) {
      dispatchTouches(phase, count, ids, xs, ys);
      count = 0;
    }
  }
  if (count > 0) dispatchTouches(phase, count, ids, xs, ys);
}

void EAGLView::dispatchTouches(TouchPhase phase, int count, intptr_t ids[], float xs[], float ys[]) {
  CCEGLView* view = CCEGLView::sharedEGLView();
  switch (phase) {
    case TouchPhase::Began:
      view->onTouchesBegan(count, ids, xs, ys);
      break;
    case TouchPhase::Moved:
      view->onTouchesMoved(count, ids, xs, ys);
      break;
    case TouchPhase::Ended:
      view->onTouchesEnded(count, ids, xs, ys);
      break;
    case TouchPhase::Cancelled:
      view->onTouchesCancelled(count, ids, xs, ys);
      break;
  }
}

void EAGLView::handleTouchesAfterKeyboardShow() {
  for (TextField* field : m_textFields) {
    if (field->isEditing()) {
      field->resignFirstResponder();
      return;
    }
  }
  if (m_firstResponder) {
    // The keyboard is the view's own text input, which the text field
    // attached to it holds: the field detaches (a text field hides the
    // keyboard as it does). Whatever is left attached to nothing goes too.
    CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
    CCIMEDelegate* attached = dispatcher ? dispatcher->getAttachedDelegate() : nullptr;
    if (attached && !attached->detachWithIME()) return;  // it keeps the keyboard
    if (m_firstResponder) resignFirstResponder();
    return;
  }
  if (m_textFieldResigner) m_textFieldResigner();
}

}  // namespace gx
