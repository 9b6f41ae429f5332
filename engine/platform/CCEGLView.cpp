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
  if (EAGLView* view = EAGLView::sharedEGLView()) {
    setFrameSize(static_cast<float>(view->getWidth()), static_cast<float>(view->getHeight()));
  }
}

void CCEGLView::end() {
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

bool CCEGLView::setContentScaleFactor(float factor) {
  m_scaleX = factor;
  m_scaleY = factor;
  if (EAGLView* view = EAGLView::sharedEGLView()) view->layoutSubviews();
  return true;
}

}  // namespace gx
