/*
 * Counts each swap, even without a shared context, and presents that context if present.
 */
#include "support/TestGLView.h"

#include "engine/platform/linux/GLContext.h"
#include "support/GLTestContext.h"

namespace gx::test {

void TestGLView::swapBuffers() {
  ++swaps;
  if (GLContext* context = sharedGLContext()) {
    context->swapBuffers();
  }
}

}  // namespace gx::test
