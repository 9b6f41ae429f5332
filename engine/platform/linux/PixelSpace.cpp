/*
 * Swaps a pixel-sized view into the projection and model-view stacks, with the former matrices one
 * level down until the destructor pops them.
 */
#include "engine/platform/linux/PixelSpace.h"

#include "engine/core/kmGLMatrixStack.h"
#include "engine/core/kmMat4.h"

namespace gx {

PixelSpace::PixelSpace(int widthPixels, int heightPixels) {
  kmMat4 projection;
  kmMat4Ortho(&projection, 0, static_cast<float>(widthPixels), 0, static_cast<float>(heightPixels), -1, 1);
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLPushMatrix();
  kmGLLoadMatrix(&projection);
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLPushMatrix();
  kmGLLoadIdentity();
}

// Like the constructor, leaves model-view as the current matrix mode.
PixelSpace::~PixelSpace() {
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLPopMatrix();
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLPopMatrix();
}

}  // namespace gx
