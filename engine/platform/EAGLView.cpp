#include "engine/platform/EAGLView.h"

#include <utility>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/platform/CCES2Renderer.h"
#include "engine/platform/linux/GLSurface.h"
#include "engine/platform/linux/RunLoop.h"
#include "engine/platform/linux/ScreenCover.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

namespace {
EAGLView* s_sharedView = nullptr;
}

EAGLView* EAGLView::create(std::unique_ptr<GLSurface> surface, GLenum pixelFormat, GLenum depthFormat,
                           bool multiSampling, unsigned numberOfSamples) {
  if (!surface) return nullptr;
  std::unique_ptr<EAGLView> view(new EAGLView());
  view->m_pixelFormat = pixelFormat;
  view->m_depthFormat = depthFormat;
  view->m_multiSampling = multiSampling;
  view->m_requestedSamples = numberOfSamples;
  view->m_surface = std::move(surface);
  view->m_renderer.reset(CCES2Renderer::create(view->m_surface.get(), depthFormat, pixelFormat, multiSampling,
                                               numberOfSamples));
  if (!view->m_renderer) return nullptr;
  checkGLError("EAGLView::create", 0);
  view->resizeSurface();
  // A view replaced deletes what its renderer made in its own context,
  // which it makes current: the new view's is made current again.
  delete s_sharedView;
  s_sharedView = view.release();
  s_sharedView->m_surface->makeCurrent();
  return s_sharedView;
}

EAGLView* EAGLView::sharedEGLView() { return s_sharedView; }

void EAGLView::destroy() {
  delete s_sharedView;
  s_sharedView = nullptr;
}

EAGLView::~EAGLView() {
  if (s_sharedView == this) s_sharedView = nullptr;
  m_renderer.reset();  // needs the surface's context
}

void EAGLView::resizeSurface() {
  m_renderer->resizeFromLayer();
  m_size = m_renderer->backingSize();
}

void EAGLView::layoutSubviews() {
  const CCSize before = m_size;
  resizeSurface();
  CCDirector* director = CCDirector::sharedDirector();
  CCEGLViewProtocol* glView = director->getOpenGLView();
  if (!glView) return;
  if (!m_size.equals(before)) glView->fitFrameSize(m_size.width, m_size.height);
  director->drawScene();
}

void EAGLView::swapBuffers() {
  ScreenCover::drawShown(static_cast<int>(m_size.width), static_cast<int>(m_size.height));
  m_renderer->present();
  followSlide();
}

CCSize EAGLView::getBounds() const {
  return CCSize(m_surface->width() / m_contentScaleFactor, m_surface->height() / m_contentScaleFactor);
}

int EAGLView::getWidth() const { return static_cast<int>(getBounds().width * m_contentScaleFactor); }

int EAGLView::getHeight() const { return static_cast<int>(getBounds().height * m_contentScaleFactor); }

void EAGLView::setContentScaleFactor(float scale) {
  if (scale > 0) m_contentScaleFactor = scale;
}

CCPoint EAGLView::convertPointFromViewToSurface(const CCPoint& point) const {
  const CCSize bounds = getBounds();
  return CCPoint(point.x / bounds.width * m_size.width, point.y / bounds.height * m_size.height);
}

CCRect EAGLView::convertRectFromViewToSurface(const CCRect& rect) const {
  const CCSize bounds = getBounds();
  const float sx = m_size.width / bounds.width;
  const float sy = m_size.height / bounds.height;
  return CCRect(rect.origin.x * sx, rect.origin.y * sy, rect.size.width * sx, rect.size.height * sy);
}

bool EAGLView::readPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
  width = static_cast<int>(m_size.width);
  height = static_cast<int>(m_size.height);
  GLuint shown = 0;
  if (width <= 0 || height <= 0 || !m_renderer->shownFrameFramebuffer(shown)) return false;
  if (!m_surface->makeCurrent()) return false;
  // Memory first: where it runs out (std::bad_alloc) no GL state has moved.
  std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * height * 4);
  rgba.resize(bottomUp.size());
  GLint previous = 0;
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  gl::bindFramebuffer(GL_FRAMEBUFFER, shown);
  gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::copy_n(bottomUp.data() + (height - 1 - y) * row, row, rgba.data() + y * row);
  }
  return true;
}

void EAGLView::keepShownFrames() {
  if (m_surface->makeCurrent()) m_renderer->keepShownFrames();
}

void EAGLView::setCopyingShownFrames(std::function<bool()> copies) {
  m_renderer->setCopyingShownFrames(std::move(copies));
}

bool EAGLView::keepsLastShownFrame() const { return m_renderer->keepsLastShownFrame(); }

void EAGLView::removeFromSuperview() { RunLoop::main().stop(); }

}  // namespace gx
