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
/// A point is drawn at the texture's own scale: a pixel of the texture is a
/// point divided by the content scale, from its lower-left corner, whatever
/// the window's shape and whatever pass encloses this one. Passes nest and
/// may end in any order (see `ccBeginPass`): when the last open pass goes,
/// the window is the target again. A pass still open when the frame's
/// updates are done, or when its drawing ends, is closed then (see
/// `endOpenPasses`). Main thread only, with the GL context current.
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
  /// framebuffer and renderbuffer. Passes of it still open end first, with
  /// the line `endOpenPasses` writes; passes begun inside them go on.
  ~CCRenderTexture() override;

  /// Makes the texture (cleared to zero), the framebuffer and the sprite.
  /// False with a log line when a side is below 1 point, a side in pixels
  /// exceeds the GL maximum texture size, the texture cannot be made, or
  /// the framebuffer is not complete (the format cannot be drawn into).
  bool initWithWidthAndHeight(int width, int height, CCTexture2DPixelFormat format,
                              GLuint depthStencilFormat);

  /// From here on drawing goes into the texture: the viewport covers the
  /// texture, which shows the points from (0, 0) at the content scale; the
  /// model-view matrices stay as they are.
  void begin();
  /// `begin`, then clears the colour (and depth, and stencil) buffers to the
  /// values given; the GL clear values are restored afterwards.
  void beginWithClear(float r, float g, float b, float a);
  void beginWithClear(float r, float g, float b, float a, float depth);
  void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
  /// Ends the innermost open pass of this render texture. Ended while it is
  /// the innermost open pass, drawing goes back to the target its `begin`
  /// found (framebuffer, viewport, projection and scissor). Ended while
  /// passes begun inside it are open, the innermost of those goes on, and
  /// gives back when it ends what this one found; that is logged once in the
  /// render texture's life. A call without a `begin` is ignored, with a log
  /// line the first time in the render texture's life.
  void end();
  /// `beginWithClear` with the colour, then `end`.
  void clear(float r, float g, float b, float a);
  /// Clears the depth buffer (if any) to the value.
  void clearDepth(float depth);
  /// Clears the stencil buffer of the framebuffer bound at the time of the
  /// call (the texture's only between `begin` and `end`).
  void clearStencil(int stencil);

  /// For a glow: a pass in which the texture's lower-left pixels show
  /// `points` (a rect in the design's points) at the content scale, those
  /// pixels cleared to transparent black. False, with nothing begun, when
  /// the texture is smaller than that.
  bool beginWithClearOver(const CCRect& points);

  /// Closes every pass still open, of any render texture: drawing goes back
  /// to the target the outermost one found, with one log line naming each
  /// render texture (once in its life). The director calls this after each
  /// frame's updates and at the end of its drawing. False when no pass was
  /// open.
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
  /// Begins a pass whose lower-left `pixels` show `points`.
  void beginOver(const CCRect& points, const CCSize& pixels);
  void clearWithMask(float r, float g, float b, float a, float depth, int stencil, GLbitfield mask);
  /// The line of a pass left open, once in the render texture's life.
  void logLeftOpen();

  CCSprite* m_sprite = nullptr;
  GLuint m_framebuffer = 0;
  GLuint m_depthRenderBuffer = 0;
  /// Whether a pass of it left open has been logged.
  bool m_leftOpenLogged = false;
  /// Whether an end out of order has been logged.
  bool m_outOfOrderLogged = false;
  /// Whether an end without a pass open has been logged.
  bool m_strayEndLogged = false;
  CCTexture2D* m_texture = nullptr;
  CCTexture2D* m_textureCopy = nullptr;
};

}  // namespace gx
