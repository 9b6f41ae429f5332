/*
 * Keeps the model-view, projection and texture matrix stacks of fixed-function GL in process-wide
 * state that is set up on first use. The matrix calls act on the current stack. A model-view top
 * may also be deferred, held as a base, an affine transform and a z; settle multiplies it out only
 * when a stack operation needs it, while kmGLPeekModelView reads the parts as they are. Deferred
 * tops are chained through `previous`, so they must end in the reverse order of their beginning.
 */
#include "engine/core/kmGLMatrixStack.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/kmMat4Stack.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

constexpr float kDegreesToRadians = 0.017453f;

struct MatrixStacks {
  kmMat4Stack modelview;
  kmMat4Stack projection;
  kmMat4Stack texture;
  kmMat4Stack* current = nullptr;
  bool initialized = false;
};

MatrixStacks stacks;
/// The deferred model-view top in force, or null when the stack's top is it.
kmGLDeferredTop* deferred = nullptr;

kmMat4Stack* stackForMode(unsigned int mode) {
  switch (mode) {
    case KM_GL_MODELVIEW:
      return &stacks.modelview;
    case KM_GL_PROJECTION:
      return &stacks.projection;
    case KM_GL_TEXTURE:
      return &stacks.texture;
    default:
      return nullptr;
  }
}

void lazyInitialize() {
  if (stacks.initialized) return;
  kmMat4 identity;
  kmMat4Identity(&identity);
  for (kmMat4Stack* stack : {&stacks.modelview, &stacks.projection, &stacks.texture}) {
    kmMat4StackInitialize(stack);
    // Each stack starts with one identity, so its top can be read at once.
    kmMat4StackPush(stack, &identity);
  }
  stacks.current = &stacks.modelview;
  stacks.initialized = true;
}

/// Before any stack operation: the deferred top in force, if any, is
/// computed and pushed onto the model-view stack.
void settle() {
  lazyInitialize();
  if (!deferred) return;
  kmMat4 local;
  ccAffineToGLMatrix(*deferred->transform, &local);
  // A 2D affine transform carries no depth, so z goes into the translation column separately.
  local.mat[14] = deferred->z;
  kmMat4Stack* modelview = &stacks.modelview;
  // Pushing a copy of the top only makes room; the product overwrites it.
  kmMat4StackPush(modelview, modelview->top);
  kmMat4Multiply(modelview->top, deferred->base, &local);
  // Tells kmGLEndDeferredTop that there is a matrix to pop. Clearing `deferred` next keeps later
  // calls from pushing it again.
  deferred->pushed = true;
  deferred = nullptr;
}

kmMat4* currentTop() {
  settle();
  return stacks.current->top;
}

}  // namespace

void kmGLMatrixMode(unsigned int mode) {
  settle();
  // An unknown mode leaves the current stack as it was.
  if (kmMat4Stack* stack = stackForMode(mode)) stacks.current = stack;
}

void kmGLPushMatrix() {
  settle();
  kmMat4StackPush(stacks.current, stacks.current->top);
}

void kmGLPopMatrix() {
  settle();
  if (!kmMat4StackPop(stacks.current)) {
    CCLog("kmGLPopMatrix: the last matrix of a stack cannot be popped");
  }
}

void kmGLLoadIdentity() { kmMat4Identity(currentTop()); }

void kmGLLoadMatrix(const kmMat4* m) { *currentTop() = *m; }

void kmGLMultMatrix(const kmMat4* m) {
  kmMat4* top = currentTop();
  // The new matrix goes on the right, so it acts on points before the transforms already on the
  // stack.
  kmMat4Multiply(top, top, m);
}

void kmGLTranslatef(float x, float y, float z) {
  kmMat4 translation;
  kmMat4Identity(&translation);
  translation.mat[12] = x;
  translation.mat[13] = y;
  translation.mat[14] = z;
  kmGLMultMatrix(&translation);
}

void kmGLRotatef(float angle, float x, float y, float z) {
  // The rotation formula below holds only for an axis of unit length.
  const float length = std::sqrt(x * x + y * y + z * z);
  x /= length;
  y /= length;
  z /= length;
  const float radians = angle * kDegreesToRadians;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  const float d = 1.0f - c;

  // Axis-angle rotation in column-major order: 90 degrees about z has c near 0 and s near 1, so
  // elements 1 and 4 become about 1 and -1, turning the x axis onto y.
  kmMat4 rotation = {};
  rotation.mat[0] = c + d * x * x;
  rotation.mat[1] = s * z + d * x * y;
  rotation.mat[2] = d * x * z - s * y;
  rotation.mat[4] = d * x * y - s * z;
  rotation.mat[5] = c + d * y * y;
  rotation.mat[6] = s * x + d * y * z;
  rotation.mat[8] = s * y + d * x * z;
  rotation.mat[9] = d * y * z - s * x;
  rotation.mat[10] = c + d * z * z;
  rotation.mat[15] = 1.0f;
  kmGLMultMatrix(&rotation);
}

void kmGLScalef(float x, float y, float z) {
  kmMat4 scaling = {};
  scaling.mat[0] = x;
  scaling.mat[5] = y;
  scaling.mat[10] = z;
  scaling.mat[15] = 1.0f;
  kmGLMultMatrix(&scaling);
}

void kmGLGetMatrix(unsigned int mode, kmMat4* out) {
  settle();
  if (const kmMat4Stack* stack = stackForMode(mode)) *out = *stack->top;
}

void kmGLFreeAll() {
  // Dropped without being computed, since the stack it would go onto is being released.
  deferred = nullptr;
  if (!stacks.initialized) return;
  kmMat4StackRelease(&stacks.modelview);
  kmMat4StackRelease(&stacks.projection);
  kmMat4StackRelease(&stacks.texture);
  stacks.current = nullptr;
  stacks.initialized = false;
}

int kmGLModelViewDepth() {
  // Settling first makes the depth include a deferred top.
  settle();
  return stacks.modelview.item_count;
}

void kmGLPopModelViewTo(int depth) {
  settle();
  // A failed pop also ends the loop, whatever depth was asked for.
  while (stacks.modelview.item_count > depth && kmMat4StackPop(&stacks.modelview)) {
  }
}

kmGLModelViewParts kmGLPeekModelView() {
  lazyInitialize();
  if (deferred) {
    return {deferred->base, deferred->transform, deferred->z, stacks.projection.top};
  }
  // The identity and a zero z let callers combine the parts the same way whether or not a top is
  // deferred.
  return {stacks.modelview.top, &CCAffineTransformIdentity, 0, stacks.projection.top};
}

kmGLDeferredTop* kmGLDeferredTopOf(const void* owner) {
  return deferred && deferred->owner == owner ? deferred : nullptr;
}

void kmGLStartDeferredRun(kmGLDeferredTop* top) {
  settle();
  // A copy, so the base keeps its value when the stack's top changes later.
  top->ownBase = *stacks.modelview.top;
  top->base = &top->ownBase;
}

void kmGLBeginDeferredTop(kmGLDeferredTop* top, const void* owner) {
  top->owner = owner;
  top->pushed = false;
  // Remembers the enclosing deferred top, which comes back into force when this one ends.
  top->previous = deferred;
  deferred = top;
}

void kmGLEndDeferredTop(kmGLDeferredTop* top) {
  // Set only if settle ran while this top was in force; otherwise the stack never received its
  // matrix.
  if (top->pushed) {
    kmMat4StackPop(&stacks.modelview);
  }
  deferred = top->previous;
}

}  // namespace gx
