#pragma once

#include <string>

#include "support/GLTestContext.h"

namespace gx::test {

/// A test picture cut by two vertical and two horizontal lines: corners
/// red (top left), green (top right), blue (bottom left), yellow (bottom
/// right), each with a white diagonal pattern (cell-local x + y divisible
/// by 3); edges magenta (top), cyan (bottom), grey (left), orange (right);
/// centre purple. Lines at x = cx, cx + cw and y = cy, cy + ch from the top
/// left of a w x h picture.
struct NineSlicePicture {
  int w, h, cx, cy, cw, ch;

  /// The colour of picture pixel (x, y), y down.
  Rgba texel(int x, int y) const;
  /// The colour expected at pixel (x, y), y up, of the picture drawn as a
  /// nine-slice node of `width` x `height` with its corner at the origin.
  Rgba drawn(int x, int y, int width, int height) const;
  /// PNG bytes of the picture stored upright, or turned a quarter
  /// clockwise (its top to the right) at (left, top) of a `side` square of
  /// black.
  std::string png(bool rotated = false, int side = 0, int left = 0, int top = 0) const;
};

}  // namespace gx::test
