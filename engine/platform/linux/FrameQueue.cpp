#include "engine/platform/linux/FrameQueue.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/platform/CCCommon.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

namespace {

struct EglFenceCalls {
  PFNEGLCREATESYNCKHRPROC create = nullptr;
  PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
  PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
};

// The fence entry points of `display`, or none when it offers no fences.
EglFenceCalls eglFenceCalls(EGLDisplay display) {
  EglFenceCalls calls;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_KHR_fence_sync")) return calls;
  calls.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
  calls.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
  calls.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
  if (!calls.create || !calls.wait || !calls.destroy) calls = EglFenceCalls();
  return calls;
}

// One lookup per display: the entry points never change for it.
const EglFenceCalls& eglFenceCallsFor(EGLDisplay display) {
  static EGLDisplay cachedDisplay = EGL_NO_DISPLAY;
  static EglFenceCalls cached;
  if (display != cachedDisplay) {
    cached = eglFenceCalls(display);
    cachedDisplay = display;
  }
  return cached;
}

}  // namespace

FrameQueue::~FrameQueue() { release(); }

void FrameQueue::release() {
  for (int i = 0; i < m_count; ++i) {
    void*& fence = m_pending[(m_oldest + i) % kFramesInFlight];
    destroy(fence);
    fence = nullptr;
  }
  m_count = 0;
  m_oldest = 0;
}

void FrameQueue::chooseFences() {
  m_context = glCurrentContextSerial();
  m_chosen = true;
  m_display = nullptr;
  // A context that EGL did not make (GLX's) leaves EGL without a current one.
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
    EGLDisplay display = eglGetCurrentDisplay();
    if (eglFenceCallsFor(display).create) {
      m_fences = Fences::EglFence;
      m_display = display;
      return;
    }
  }
  if (gl::hasSyncEntryPoints()) {
    m_fences = Fences::GlSync;
    return;
  }
  m_fences = Fences::Finish;
  static bool logged = false;
  if (!logged) CCLog("the GL context offers no fences; every frame is finished before the next");
  logged = true;
}

void FrameQueue::waitOn(void* fence) {
  if (m_fences == Fences::EglFence) {
    eglFenceCallsFor(m_display).wait(m_display, fence, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
  } else {
    gl::clientWaitSync(fence);
  }
}

void FrameQueue::destroy(void* fence) {
  if (!fence) return;
  if (m_fences == Fences::EglFence) {
    eglFenceCallsFor(m_display).destroy(m_display, fence);
  } else if (glCurrentContextSerial() == m_context) {
    gl::deleteSync(fence);
  }
  // A sync object of a context that is no longer current is forgotten: it
  // went, or goes, with its context.
}

void FrameQueue::framePresented() {
  if (!m_chosen || glCurrentContextSerial() != m_context) {
    release();
    chooseFences();
  }
  if (m_fences == Fences::Finish) {
    gl::finish();
    return;
  }
  // Frame N's fence goes in; frame N-2's must have passed before N+1 starts.
  if (m_count == kFramesInFlight) {
    void*& oldest = m_pending[m_oldest];
    waitOn(oldest);
    destroy(oldest);
    oldest = nullptr;
    m_oldest = (m_oldest + 1) % kFramesInFlight;
    --m_count;
  }
  void* fence = m_fences == Fences::EglFence
                    ? eglFenceCallsFor(m_display).create(m_display, EGL_SYNC_FENCE_KHR, nullptr)
                    : gl::fenceSync();
  if (!fence) {
    gl::finish();
    return;
  }
  m_pending[(m_oldest + m_count) % kFramesInFlight] = fence;
  ++m_count;
}

}  // namespace gx
