// The text fields floating over the platform view, and the view's slide
// away from the keyboard.
#include <algorithm>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/ccFrameClock.h"
#include "engine/platform/linux/TextField.h"

namespace gx {

void EAGLView::addTextField(TextField* field) {
  if (std::find(m_textFields.begin(), m_textFields.end(), field) == m_textFields.end()) m_textFields.push_back(field);
}

void EAGLView::removeTextField(TextField* field) {
  m_textFields.erase(std::remove(m_textFields.begin(), m_textFields.end(), field), m_textFields.end());
}

TextField* EAGLView::editingTextField() const {
  for (TextField* field : m_textFields) {
    if (field->isEditing()) return field;
  }
  return nullptr;
}

void EAGLView::textFieldDidBeginEditing(TextField*) {
  // The flags are cleared here rather than through resignFirstResponder, which would also post
  // will-hide and did-hide while the field still needs the keyboard.
  if (m_firstResponder) {
    // The field takes the keyboard over from the view's own text input.
    m_firstResponder = false;
    m_useUITextField = true;
    if (m_textInputSwitch) m_textInputSwitch(false);
  }
  if (m_keyboardShown) {
    doAnimationWhenAnotherEditBeClicked();
  } else {
    postKeyboardNotifications(true);
  }
}

void EAGLView::textFieldDidEndEditing(TextField*) {
  // While the view's own text input is first responder the keyboard stays; when it is already
  // hidden, no second hide pair is posted.
  if (!m_firstResponder && m_keyboardShown) postKeyboardNotifications(false);
}

void EAGLView::doAnimationWhenAnotherEditBeClicked() {
  if (!m_willShowStored) return;
  // onKeyboardNotification writes these same members, so it gets copies rather than references to
  // them.
  const CCRect begin = m_willShowBegin;
  const CCRect end = m_willShowEnd;
  onKeyboardNotification(KeyboardNotification::WillShow, begin, end, m_willShowDuration);
}

namespace {

double frameClockSeconds() {
  cc_timeval now;
  ccGetTimeOfDay(&now, nullptr);
  return static_cast<double>(now.tv_sec) + now.tv_usec / 1e6;
}

// The viewport carries the shift: set it again.
void applyShift() {
  CCDirector* director = CCDirector::sharedDirector();
  if (director->getOpenGLView()) director->setProjection(director->getProjection());
}

}  // namespace

// Linear in time: from 0 to 200 pixels over 0.25 s, 0.1 s in gives 80. A duration of 0 answers the
// target at once.
float EAGLView::pictureShift() const {
  const double elapsed = frameClockSeconds() - m_slideStart;
  if (m_slideDuration <= 0 || elapsed >= m_slideDuration) return m_slideTo;
  if (elapsed <= 0) return m_slideFrom;
  return m_slideFrom + static_cast<float>((m_slideTo - m_slideFrom) * (elapsed / m_slideDuration));
}

void EAGLView::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
  float d = std::max(distance, 0.0f) * CCEGLView::sharedEGLView()->getScaleY();
  if (m_contentScaleFactor == 2.0f) d *= 0.5f;
  const float shift = d * m_contentScaleFactor;
  // Compared with the target, not the current shift, so repeating a request during a slide does
  // not restart it.
  if (shift == m_slideTo) return;
  // Must come before the three assignments below, since pictureShift reads them; a slide
  // interrupted halfway then continues from where the picture stands.
  m_slideFrom = pictureShift();
  m_slideTo = shift;
  m_slideStart = frameClockSeconds();
  m_slideDuration = duration > 0 ? duration : 0;
  m_sliding = true;
  applyShift();
}

void EAGLView::followSlide() {
  if (!m_sliding) return;
  // Worked out before the viewport is set, so the first call after the time is up still applies
  // the final shift once and later calls return early.
  m_sliding = frameClockSeconds() - m_slideStart < m_slideDuration;
  applyShift();
}

}  // namespace gx
