/*
 * Keeps eye, centre and up vectors and builds a look-at matrix from them only when needed. The
 * setters store a vector and set m_dirty, and locate does the rebuilding before it multiplies the
 * matrix onto the current stack. After restore the matrix is the identity, so locate leaves the
 * stack's transform as it was.
 */
#include "engine/core/CCCamera.h"

#include "engine/core/CCString.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/core/kmVec3.h"

namespace gx {

CCCamera::CCCamera() { init(); }

CCCamera::~CCCamera() = default;

void CCCamera::init() { restore(); }

void CCCamera::restore() {
  m_eyeX = 0;
  m_eyeY = 0;
  // A tiny distance instead of 0 keeps the eye off the centre, because a look-at needs a direction
  // between them.
  m_eyeZ = getZEye();
  m_centerX = 0;
  m_centerY = 0;
  m_centerZ = 0;
  m_upX = 0;
  m_upY = 1;
  m_upZ = 0;
  kmMat4Identity(&m_lookAtMatrix);
  m_dirty = false;
}

void CCCamera::setEyeXYZ(float x, float y, float z) {
  m_eyeX = x;
  m_eyeY = y;
  m_eyeZ = z;
  m_dirty = true;
}

void CCCamera::setCenterXYZ(float x, float y, float z) {
  m_centerX = x;
  m_centerY = y;
  m_centerZ = z;
  m_dirty = true;
}

void CCCamera::setUpXYZ(float x, float y, float z) {
  m_upX = x;
  m_upY = y;
  m_upZ = z;
  m_dirty = true;
}

void CCCamera::getEyeXYZ(float* x, float* y, float* z) const {
  *x = m_eyeX;
  *y = m_eyeY;
  *z = m_eyeZ;
}

void CCCamera::getCenterXYZ(float* x, float* y, float* z) const {
  *x = m_centerX;
  *y = m_centerY;
  *z = m_centerZ;
}

void CCCamera::getUpXYZ(float* x, float* y, float* z) const {
  *x = m_upX;
  *y = m_upY;
  *z = m_upZ;
}

void CCCamera::locate() {
  if (m_dirty) {
    kmVec3 eye;
    kmVec3 centre;
    kmVec3 up;
    kmVec3Set(&eye, m_eyeX, m_eyeY, m_eyeZ);
    kmVec3Set(&centre, m_centerX, m_centerY, m_centerZ);
    kmVec3Set(&up, m_upX, m_upY, m_upZ);
    kmMat4LookAtTarget(&m_lookAtMatrix, &eye, &centre, &up);
    m_dirty = false;
  }
  // Runs for a clean camera too, with the matrix kept from the last rebuild.
  kmGLMultMatrix(&m_lookAtMatrix);
}

float CCCamera::getZEye() { return 1.1920929e-7f; }

const char* CCCamera::description() const {
  // The text belongs to an autoreleased string, so the pointer lasts only until its pool is
  // drained.
  return CCString::createWithFormat("<CCCamera | center = (%.2f,%.2f,%.2f)>", m_centerX, m_centerY,
                                    m_centerZ)
      ->getCString();
}

}  // namespace gx
