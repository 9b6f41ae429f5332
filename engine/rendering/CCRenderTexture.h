#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <string>

#include "engine/core/CCNode.h"
#include "engine/rendering/CCTexture2DPixelFormat.h"

namespace gx {

class CCImage;
class CCSprite;
class CCTexture2D;

/// File types of `saveToFile` (file name, format).
enum tCCImageFormat {
  kCCImageFormatJPEG = 0,
  kCCImageFormatPNG = 1,
};

/// A node that owns an off-screen framebuffer whose colour attachment is a
/// texture: what is drawn between `begin` and `end` lands in the texture.
/// A sprite showing the texture (its only child, flipped vertically) shows
/// it wherever the render texture is placed. The pixels can be read back
/// into an image and saved as PNG or JPEG.
///
/// Passes nest: each `begin` saves the framebuffer binding, the viewport and
/// the projection it found. The matching `end` binds that framebuffer again,
/// also for a second `begin` on the same render texture; a pass that
/// interrupted another gets the other's viewport and projection back too.
/// A pass still open when the frame's updates are done, or when its
/// drawing ends, is closed then (see `endOpenPasses`). Main thread only, with the GL context current.
class CCRenderTexture : public CCNode {
 public:
  /// A render texture of width x height points in RGBA8888 without a
  /// depth-stencil buffer, autoreleased; null when it cannot be made.
  static CCRenderTexture* create(int width, int height);
  static CCRenderTexture* create(int width, int height, CCTexture2DPixelFormat format);
  /// With a depth (and stencil) renderbuffer of `depthStencilFormat` (such
  /// as GL_DEPTH_COMPONENT16 or GL_DEPTH24_STENCIL8_OES); 0 for none.
  static CCRenderTexture* create(int width, int height, CCTexture2DPixelFormat format,
                                 GLuint depthStencilFormat);

  CCRenderTexture() = default;
  /// Releases the sprite, the texture and its copy and deletes the GL
  /// framebuffer and renderbuffer. Passes of it still open are closed first,
  /// with every pass begun inside them, as `endOpenPasses` closes them.
  ~CCRenderTexture() override;

  /// Makes the texture (cleared to zero), the framebuffer and the sprite.
  /// False with a log line when a side is below 1 point, a side in pixels
  /// exceeds the GL maximum texture size, the texture cannot be made, or
  /// the framebuffer is not complete (the format cannot be drawn into).
  bool initWithWidthAndHeight(int width, int height, CCTexture2DPixelFormat format,
                              GLuint depthStencilFormat);

  /// From here on drawing goes into the texture: the viewport covers the
  /// texture and content laid out for the window is drawn at the same scale.
  void begin();
  /// `begin`, then clears the colour (and depth, and stencil) buffers to the
  /// values given; the GL clear values are restored afterwards.
  void beginWithClear(float r, float g, float b, float a);
  void beginWithClear(float r, float g, float b, float a, float depth);
  void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
  /// Drawing goes back to the framebuffer found by the matching `begin`.
  /// When that `begin` interrupted another open pass, that pass's viewport
  /// and projection are set again; otherwise the window's viewport and the
  /// director's projection. A call without a `begin` is ignored with a log
  /// line.
  void end();
  /// `beginWithClear` with the colour, then `end`.
  void clear(float r, float g, float b, float a);
  /// Clears the depth buffer (if any) to the value.
  void clearDepth(float depth);
  /// Clears the stencil buffer of the framebuffer bound at the time of the
  /// call (the texture's only between `begin` and `end`).
  void clearStencil(int stencil);

  /// For the sprite shadow pass: `begin` with the plain unit projection, so
  /// the caller's matrices are used as they are.
  void beginUnscaled();
  void beginWithClearUnscaled(float r, float g, float b, float a, float depth, int stencil,
                              GLbitfield mask);
  /// `end` without setting the director's projection again.
  void endWithoutProjection();

  /// Closes every pass still open, of any render texture: drawing goes back
  /// to the framebuffer, viewport and projection the outermost one found,
  /// with one log line naming each render texture (once in its life). The
  /// model-view matrices its `begin` pushed are left to the caller: the
  /// director, which calls this after each frame's updates and at the end
  /// of its drawing, puts its stack back as the frame found it. False when
  /// no pass was open.
  static bool endOpenPasses();

  /// A new image (the caller releases it) of the texture's pixels; when
  /// flipped, the image's first row is the top of the picture. Null when
  /// there is no texture.
  CCImage* newCCImage(bool flipImage = true);
  /// Writes the picture to `path` as given, keeping alpha in a PNG: PNG
  /// when the path contains ".png", JPEG otherwise. False with a log line
  /// for an empty path or when the file cannot be written.
  bool saveToFile(const char* path);
  /// Writes the picture without alpha under the writable folder; `name`
  /// must stay inside it (not absolute, no ".." part). The format argument
  /// is not used: the type follows the name as above.
  bool saveToFile(const char* name, tCCImageFormat format);

  CCSprite* getSprite() const { return m_sprite; }
  /// Holds the new sprite and lets go of the old; the children stay as
  /// they are.
  void setSprite(CCSprite* sprite);


 protected:
  // The visit draws the sprite under the node's transform (through the
  // node's grid while it is active, under its ancestors); no other child is
  // visited.

  bool gridCoversAncestors() const override { return true; }
  void visitContents() override;

 private:
  bool writeImage(const std::string& path, bool withoutAlpha);
  void beginWithScale(bool scaled);
  void clearWithMask(float r, float g, float b, float a, float depth, int stencil, GLbitfield mask);
  void endPass(bool withProjection);
  static void closePassesFrom(size_t outermost);

  CCSprite* m_sprite = nullptr;
  GLuint m_framebuffer = 0;
  GLuint m_depthRenderBuffer = 0;
  /// Whether a pass of it left open has been logged.
  bool m_leftOpenLogged = false;
  CCTexture2D* m_texture = nullptr;
  CCTexture2D* m_textureCopy = nullptr;
};

}  // namespace gx
