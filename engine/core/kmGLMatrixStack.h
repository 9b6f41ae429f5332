#pragma once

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

}  // namespace gx
