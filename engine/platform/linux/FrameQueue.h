#pragma once

namespace gx {

/// Bounds how far the CPU runs ahead of the GPU: after each presented frame
/// it sets an EGL fence and waits on the fence of the frame before the
/// previous one, so at most two frames are ever in flight. Without the
/// bound, a software rasteriser lets frames pile up behind it and the
/// process grows with every frame. Works on any EGL context (window or
/// pbuffer); where EGL offers no fences it falls back to finishing each
/// frame (logged once). Main thread only, with the surface's context current.
class FrameQueue {
 public:
  static constexpr int kFramesInFlight = 2;

  FrameQueue() = default;
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  /// Called right after a frame was handed to the GPU (swap or flush).
  void framePresented();
  /// Frames handed over whose fence has not been waited on yet.
  int framesInFlight() const { return m_count; }
  /// Lets go of the fences (before the context's display goes away).
  void release();

 private:

  void* m_display = nullptr;
  void* m_fences[kFramesInFlight] = {nullptr, nullptr};
  int m_oldest = 0;
  int m_count = 0;
};

}  // namespace gx
