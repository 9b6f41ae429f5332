#pragma once

#include <GLES2/gl2.h>

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCTexture2DPixelFormat.h"

namespace gx {

class CCGLProgram;
class CCImage;

/// One GL 2D texture with what drawing needs to know of it: pixel format,
/// size in pixels, the part of it the picture occupies (maxS, maxT),
/// premultiplied alpha, mipmaps and a program for its own simple draws.
///
/// Two-phase creation: construct, then one init function; when it returns
/// false the creator releases the texture (init never releases it). Every
/// successful init leaves the program "ShaderPositionTexture" set.
/// Main thread only, with the GL context current.
class CCTexture2D : public CCObject {
 public:
  CCTexture2D();
  /// Releases the program and deletes the GL texture (when there is one)
  /// through the GL state cache.
  ~CCTexture2D() override;

  /// Uploads raw pixels in `pixelFormat` (formats RGBA8888 to RGB5A1; rows
  /// tightly packed, bottom of the texture first as GL reads them) as a new
  /// texture of pixelsWide x pixelsHigh with linear filtering and edges
  /// clamped; null data leaves the pixels undefined (to be drawn into).
  /// `contentSize` (in pixels) is the part the picture occupies.
  /// False with a log line when a side is 0 or above the GL maximum texture
  /// size, the format cannot be uploaded from pixels (compressed or
  /// unknown), or GL reports an error.
  bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                    unsigned int pixelsHigh, const CCSize& contentSize);
  /// A texture of the image, converted to the default alpha pixel format
  /// (see setDefaultAlphaPixelFormat); it has premultiplied alpha when the
  /// image has. False with a log line for a null or empty image, an image
  /// larger than the GL maximum texture size, or a failed upload.
  bool initWithImage(CCImage* image);
  /// initWithImage with an explicit format for images with alpha (a text's
  /// picture keeps 8 bits per channel).
  bool initWithImageInFormat(CCImage* image, CCTexture2DPixelFormat alphaFormat);
  /// A texture of UTF-8 text rendered white on transparent (RGBA8888) by the
  /// platform's text renderer, at least `dimensions` big (0 x 0: the text's
  /// own size) and aligned in it. False when the text cannot be rendered.
  bool initWithString(const char* text, const char* fontName, float fontSize,
                      const CCSize& dimensions, CCTextAlignment hAlignment,
                      CCVerticalTextAlignment vAlignment);
  /// The picture `initWithString` makes its texture of, new (the caller
  /// releases it); null when the text cannot be rendered.
  static CCImage* imageWithString(const char* text, const char* fontName, float fontSize,
                                  const CCSize& dimensions, CCTextAlignment hAlignment,
                                  CCVerticalTextAlignment vAlignment);
  /// Whether a picture of that many pixels can become a texture: neither
  /// side above the GL maximum texture size.
  static bool fitsMaxTextureSize(unsigned int pixelsWide, unsigned int pixelsHigh);
  /// Loads a PVR file (version 2 or 3, also inside ".ccz" or ".gz") with
  /// all its mipmap levels. False with a log line when the reader refuses
  /// the file. Levels that stop above 1x1 cannot be sampled with a mipmap
  /// filter: such a texture keeps the non-mipmap form of every minification
  /// filter asked for (until `generateMipmap` completes the chain).
  bool initWithPVRFile(const char* file);
  /// ETC files are not supported (see CCTextureETC): always false, with a
  /// log line; the texture stays empty.
  bool initWithETCFile(const char* file);

  virtual CCTexture2DPixelFormat getPixelFormat() { return m_pixelFormat; }
  virtual unsigned int getPixelsWide() { return m_pixelsWide; }
  virtual unsigned int getPixelsHigh() { return m_pixelsHigh; }
  /// The GL texture name; 0 before a successful init.
  virtual GLuint getName() { return m_name; }
  virtual GLfloat getMaxS() { return m_maxS; }
  virtual void setMaxS(GLfloat maxS) { m_maxS = maxS; }
  virtual GLfloat getMaxT() { return m_maxT; }
  virtual void setMaxT(GLfloat maxT) { m_maxT = maxT; }
  /// The content size in points: pixels divided by the director's content
  /// scale factor.
  virtual CCSize getContentSize();
  virtual CCGLProgram* getShaderProgram() { return m_shaderProgram; }
  /// Retains the new program, releases the old one.
  virtual void setShaderProgram(CCGLProgram* program);

  const CCSize& getContentSizeInPixels() { return m_contentSize; }
  bool hasPremultipliedAlpha() { return m_hasPremultipliedAlpha; }
  bool hasMipmaps() { return m_hasMipmaps; }

  /// The name of the texture's pixel format ("RGBA8888" ...), or null when
  /// the format is unknown.
  const char* stringForFormat();
  /// Bits per pixel of a format (24 for RGB888), or -1 for an unknown one.
  static int bitsPerPixelForFormat(CCTexture2DPixelFormat format);
  /// Bits per pixel of the texture's own format.
  int bitsPerPixelForFormat();

  /// Frees a pixel buffer allocated with malloc.
  void releaseData(void* data);
  /// Returns data unchanged: textures keep no copy of their pixels.
  void* keepData(void* data, unsigned int length);

  /// Binds the texture and sets its min and mag filters and S and T wrap
  /// modes from `texParams`, in that order (null does nothing). A mipmap
  /// min filter on incomplete mipmaps becomes its non-mipmap form.
  void setTexParameters(ccTexParams* texParams);
  /// Linear filtering (linear-mipmap-nearest when the texture has mipmaps).
  void setAntiAliasTexParameters();
  /// Nearest filtering (nearest-mipmap-nearest when it has mipmaps).
  void setAliasTexParameters();
  /// Builds the mipmap chain in GL and marks the texture as having mipmaps.
  void generateMipmap();

  /// Draws the picture with its lower-left corner at `point`, its size that
  /// of the picture in pixels, with the texture's program and the current
  /// matrices.
  void drawAtPoint(const CCPoint& point);
  /// Draws the picture stretched over `rect`.
  void drawInRect(const CCRect& rect);

  /// The pixel format images with alpha are converted to (initially
  /// RGBA8888). Compressed or unknown formats are refused with a log line
  /// and the setting stays as it was.
  static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
  static CCTexture2DPixelFormat defaultAlphaPixelFormat();
  /// Whether textures loaded from PVR files have premultiplied alpha
  /// (initially false).
  static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);

 private:
  void draw(const GLfloat* vertices);
  /// `filter`, or its non-mipmap form when the mipmaps are incomplete.
  GLenum usableMinFilter(GLenum filter) const;

  CCTexture2DPixelFormat m_pixelFormat = kCCTexture2DPixelFormat_RGBA8888;
  unsigned int m_pixelsWide = 0;
  unsigned int m_pixelsHigh = 0;
  GLuint m_name = 0;
  GLfloat m_maxS = 0;
  GLfloat m_maxT = 0;
  CCSize m_contentSize;
  bool m_hasPremultipliedAlpha = false;
  bool m_hasMipmaps = false;
  bool m_incompleteMipmaps = false;
  CCGLProgram* m_shaderProgram = nullptr;
};

}  // namespace gx
