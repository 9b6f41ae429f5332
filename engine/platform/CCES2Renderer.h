#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "engine/core/CCGeometry.h"

namespace gx {

class GLSurface;

/// GL colour formats of the renderer.
constexpr GLenum kGLColorFormatRGBA8 = 0x8058;   // GL_RGBA8_OES
constexpr GLenum kGLColorFormatRGB565 = 0x8D62;  // GL_RGB565
/// GL depth formats of the renderer.
constexpr GLenum kGLDepthFormat16 = 0x81A5;           // GL_DEPTH_COMPONENT16
constexpr GLenum kGLDepthFormat24Stencil8 = 0x88F0;   // GL_DEPTH24_STENCIL8_OES

/// The GL renderer of the view: the framebuffer the engine draws into, with
/// its colour and depth renderbuffers, over the surface's OpenGL ES 2.0
/// context. On a window the window's own framebuffer (name 0, with the
/// window's depth buffer) is the drawable; offscreen the renderer makes a
/// framebuffer object that plays the default framebuffer. No multisampling.
class CCES2Renderer {
 public:
  /// Makes the surface's context current and, offscreen, generates and binds
  /// the framebuffer and its colour renderbuffer. Null (with a log line)
  /// when the context cannot be made current.
  static CCES2Renderer* create(GLSurface* surface, GLenum depthFormat, GLenum pixelFormat);
  /// Deletes the framebuffer and the renderbuffers it made.
  ~CCES2Renderer();

  CCES2Renderer(const CCES2Renderer&) = delete;
  CCES2Renderer& operator=(const CCES2Renderer&) = delete;

  /// Gives the colour and depth renderbuffers storage of the surface's size
  /// (the depth one also as stencil attachment for kGLDepthFormat24Stencil8).
  /// Logs "gx: surface size: WxH". True when the framebuffer is complete;
  /// otherwise logs "Failed to make complete framebuffer object 0x..." and
  /// keeps whatever it has.
  bool resizeFromLayer();
  /// Binds the default framebuffer and shows the frame.
  void present();

  /// The renderbuffer size in pixels, read after each resize.
  CCSize backingSize() const { return CCSize(static_cast<float>(m_backingWidth), static_cast<float>(m_backingHeight)); }
  GLSurface* context() const { return m_surface; }
  GLuint defaultFramebuffer() const { return m_defaultFramebuffer; }
  GLuint colorRenderbuffer() const { return m_colorRenderbuffer; }
  GLuint depthBuffer() const { return m_depthBuffer; }
  GLenum depthFormat() const { return m_depthFormat; }
  GLenum pixelFormat() const { return m_pixelFormat; }
  /// "<CCES2Renderer = ADDRESS | size = WxH>".
  std::string description() const;

 private:
  CCES2Renderer() = default;

  int m_backingWidth = 0;
  int m_backingHeight = 0;
  GLenum m_depthFormat = 0;
  GLenum m_pixelFormat = kGLColorFormatRGBA8;
  GLuint m_defaultFramebuffer = 0;
  GLuint m_colorRenderbuffer = 0;
  GLuint m_depthBuffer = 0;
  GLSurface* m_surface = nullptr;
};

/// Prints "OpenGL error 0x%04X in %s %d" when glGetError reports an error.
void checkGLError(const char* operation, int position);

}  // namespace gx
