#pragma once

#include <GLES2/gl2.h>

#include "engine/core/CCObject.h"

namespace gx {

class CCTexture2D;

/// One framebuffer object that captures drawing into a texture for an
/// effect grid: `grab` attaches the texture, and `beforeRender` /
/// `afterRender` bracket the drawing that goes into it. Main thread only,
/// with the GL context current.
class CCGrabber : public CCObject {
 public:
  /// Generates the framebuffer.
  CCGrabber();
  /// Deletes the framebuffer.
  ~CCGrabber() override;

  /// Attaches the texture as the framebuffer's colour target; the binding
  /// found is kept. False with a log line when the framebuffer is then not
  /// complete (the texture cannot be drawn into).
  bool grab(CCTexture2D* texture);
  /// Binds the framebuffer (saving the binding found) and clears it to
  /// transparent black, saving the clear colour found.
  void beforeRender(CCTexture2D* texture);
  /// Binds the saved framebuffer again and restores the clear colour.
  void afterRender(CCTexture2D* texture);

 private:
  GLuint m_framebuffer = 0;
  GLint m_oldFramebuffer = 0;
  GLfloat m_oldClearColor[4] = {0, 0, 0, 0};
};

}  // namespace gx
