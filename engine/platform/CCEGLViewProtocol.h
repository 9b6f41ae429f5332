#pragma once

#include "engine/core/CCGeometry.h"

namespace gx {

/// The engine's view of the screen: the drawable's frame size in pixels, the
/// design resolution in which the game is laid out, and the viewport and
/// scales that map one onto the other. The director reads its sizes, sets
/// the GL viewport through it and presents each frame with `swapBuffers`.
/// The platform's GL view derives from it and supplies the presenting and
/// the shutting down.
///
/// After construction the sizes and the viewport are zero and both scales
/// are 1.
class CCEGLViewProtocol {
 public:
  CCEGLViewProtocol();
  virtual ~CCEGLViewProtocol();

  CCEGLViewProtocol(const CCEGLViewProtocol&) = delete;
  CCEGLViewProtocol& operator=(const CCEGLViewProtocol&) = delete;

  /// Stops presenting; the director calls it when it shuts down.
  virtual void end() = 0;
  /// Presents the frame just drawn.
  virtual void swapBuffers() = 0;

  /// The drawable size in pixels.
  virtual const CCSize& getFrameSize() const;
  /// Sets both the frame size and the design resolution size.
  virtual void setFrameSize(float width, float height);
  /// The part of the design area that is on screen: the design resolution
  /// size.
  virtual CCSize getVisibleSize() const;
  /// The design-unit position of the visible area's lower-left corner.
  virtual CCPoint getVisibleOrigin() const;
  /// The layout size in design units.
  virtual const CCSize& getDesignResolutionSize() const;
  /// glViewport of the rectangle given in design units:
  /// (x * scale x + viewport x, y * scale y + viewport y, w * scale x,
  /// h * scale y), each truncated toward zero.
  virtual void setViewPortInPoints(float x, float y, float w, float h);

  /// The rectangle, in frame pixels, onto which the design area is mapped.
  const CCRect& getViewPortRect() const { return m_viewPortRect; }
  /// Design units to pixels, horizontally and vertically.
  float getScaleX() const { return m_scaleX; }
  float getScaleY() const { return m_scaleY; }

 protected:
  CCSize m_screenSize;
  CCSize m_designResolutionSize;
  CCRect m_viewPortRect;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
};

}  // namespace gx
