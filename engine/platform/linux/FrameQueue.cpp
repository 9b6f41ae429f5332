#include "engine/platform/linux/FrameQueue.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/platform/CCCommon.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

namespace {

struct FenceCalls {
  PFNEGLCREATESYNCKHRPROC create = nullptr;
  PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
  PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
};

// The fence entry points of `display`, or none when it offers no fences.
FenceCalls fenceCalls(EGLDisplay display) {
  FenceCalls calls;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_KHR_fence_sync")) return calls;
  calls.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
  calls.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
  calls.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
  if (!calls.create || !calls.wait || !calls.destroy) calls = FenceCalls();
  return calls;
}

// One lookup per display: the entry points never change for it.
const FenceCalls& fenceCallsFor(EGLDisplay display) {
  static EGLDisplay cachedDisplay = EGL_NO_DISPLAY;
  static FenceCalls cached;
  if (display != cachedDisplay) {
    cached = fenceCalls(display);
    cachedDisplay = display;
    if (!cached.create) CCLog("GX: EGL display offers no fences; every frame is finished before the next");
  }
  return cached;
}

}  // namespace

FrameQueue::~FrameQueue() { release(); }

void FrameQueue::release() {
  if (m_count == 0) return;
  const FenceCalls& calls = fenceCallsFor(static_cast<EGLDisplay>(m_display));
  for (int i = 0; i < m_count; ++i) {
    void*& fence = m_fences[(m_oldest + i) % kFramesInFlight];
    if (calls.destroy && fence) calls.destroy(static_cast<EGLDisplay>(m_display), static_cast<EGLSyncKHR>(fence));
    fence = nullptr;
  }
  m_count = 0;
  m_oldest = 0;
}

void FrameQueue::framePresented() {
  EGLDisplay display = eglGetCurrentDisplay();
  if (display == EGL_NO_DISPLAY) return;
  if (display != m_display) {
    release();
    m_display = display;
  }
  const FenceCalls& calls = fenceCallsFor(display);
  if (!calls.create) {
    gl::finish();
    return;
  }
  // Frame N's fence goes in; frame N-2's must have passed before N+1 starts.
  if (m_count == kFramesInFlight) {
    auto oldest = static_cast<EGLSyncKHR>(m_fences[m_oldest]);
    calls.wait(display, oldest, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
    calls.destroy(display, oldest);
    m_fences[m_oldest] = nullptr;
    m_oldest = (m_oldest + 1) % kFramesInFlight;
    --m_count;
  }
  EGLSyncKHR fence = calls.create(display, EGL_SYNC_FENCE_KHR, nullptr);
  if (fence == EGL_NO_SYNC_KHR) {
    gl::finish();
    return;
  }
  m_fences[(m_oldest + m_count) % kFramesInFlight] = fence;
  ++m_count;
}

}  // namespace gx
