#pragma once

#include <cstdint>

namespace gx {

/// Bounds how far the CPU runs ahead of the GPU: after each presented frame
/// it sets a fence and waits on the fence of the frame before the previous
/// one, so at most two frames are ever in flight. Without the bound, a
/// software rasteriser lets frames pile up behind it and the process grows
/// with every frame. The fences are those of the current context, whatever
/// made it: EGL fences where an EGL display made it (a pbuffer, or a window
/// on EGL), else GL sync objects where the context is OpenGL ES 3.0 or later
/// (a window's context made through GLX); where neither is offered each
/// frame is finished before the next (logged once). Main thread only, with
/// the surface's context current.
class FrameQueue {
 public:
  static constexpr int kFramesInFlight = 2;

  /// What marks the end of a frame on the current context.
  enum class Fences { EglFence, GlSync, Finish };

  FrameQueue() = default;
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  /// Called right after a frame was handed to the GPU (swap or flush).
  void framePresented();
  /// Frames handed over whose fence has not been waited on yet.
  int framesInFlight() const { return m_count; }
  /// The fences of the context of the last present (Finish before any).
  Fences fences() const { return m_fences; }
  /// Lets go of the fences (while their context is still current, before
  /// it or its display goes away).
  void release();

 private:
  void chooseFences();
  void waitOn(void* fence);
  void destroy(void* fence);

  Fences m_fences = Fences::Finish;
  uint64_t m_context = 0;  // the serial of the context the fences were chosen for
  bool m_chosen = false;
  void* m_display = nullptr;  // the EGL display of EGL fences
  void* m_pending[kFramesInFlight] = {nullptr, nullptr};
  int m_oldest = 0;
  int m_count = 0;
};

}  // namespace gx
