#pragma once

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <utility>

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
/// framebuffer object that plays the default framebuffer.
///
/// With multisampling the engine draws into a multisample framebuffer of its
/// own (colour and depth renderbuffers of `samplesToUse` samples), which is
/// resolved into the default framebuffer before each frame is shown.
class CCES2Renderer {
 public:
  /// Makes the surface's context current and, offscreen, generates and binds
  /// the framebuffer and its colour renderbuffer. With multisampling, the
  /// sample count is the smaller of `numberOfSamples` and the context's
  /// maximum, and the multisample framebuffer is generated and bound; where
  /// the context lacks the entry points multisampling needs, the renderer
  /// draws without it and logs one line. Null (with a log line) when the
  /// context cannot be made current.
  static CCES2Renderer* create(GLSurface* surface, GLenum depthFormat, GLenum pixelFormat,
                               bool multiSampling = false, unsigned numberOfSamples = 0);
  /// Deletes the framebuffers and the renderbuffers it made.
  ~CCES2Renderer();

  CCES2Renderer(const CCES2Renderer&) = delete;
  CCES2Renderer& operator=(const CCES2Renderer&) = delete;

  /// Gives the colour and depth renderbuffers storage of the surface's size
  /// (the depth one also as stencil attachment for kGLDepthFormat24Stencil8);
  /// offscreen the new colour storage holds the cleared frame (transparent
  /// black) until a frame is drawn. Logs "gx: surface size: WxH". True when
  /// the framebuffer is complete; otherwise logs "Failed to make complete
  /// framebuffer object 0x..." and keeps whatever it has. With
  /// multisampling, the multisample colour renderbuffer is made anew at the
  /// new size, the depth renderbuffer is given multisample storage, and the
  /// multisample framebuffer is left bound.
  bool resizeFromLayer();
  /// Shows the frame: with multisampling, first resolves the multisample
  /// framebuffer into the default one, and binds the multisample one again
  /// afterwards for the next frame. A window that keeps its shown frames
  /// and copies them copies the finished frame (resolved) just before the
  /// swap.
  void present();
  /// From now on, on a surface that shows its own framebuffer (a window),
  /// frames are copied just before they are shown into a texture of the
  /// renderer's at the backing size (made anew at each resize): after the
  /// swap the window's buffer holds no defined picture. Until a frame is
  /// copied the texture holds the cleared frame, the pixels of an offscreen
  /// framebuffer nothing was drawn in. Every frame shown is copied unless
  /// `setCopyingShownFrames` chooses. Offscreen the default framebuffer keeps
  /// the frame anyway and nothing changes. The copy binds its texture on
  /// unit 0 through the GL state cache and leaves the framebuffer binding as
  /// it was.
  void keepShownFrames();
  /// Chooses which frames shown from now on are copied (a copy costs a
  /// pass over the whole frame): `copies` is asked just before each swap,
  /// when the frame is finished; null copies every frame. A frame shown
  /// uncopied leaves the kept copy behind: it is no longer the frame shown
  /// last.
  void setCopyingShownFrames(std::function<bool()> copies) { m_copies = std::move(copies); }
  /// True offscreen, and in a window that keeps its frames while the copy
  /// is the frame shown last (or the cleared frame, when none has been shown
  /// since keeping began or the last resize).
  bool keepsLastShownFrame() const;
  /// The framebuffer that holds the frame shown last, for reading it: the
  /// default one offscreen, the copy's in a window that keeps its frames.
  /// False where `keepsLastShownFrame` is false.
  bool shownFrameFramebuffer(GLuint& framebuffer) const;

  /// The renderbuffer size in pixels, read after each resize.
  CCSize backingSize() const { return CCSize(static_cast<float>(m_backingWidth), static_cast<float>(m_backingHeight)); }
  GLSurface* context() const { return m_surface; }
  GLuint defaultFramebuffer() const { return m_defaultFramebuffer; }
  GLuint colorRenderbuffer() const { return m_colorRenderbuffer; }
  GLuint depthBuffer() const { return m_depthBuffer; }
  GLenum depthFormat() const { return m_depthFormat; }
  GLenum pixelFormat() const { return m_pixelFormat; }
  bool multiSampling() const { return m_multiSampling; }
  unsigned samplesToUse() const { return m_samplesToUse; }
  GLuint msaaFramebuffer() const { return m_msaaFramebuffer; }
  GLuint msaaColorbuffer() const { return m_msaaColorbuffer; }
  /// "<CCES2Renderer = ADDRESS | size = WxH>".
  std::string description() const;

 private:
  CCES2Renderer() = default;

  // Gives the kept frame's texture storage of the backing size, holding the
  // cleared frame.
  void sizeKeptFrame();
  // Copies the default framebuffer's picture into the kept frame.
  void keepFrame();

  int m_backingWidth = 0;
  int m_backingHeight = 0;
  unsigned m_samplesToUse = 0;
  bool m_multiSampling = false;
  GLenum m_depthFormat = 0;
  GLenum m_pixelFormat = kGLColorFormatRGBA8;
  GLuint m_defaultFramebuffer = 0;
  GLuint m_colorRenderbuffer = 0;
  GLuint m_depthBuffer = 0;
  GLuint m_msaaFramebuffer = 0;
  GLuint m_msaaColorbuffer = 0;
  GLuint m_keptFrameTexture = 0;
  GLuint m_keptFrameFramebuffer = 0;
  std::function<bool()> m_copies;  // null: every frame
  bool m_lastShownKept = true;  // the kept frame is the one shown last (or the cleared one, none shown)
  GLSurface* m_surface = nullptr;
};

/// Prints "OpenGL error 0x%04X in %s %d" when glGetError reports an error.
void checkGLError(const char* operation, int position);

}  // namespace gx
