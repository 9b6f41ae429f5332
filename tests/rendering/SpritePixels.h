#pragma once

#include <vector>

#include "support/GLTestContext.h"

namespace gx::test {

/// The whole 256 x 256 framebuffer, row 0 at the bottom.
std::vector<Rgba> readFrame();

/// The pixel at (x, y) of a frame read by `readFrame`.
inline const Rgba& pixelAt(const std::vector<Rgba>& frame, int x, int y) {
  return frame[static_cast<size_t>(y) * 256 + static_cast<size_t>(x)];
}

}  // namespace gx::test
