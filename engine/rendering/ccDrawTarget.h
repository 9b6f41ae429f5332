#pragma once

#include <GLES2/gl2.h>

#include "engine/core/kmMat4.h"

namespace gx {

/// Where drawing goes and at what scale: the framebuffer bound, the viewport
/// and the projection matrix. A pass that draws elsewhere for a while (a
/// render texture's, a glow's) takes it when it starts and gives it back to
/// whatever it interrupted.
struct ccDrawTarget {
  GLint framebuffer = 0;
  GLint viewport[4] = {};
  kmMat4 projection = {};

  /// The target drawing goes to now.
  static ccDrawTarget current();
  /// Binds the framebuffer, sets the viewport and loads the projection
  /// again; the model-view stack stays the current one.
  void restore() const;
  /// Sets the viewport alone.
  void restoreViewport() const;
};

}  // namespace gx
