/*
 * Fetches the frame in a single read, sized to hold all 65,536 pixels.
 */
#include "SpritePixels.h"

#include "engine/rendering/GLCalls.h"

namespace gx::test {

std::vector<Rgba> readFrame() {
  std::vector<Rgba> frame(256 * 256);
  gl::readPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  return frame;
}

}  // namespace gx::test
