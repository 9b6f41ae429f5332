#pragma once

#include "engine/core/CCObject.h"
#include "engine/core/kmMat4.h"

namespace gx {

/// A node's optional look-at camera: an eye, a centre and an up vector from
/// which a look-at matrix is built. The node multiplies it onto the
/// model-view matrix when it applies its transform; camera actions move it.
///
/// Defaults: eye (0, 0, `getZEye`), centre (0, 0, 0), up (0, 1, 0), clean,
/// look-at matrix identity.
class CCCamera : public CCObject {
 public:
  /// A camera with the defaults.
  CCCamera();
  ~CCCamera() override;

  /// Resets the defaults (clean, identity matrix).
  void init();
  /// Resets the defaults (clean, identity matrix).
  void restore();

  /// Stores the vector and marks the camera dirty.
  void setEyeXYZ(float x, float y, float z);
  void setCenterXYZ(float x, float y, float z);
  void setUpXYZ(float x, float y, float z);

  /// Write the stored vector into the three outputs.
  void getEyeXYZ(float* x, float* y, float* z) const;
  void getCenterXYZ(float* x, float* y, float* z) const;
  void getUpXYZ(float* x, float* y, float* z) const;

  /// Whether the eye looks at the centre from off the z axis: the node's
  /// flat picture is then turned out of the screen's plane.
  bool isTurned() const { return m_eyeX != m_centerX || m_eyeY != m_centerY; }

  void setDirty(bool dirty) { m_dirty = dirty; }
  bool isDirty() const { return m_dirty; }

  /// When dirty, rebuilds the look-at matrix from eye, centre and up and
  /// clears the flag; then multiplies the look-at matrix onto the current
  /// matrix stack.
  void locate();

  /// The default eye z: the float epsilon, 2^-23.
  static float getZEye();

  /// "<CCCamera | center = (x,y,z)>" with two decimals, from an autoreleased
  /// string.
  const char* description() const;

 private:
  float m_eyeX = 0;
  float m_eyeY = 0;
  float m_eyeZ = 0;
  float m_centerX = 0;
  float m_centerY = 0;
  float m_centerZ = 0;
  float m_upX = 0;
  float m_upY = 0;
  float m_upZ = 0;
  bool m_dirty = false;
  kmMat4 m_lookAtMatrix{};
};

}  // namespace gx
