/*
 * Wraps a GL context, owned or borrowed, as a surface with no window; both factories set
 * m_context, the pointer that makeCurrent goes through whoever owns the context.
 */
#include "engine/platform/linux/OffscreenGLSurface.h"

#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

std::unique_ptr<OffscreenGLSurface> OffscreenGLSurface::create(int width, int height) {
  // The pbuffer itself is never drawn into: a small one serves.
  std::unique_ptr<GLContext> context(GLContext::createOffscreen(16, 16));
  if (!context) return nullptr;
  std::unique_ptr<OffscreenGLSurface> surface = createWithContext(width, height, context.get());
  // Moving the unique_ptr changes the owner, not the address, so m_context stays valid.
  surface->m_ownedContext = std::move(context);
  return surface;
}

std::unique_ptr<OffscreenGLSurface> OffscreenGLSurface::createWithContext(int width, int height, GLContext* context) {
  if (!context) return nullptr;
  std::unique_ptr<OffscreenGLSurface> surface(new OffscreenGLSurface());
  surface->m_context = context;
  surface->m_width = width;
  surface->m_height = height;
  return surface;
}

// Defaulted here because destroying m_ownedContext needs the complete GLContext, which the header
// only declares.
OffscreenGLSurface::~OffscreenGLSurface() = default;

bool OffscreenGLSurface::makeCurrent() { return m_context->makeCurrent(); }

void OffscreenGLSurface::present() {
  gl::flush();
  m_frames.framePresented();
}

}  // namespace gx
