#pragma once

#include "engine/core/CCAffineTransform.h"
#include "engine/core/kmMat4.h"

namespace gx {

// The engine's three process-wide matrix stacks (model-view, projection and
// texture), in the manner of the fixed-function GL matrix modes. Every
// operation first creates the stacks when they do not exist: one identity on
// each, the model-view stack current. Main thread only.

/// Mode values naming the stacks (those of the fixed-function GL enums).
constexpr unsigned int KM_GL_MODELVIEW = 0x1700;
constexpr unsigned int KM_GL_PROJECTION = 0x1701;
constexpr unsigned int KM_GL_TEXTURE = 0x1702;

/// Makes the stack named by mode current; any other value changes nothing.
void kmGLMatrixMode(unsigned int mode);
/// Pushes a copy of the current top.
void kmGLPushMatrix();
/// Drops the current top. The last matrix of a stack is never popped: that
/// misuse is refused with a log line.
void kmGLPopMatrix();
/// top := identity.
void kmGLLoadIdentity();
/// top := m.
void kmGLLoadMatrix(const kmMat4* m);
/// top := top x m.
void kmGLMultMatrix(const kmMat4* m);
/// top := top x translation(x, y, z).
void kmGLTranslatef(float x, float y, float z);
/// top := top x rotation by angle degrees about the axis (x, y, z), which is
/// normalised first.
void kmGLRotatef(float angle, float x, float y, float z);
/// top := top x scaling(x, y, z).
void kmGLScalef(float x, float y, float z);
/// Copies the top of the stack named by mode into out; any other mode leaves
/// out untouched.
void kmGLGetMatrix(unsigned int mode, kmMat4* out);
/// Frees the three stacks; the next operation creates them afresh.
void kmGLFreeAll();
/// How many matrices the model-view stack holds.
int kmGLModelViewDepth();
/// Pops the model-view stack, whichever stack is current, until it holds
/// `depth` matrices (never its last one).
void kmGLPopModelViewTo(int depth);

/// A model-view top that is described instead of computed: base x the 2D
/// transform, with z added to the translation. A visit that only passes its
/// transform on to its children need not multiply a matrix: the first
/// operation on any stack that comes while a deferred top is in force (a
/// draw reading the matrix, a push, a multiplication) pushes the computed
/// top onto the model-view stack first, and ending the deferred top pops it
/// again. Lives on the caller's stack frame between begin and end; the
/// caller fills base (or starts a run), transform and z, the functions
/// below the rest.
struct kmGLDeferredTop {
  /// Compared only: whoever began it, so that a child can extend its parent's.
  const void* owner;
  /// The matrix the transforms of a run of deferred tops start from.
  const kmMat4* base;
  /// The transform after the base; it must stay valid until the end.
  const CCAffineTransform* transform;
  /// Storage for a transform that lives nowhere else.
  CCAffineTransform ownTransform;
  float z;
  kmGLDeferredTop* previous;
  bool pushed;
  /// The base's storage when this top starts a run.
  kmMat4 ownBase;
};

/// The model-view top without computing it: `base` followed by `transform`
/// with `z` added to its translation (the identity and 0 when the stack's
/// top is it), and the projection's top. Valid until the next stack
/// operation; nothing is pushed.
struct kmGLModelViewParts {
  const kmMat4* base;
  const CCAffineTransform* transform;
  float z;
  const kmMat4* projection;
};
kmGLModelViewParts kmGLPeekModelView();

/// The deferred top in force when it was begun by `owner`, else null.
kmGLDeferredTop* kmGLDeferredTopOf(const void* owner);
/// Makes the current model-view top (computed when deferred) the base of a
/// new run that starts with `top`.
void kmGLStartDeferredRun(kmGLDeferredTop* top);
/// Puts `top` in force for `owner`.
void kmGLBeginDeferredTop(kmGLDeferredTop* top, const void* owner);
/// Ends `top`, the last one begun and not ended: pops what it pushed and puts
/// back the deferred top it replaced.
void kmGLEndDeferredTop(kmGLDeferredTop* top);

}  // namespace gx
