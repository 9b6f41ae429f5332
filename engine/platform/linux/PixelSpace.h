#pragma once

namespace gx {

/// While it lives, drawing addresses the frame in pixels: the projection is
/// the orthographic one of a `widthPixels` x `heightPixels` frame (origin at
/// the bottom left) and the model-view is the identity. Both matrix stacks
/// are as they were once it goes. For what the view draws over the scene
/// (the screen covers). Main thread only.
class PixelSpace {
 public:
  PixelSpace(int widthPixels, int heightPixels);
  ~PixelSpace();
  PixelSpace(const PixelSpace&) = delete;
  PixelSpace& operator=(const PixelSpace&) = delete;
};

}  // namespace gx
