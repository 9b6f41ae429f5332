/*
 * Builds one GL texture from raw pixels, an image, rendered text or a PVR file, and can draw it
 * with the program it holds. Text is rendered to an image, an image is converted to an uploadable
 * format, and both end in initWithData, which uploads first and replaces the old texture only on
 * success. A PVR file bypasses that path: its reader creates the GL name and this object adopts
 * it. The default alpha format and the PVR premultiplied flag are shared by all textures and read
 * at load time, so changing them leaves loaded textures as they are. Filter setters consult the
 * mipmap flags that loading or generateMipmap left behind.
 */
#include "engine/rendering/CCTexture2D.h"

#include <cstdlib>

#include "engine/core/CCConfiguration.h"
#include "engine/core/CCDirector.h"
#include "engine/core/ccUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCTextureETC.h"
#include "engine/rendering/CCTexturePVR.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/TexturePixelConversion.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {

CCTexture2DPixelFormat g_defaultAlphaPixelFormat = kCCTexture2DPixelFormat_RGBA8888;
bool g_pvrHavePremultipliedAlpha = false;

struct FormatInfo {
  const char* name;
  int bitsPerPixel;
  GLenum format;  // 0 for compressed formats, which are not uploaded from pixels
  GLenum type;
};

// Indexed by the numeric value of CCTexture2DPixelFormat, so the rows must stay in the enum's
// order and a new format needs its row at the same position.
const FormatInfo kFormats[] = {
    {"RGBA8888", 32, GL_RGBA, GL_UNSIGNED_BYTE},
    {"RGB888", 24, GL_RGB, GL_UNSIGNED_BYTE},
    {"RGB565", 16, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {"A8", 8, GL_ALPHA, GL_UNSIGNED_BYTE},
    {"I8", 8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {"AI88", 16, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {"RGBA4444", 16, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {"RGB5A1", 16, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {"PVRTC4", 4, 0, 0},
    {"PVRTC2", 2, 0, 0},
};

const FormatInfo* formatInfo(CCTexture2DPixelFormat format) {
  // A negative value turns into a huge unsigned one here, so the single bound check below rejects
  // both ends.
  const auto index = static_cast<unsigned>(format);
  return index < std::size(kFormats) ? &kFormats[index] : nullptr;
}

unsigned int maxTextureSize() {
  const int size = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
  // Without a known limit the result is 0, and every picture with a non-zero side is then refused.
  return size > 0 ? static_cast<unsigned int>(size) : 0;
}

/// The largest row alignment GL may assume for rows of `rowBytes` bytes.
GLint unpackAlignmentFor(size_t rowBytes) {
  // A row of 5 RGB888 pixels has 15 bytes and gives 1, while 3 RGB565 pixels have 6 bytes and give
  // 2. With GL's default of 4, the 15-byte rows would be read as 16 bytes apart, skewing the
  // picture.
  for (GLint alignment : {8, 4, 2}) {
    if (rowBytes % alignment == 0) return alignment;
  }
  return 1;
}

}  // namespace

CCTexture2D::CCTexture2D() = default;

CCTexture2D::~CCTexture2D() {
  if (m_shaderProgram) m_shaderProgram->release();
  // Deleting through the state cache keeps it from treating a dead name as still bound.
  if (m_name != 0) ccGLStateDeleteTexture(m_name);
}

bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat,
                               unsigned int pixelsWide, unsigned int pixelsHigh,
                               const CCSize& contentSize) {
  const FormatInfo* info = formatInfo(pixelFormat);
  // Compressed formats have no GL format in the table, so they stop here before any GL call.
  if (!info || info->format == 0) {
    CCLog("CCTexture2D: pixel format %d cannot be uploaded from pixels",
          static_cast<int>(pixelFormat));
    return false;
  }
  const unsigned int maxSize = maxTextureSize();
  if (pixelsWide == 0 || pixelsHigh == 0 || pixelsWide > maxSize || pixelsHigh > maxSize) {
    CCLog("CCTexture2D: a texture of %ux%u pixels is not possible (the limit is %u)", pixelsWide,
          pixelsHigh, maxSize);
    return false;
  }
  // GL keeps errors until they are read. Older ones are drained so that the check after the upload
  // reports this upload alone.
  while (gl::getError() != GL_NO_ERROR) {
  }
  const size_t rowBytes = static_cast<size_t>(pixelsWide) * info->bitsPerPixel / 8;
  gl::pixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentFor(rowBytes));

  GLuint name = 0;
  gl::genTextures(1, &name);
  ccGLStateBindTexture2D(name);
  // GL's initial minification filter needs mipmaps, which a fresh texture lacks, so sampling would
  // fail without this. Clamping is also what OpenGL ES 2.0 requires for sides that are not powers
  // of two.
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // OpenGL ES 2.0 demands that the internal format equal the pixel format, hence the same value
  // twice.
  gl::texImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info->format),
                 static_cast<GLsizei>(pixelsWide), static_cast<GLsizei>(pixelsHigh), 0,
                 info->format, info->type, data);
  const GLenum error = gl::getError();
  if (error != GL_NO_ERROR) {
    CCLog("CCTexture2D: GL error 0x%04x uploading %ux%u %s pixels", error, pixelsWide, pixelsHigh,
          info->name);
    // Only the new name is dropped. The previous texture and all fields are still untouched, so a
    // failed second init leaves the object as it was, though no longer bound.
    ccGLStateDeleteTexture(name);
    return false;
  }

  // From here nothing can fail, so the old texture can go.
  if (m_name != 0) ccGLStateDeleteTexture(m_name);
  m_name = name;
  m_contentSize = contentSize;
  m_pixelFormat = pixelFormat;
  m_pixelsWide = pixelsWide;
  m_pixelsHigh = pixelsHigh;
  // The share of the texture the picture covers: content 100 pixels wide in a texture of 128 gives
  // 100 / 128 = 0.78125.
  m_maxS = contentSize.width / static_cast<float>(pixelsWide);
  m_maxT = contentSize.height / static_cast<float>(pixelsHigh);
  // Clears what an earlier init may have left. A caller that knows better, such as
  // initWithImageInFormat, must set its flag after this method returns.
  m_hasPremultipliedAlpha = false;
  m_hasMipmaps = false;
  m_incompleteMipmaps = false;
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
  return true;
}

bool CCTexture2D::initWithImage(CCImage* image) {
  return initWithImageInFormat(image, g_defaultAlphaPixelFormat);
}

bool CCTexture2D::initWithImageInFormat(CCImage* image, CCTexture2DPixelFormat alphaFormat) {
  if (!image || !image->getData()) {
    CCLog("CCTexture2D: no image to make a texture of");
    return false;
  }
  const unsigned int width = image->getWidth();
  const unsigned int height = image->getHeight();
  // Checked before converting, so that an oversized picture costs no pixel buffer.
  if (!fitsMaxTextureSize(width, height)) {
    CCLog("CCTexture2D: an image of %ux%u pixels is larger than the limit of %u", width, height,
          maxTextureSize());
    return false;
  }
  // Pictures of this platform always carry alpha; those that do not take
  // the colour formats.
  CCTexture2DPixelFormat format = alphaFormat;
  // The requested format applies to images with alpha only; opaque ones pick theirs by component
  // depth.
  if (!image->hasAlpha()) {
    format = image->getBitsPerComponent() >= 8 ? kCCTexture2DPixelFormat_RGB888
                                               : kCCTexture2DPixelFormat_RGB565;
  }
  // Widened before multiplying, so the product is computed in size_t rather than unsigned int.
  const size_t count = static_cast<size_t>(width) * height;
  const unsigned char* pixels = image->getData();
  // Declared outside the branch because `pixels` may point into it until the upload is done.
  std::unique_ptr<unsigned char[]> converted;
  // The source is already laid out as RGBA8888, so that format uploads straight from the image
  // without a copy.
  if (format != kCCTexture2DPixelFormat_RGBA8888) {
    converted = convertRgbaPixels(pixels, count, format);
    if (!converted) {
      CCLog("CCTexture2D: cannot convert a %ux%u image to %s", width, height,
            formatInfo(format) ? formatInfo(format)->name : "an unknown format");
      return false;
    }
    pixels = converted.get();
  }
  if (!initWithData(pixels, format, width, height,
                    CCSize(static_cast<float>(width), static_cast<float>(height)))) {
    return false;
  }
  // Has to follow initWithData, which resets the flag to false.
  m_hasPremultipliedAlpha = image->isPremultipliedAlpha();
  return true;
}

bool CCTexture2D::initWithString(const char* text, const char* fontName, float fontSize,
                                 const CCSize& dimensions, CCTextAlignment hAlignment,
                                 CCVerticalTextAlignment vAlignment) {
  CCImage* image = imageWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
  if (!image) return false;
  // Full 8 bits per channel keep anti-aliased edges smooth.
  const bool ok = initWithImageInFormat(image, kCCTexture2DPixelFormat_RGBA8888);
  image->release();
  return ok;
}

CCImage* CCTexture2D::imageWithString(const char* text, const char* fontName, float fontSize,
                                      const CCSize& dimensions, CCTextAlignment hAlignment,
                                      CCVerticalTextAlignment vAlignment) {
  // The renderer takes one number: the low hex digit is horizontal (1 left, 2 right, 3 centre),
  // the high one vertical (1 top, 2 bottom, 3 centre). Centred text at the top is 0x10 | 0x3 =
  // 0x13. An unknown vertical value is passed on as it is, without the horizontal part.
  const int horizontal = hAlignment == kCCTextAlignmentLeft     ? 0x1
                         : hAlignment == kCCTextAlignmentCenter ? 0x3
                                                                : 0x2;
  int alignment = static_cast<int>(vAlignment);
  if (vAlignment == kCCVerticalTextAlignmentTop) alignment = 0x10 | horizontal;
  if (vAlignment == kCCVerticalTextAlignmentCenter) alignment = 0x30 | horizontal;
  if (vAlignment == kCCVerticalTextAlignmentBottom) alignment = 0x20 | horizontal;

  auto* image = new CCImage();
  if (!image->initWithText(text, ccSaturatedInt(dimensions.width), ccSaturatedInt(dimensions.height), alignment,
                           fontName, fontSize)) {
    image->release();
    return nullptr;
  }
  return image;
}

bool CCTexture2D::fitsMaxTextureSize(unsigned int pixelsWide, unsigned int pixelsHigh) {
  const unsigned int maxSize = maxTextureSize();
  return pixelsWide <= maxSize && pixelsHigh <= maxSize;
}

bool CCTexture2D::initWithPVRFile(const char* file) {
  auto* pvr = new CCTexturePVR();
  if (!pvr->initWithContentsOfFile(file)) {
    pvr->release();
    return false;
  }
  // Ownership of the GL name moves from the reader to this texture; without this, releasing the
  // reader below would take the texture with it.
  pvr->setRetainName(true);
  if (m_name != 0) ccGLStateDeleteTexture(m_name);
  m_name = pvr->getName();
  // The picture fills the whole texture, so there is no unused margin to leave out.
  m_maxS = 1.0f;
  m_maxT = 1.0f;
  m_pixelsWide = pvr->getWidth();
  m_pixelsHigh = pvr->getHeight();
  m_contentSize = CCSize(static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh));
  m_hasPremultipliedAlpha = g_pvrHavePremultipliedAlpha;
  m_pixelFormat = pvr->getFormat();
  m_hasMipmaps = pvr->getNumberOfMipmaps() > 1;
  // Remembered because every later choice of a minification filter depends on it, see
  // usableMinFilter.
  m_incompleteMipmaps = pvr->hasIncompleteMipmaps();
  pvr->release();
  setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
  return true;
}

bool CCTexture2D::initWithETCFile(const char* file) {
  // The holder never loads on this platform, so there is nothing to adopt.
  auto* etc = new CCTextureETC();
  const bool loaded = etc->initWithFile(file);
  etc->release();
  return loaded;
}

CCSize CCTexture2D::getContentSize() {
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  // At a scale factor of 2, a picture 200 pixels wide is 100 points wide.
  return CCSize(m_contentSize.width / scale, m_contentSize.height / scale);
}

void CCTexture2D::setShaderProgram(CCGLProgram* program) {
  // Retaining first keeps the program alive when the same one is set again.
  if (program) program->retain();
  if (m_shaderProgram) m_shaderProgram->release();
  m_shaderProgram = program;
}

const char* CCTexture2D::stringForFormat() {
  // The name is a string constant of the table, so the caller must not free it.
  const FormatInfo* info = formatInfo(m_pixelFormat);
  return info ? info->name : nullptr;
}

int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format) {
  const FormatInfo* info = formatInfo(format);
  return info ? info->bitsPerPixel : -1;
}

int CCTexture2D::bitsPerPixelForFormat() { return bitsPerPixelForFormat(m_pixelFormat); }

void CCTexture2D::releaseData(void* data) { std::free(data); }

void* CCTexture2D::keepData(void* data, unsigned int) { return data; }

void CCTexture2D::setTexParameters(ccTexParams* texParams) {
  if (!texParams) return;
  ccGLStateBindTexture2D(m_name);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(usableMinFilter(texParams->minFilter)));
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texParams->magFilter));
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(texParams->wrapS));
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(texParams->wrapT));
}

void CCTexture2D::setAntiAliasTexParameters() {
  ccGLStateBindTexture2D(m_name);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(usableMinFilter(m_hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST
                                                                    : GL_LINEAR)));
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CCTexture2D::setAliasTexParameters() {
  ccGLStateBindTexture2D(m_name);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(usableMinFilter(m_hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST
                                                                    : GL_NEAREST)));
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Completes a chain that stopped early, but leaves the current filter alone: call a filter setter
// afterwards to have the new levels sampled.
void CCTexture2D::generateMipmap() {
  ccGLStateBindTexture2D(m_name);
  gl::generateMipmap(GL_TEXTURE_2D);
  m_hasMipmaps = true;
  m_incompleteMipmaps = false;
}

GLenum CCTexture2D::usableMinFilter(GLenum filter) const {
  // A mipmap filter on an incomplete chain makes GL treat the whole texture as incomplete and
  // sample it as black. The reduced form keeps the filtering within a level:
  // GL_LINEAR_MIPMAP_NEAREST becomes GL_LINEAR.
  if (!m_incompleteMipmaps) return filter;
  switch (filter) {
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR:
      return GL_NEAREST;
    case GL_LINEAR_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_LINEAR:
      return GL_LINEAR;
    default:
      return filter;
  }
}

void CCTexture2D::drawAtPoint(const CCPoint& point) {
  // Gives back the content size in pixels: 128 * 0.78125 = 100. A changed maxS or maxT therefore
  // also changes the size drawn.
  const GLfloat width = static_cast<GLfloat>(m_pixelsWide) * m_maxS;
  const GLfloat height = static_cast<GLfloat>(m_pixelsHigh) * m_maxT;
  const GLfloat vertices[] = {point.x,         point.y,          point.x + width, point.y,
                              point.x,         point.y + height, point.x + width,
                              point.y + height};
  draw(vertices);
}

void CCTexture2D::drawInRect(const CCRect& rect) {
  // Corners in triangle-strip order: lower left, lower right, upper left, upper right. The texture
  // coordinates in draw follow the same order.
  const GLfloat vertices[] = {rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMinY(),
                              rect.getMinX(), rect.getMaxY(), rect.getMaxX(), rect.getMaxY()};
  draw(vertices);
}

void CCTexture2D::draw(const GLfloat* vertices) {
  if (!m_shaderProgram || m_name == 0) return;
  // The lower corners take m_maxT and the upper ones 0, so the first row uploaded appears at the
  // top.
  const GLfloat coordinates[] = {0.0f, m_maxT, m_maxS, m_maxT, 0.0f, 0.0f, m_maxS, 0.0f};
  ccGLStateEnableVertexAttribs(ccVertexAttribFlagPosition | ccVertexAttribFlagTexCoords);
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  ccGLStateBindTexture2D(m_name);
  // These are client-memory arrays, read during glDrawArrays, so locals suffice. No array buffer
  // may be bound, or GL would take the pointers for offsets into it.
  gl::vertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
  gl::vertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
  gl::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format) {
  const FormatInfo* info = formatInfo(format);
  // The format must be one initWithData accepts, since every image with alpha loaded by
  // initWithImage will use it.
  if (!info || info->format == 0) {
    CCLog("CCTexture2D: %s cannot be the default pixel format (images are not converted to it)",
          info ? info->name : "an unknown format");
    return;
  }
  g_defaultAlphaPixelFormat = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

void CCTexture2D::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
  g_pvrHavePremultipliedAlpha = haveAlphaPremultiplied;
}

}  // namespace gx
