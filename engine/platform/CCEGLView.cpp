/*
 * Connects the engine's view to the platform view, which is looked up on each call and may be
 * absent; most calls then do nothing. Viewports and scissor boxes are moved by the platform view's
 * slide on their way out, and the slide is taken off again when the scissor box is read back.
 */
#include "engine/platform/CCEGLView.h"

#include "engine/platform/CCDirectorCaller.h"
#include "engine/platform/EAGLView.h"

namespace gx {

namespace {
CCEGLView* s_sharedEGLView = nullptr;
}

CCEGLView* CCEGLView::sharedEGLView() {
  if (!s_sharedEGLView) s_sharedEGLView = new CCEGLView();
  return s_sharedEGLView;
}

void CCEGLView::purgeSharedEGLView() {
  delete s_sharedEGLView;
  s_sharedEGLView = nullptr;
}

CCEGLView::CCEGLView() {
  // The frame size is taken once, here; without a platform view it is not set.
  if (EAGLView* view = EAGLView::sharedEGLView()) {
    setFrameSize(static_cast<float>(view->getWidth()), static_cast<float>(view->getHeight()));
  }
}

void CCEGLView::end() {
  // The display link goes first, so the director caller's passes stop before the view is removed.
  CCDirectorCaller::destroy();
  if (EAGLView* view = EAGLView::sharedEGLView()) view->removeFromSuperview();
}

bool CCEGLView::isReady() { return EAGLView::sharedEGLView() != nullptr; }

void CCEGLView::swapBuffers() {
  if (EAGLView* view = EAGLView::sharedEGLView()) view->swapBuffers();
}

void CCEGLView::setKeyboardVisible(bool visible) {
  EAGLView* view = EAGLView::sharedEGLView();
  if (!view) return;
  if (visible) {
    view->becomeFirstResponder();
  } else {
    view->resignFirstResponder();
  }
}

namespace {

// The platform view's slide in pixels.
float pictureShift() {
  EAGLView* view = EAGLView::sharedEGLView();
  return view ? view->pictureShift() : 0.0f;
}

}  // namespace

void CCEGLView::setViewPortInPoints(float x, float y, float w, float h) {
  // The slide is in pixels and y in points: 100 pixels at a scale of 2 raise y by 50.
  CCEGLViewProtocol::setViewPortInPoints(x, y + pictureShift() / m_scaleY, w, h);
}

void CCEGLView::setScissorInPoints(float x, float y, float w, float h) {
  CCEGLViewProtocol::setScissorInPoints(x, y + pictureShift() / m_scaleY, w, h);
}

CCRect CCEGLView::getScissorBox() {
  CCRect box = CCEGLViewProtocol::getScissorBox();
  // Undoes the shift of setScissorInPoints, so a box that is read and set again does not drift.
  box.origin.y -= pictureShift() / m_scaleY;
  return box;
}

bool CCEGLView::setContentScaleFactor(float factor) {
  m_scaleX = factor;
  m_scaleY = factor;
  if (EAGLView* view = EAGLView::sharedEGLView()) view->layoutSubviews();
  return true;
}

}  // namespace gx
