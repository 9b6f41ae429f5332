/*
 * Draws nodes into a texture and gives the result back as a sprite, an image or a saved file.
 * Creation builds the texture, framebuffer and sprite in one go, and the destructor frees whatever
 * part of them exists. The begin functions open their pass through beginOver, which enters it in
 * the pass list kept behind ccBeginPass; end, the destructor and endOpenPasses take passes off
 * that list. Saving goes through writeImage to newCCImage, which opens a pass of its own to read
 * the pixels. Passes need a successful init first, since they use m_texture without a check.
 */
#include "engine/rendering/CCRenderTexture.h"

#include <GLES2/gl2ext.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CCConfiguration.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/ccUtils.h"
#include "engine/core/support/FileNames.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccDrawTarget.h"

namespace gx {
namespace {

// Init puts this binding back when it is done. It need not be 0, because a render texture can be
// created while another one's pass is open.
GLint currentFramebuffer() {
  GLint binding = 0;
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
  return binding;
}

}  // namespace

CCRenderTexture* CCRenderTexture::create(int width, int height) {
  return create(width, height, kCCTexture2DPixelFormat_RGBA8888, 0);
}

CCRenderTexture* CCRenderTexture::create(int width, int height, CCTexture2DPixelFormat format) {
  return create(width, height, format, 0);
}

CCRenderTexture* CCRenderTexture::create(int width, int height, CCTexture2DPixelFormat format,
                                         GLuint depthStencilFormat) {
  auto* renderTexture = new CCRenderTexture();
  // Init can stop halfway. Releasing the only reference then runs the destructor, which skips
  // members still null or 0 and frees the rest, so the failure paths in init need no clean-up of
  // their own.
  if (!renderTexture->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
    renderTexture->release();
    return nullptr;
  }
  renderTexture->autorelease();
  return renderTexture;
}

CCRenderTexture::~CCRenderTexture() {
  // The same render texture can have several passes open, so they are ended one at a time until
  // none is left. This comes before the releases because an open pass still refers to this object
  // and its framebuffer, and logLeftOpen reads m_texture.
  while (ccEndPass(this) != ccPassEnd::kNotOpen) {
    logLeftOpen();
  }
  if (m_sprite) m_sprite->release();
  if (m_textureCopy) m_textureCopy->release();
  if (m_texture) m_texture->release();
  if (m_framebuffer) gl::deleteFramebuffers(1, &m_framebuffer);
  if (m_depthRenderBuffer) gl::deleteRenderbuffers(1, &m_depthRenderBuffer);
}

bool CCRenderTexture::initWithWidthAndHeight(int width, int height, CCTexture2DPixelFormat format,
                                             GLuint depthStencilFormat) {
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  const int maxSize = CCConfiguration::sharedConfiguration()->getMaxTextureSize();
  // Fractions of a pixel are cut off: 101 points at a scale of 1.5 give 151 pixels. A side below 1
  // point counts as 0 pixels and is refused below, as is 1 point at a scale of 0.5.
  const long pixelsWide = width >= 1 ? static_cast<long>(static_cast<float>(width) * scale) : 0;
  const long pixelsHigh = height >= 1 ? static_cast<long>(static_cast<float>(height) * scale) : 0;
  if (pixelsWide < 1 || pixelsHigh < 1 || pixelsWide > maxSize || pixelsHigh > maxSize) {
    CCLog(
        "CCRenderTexture: a render texture of %d x %d points (%ld x %ld pixels) is not possible "
        "(sides from 1 to %d pixels)",
        width, height, pixelsWide, pixelsHigh, maxSize);
    return false;
  }
  size_t bufferWide = static_cast<size_t>(pixelsWide);
  size_t bufferHigh = static_cast<size_t>(pixelsHigh);
  // Without support for other sizes the buffers grow to powers of two, so 151 x 100 pixels are
  // stored as 256 x 128. The depth buffer uses the same padded size as the texture.
  if (!CCConfiguration::sharedConfiguration()->supportsNPOT()) {
    bufferWide = ccNextPOT(static_cast<uint32_t>(bufferWide));
    bufferHigh = ccNextPOT(static_cast<uint32_t>(bufferHigh));
  }
  const GLint oldFramebuffer = currentFramebuffer();
  // The trailing () sets every byte to zero, so the texture starts out transparent black. The
  // buffer takes four bytes a pixel, the size of RGBA8888, whatever format was asked for.
  std::unique_ptr<unsigned char[]> zeros(
      new (std::nothrow) unsigned char[bufferWide * bufferHigh * 4]());
  if (!zeros) {
    CCLog("CCRenderTexture: no memory for %zu x %zu pixels", bufferWide, bufferHigh);
    return false;
  }
  // The content size stays at the unpadded pixels (151 x 100 in the example above). Passes and
  // read-back take their size from it and so leave the padding out.
  const CCSize contentSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
  m_texture = new CCTexture2D();
  if (!m_texture->initWithData(zeros.get(), format, static_cast<unsigned int>(bufferWide),
                               static_cast<unsigned int>(bufferHigh), contentSize)) {
    CCLog("CCRenderTexture: the texture of %d x %d points cannot be made", width, height);
    return false;
  }
  GLint oldRenderbuffer = 0;
  gl::getIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderbuffer);
  // The copy is an extra that beginOver attaches for its clear. If it cannot be made, the pointer
  // goes back to null, beginOver skips that step and init carries on.
  if (CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
    m_textureCopy = new CCTexture2D();
    if (!m_textureCopy->initWithData(zeros.get(), format, static_cast<unsigned int>(bufferWide),
                                     static_cast<unsigned int>(bufferHigh), contentSize)) {
      m_textureCopy->release();
      m_textureCopy = nullptr;
    }
  }

  gl::genFramebuffers(1, &m_framebuffer);
  gl::bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  gl::framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           m_texture->getName(), 0);
  if (depthStencilFormat != 0) {
    gl::genRenderbuffers(1, &m_depthRenderBuffer);
    gl::bindRenderbuffer(GL_RENDERBUFFER, m_depthRenderBuffer);
    gl::renderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, static_cast<GLsizei>(bufferWide),
                            static_cast<GLsizei>(bufferHigh));
    gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                m_depthRenderBuffer);
    // This format packs depth and stencil into one buffer, so the same renderbuffer is attached at
    // both points. With other formats the framebuffer gets no stencil attachment.
    if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES) {
      gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m_depthRenderBuffer);
    }
  }
  // The status is that of the bound framebuffer, so it is read before the old bindings return.
  // Both bindings are restored before the result is tested, so a failed init leaves them as it
  // found them too.
  const GLenum status = gl::checkFramebufferStatus(GL_FRAMEBUFFER);
  gl::bindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderbuffer));
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    CCLog(
        "CCRenderTexture: cannot draw into a %s texture of %d x %d points with depth format "
        "0x%04x (framebuffer status 0x%04x)",
        m_texture->stringForFormat() ? m_texture->stringForFormat() : "?", width, height,
        depthStencilFormat, status);
    return false;
  }
  m_texture->setAliasTexParameters();

  m_sprite = new CCSprite();
  m_sprite->initWithTexture(m_texture);
  // GL stores the bottom row of the picture first, while a sprite shows the first row of its
  // texture at the top. The negative scale turns the picture upright.
  m_sprite->setScaleY(-1);
  // The source colour is added unscaled, which treats the texture's colours as already multiplied
  // by their alpha. A source factor of GL_SRC_ALPHA would apply the alpha a second time and darken
  // soft edges.
  m_sprite->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  addChild(m_sprite);
  return true;
}

void CCRenderTexture::setSprite(CCSprite* sprite) {
  // Retaining before releasing keeps the sprite alive when the one passed in is already held here.
  if (sprite) sprite->retain();
  if (m_sprite) m_sprite->release();
  m_sprite = sprite;
}

// Passes.

void CCRenderTexture::beginOver(const CCRect& points, const CCSize& pixels) {
  // The pass has to be open first: the attachment calls below act on the bound framebuffer, and
  // before this call that is still the enclosing target.
  ccBeginPass(this, m_framebuffer, points, static_cast<GLsizei>(pixels.width),
              static_cast<GLsizei>(pixels.height));
  if (m_textureCopy) {
    // The clear reaches the copy and the depth buffer; the texture keeps
    // what was drawn into it.
    gl::framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             m_textureCopy->getName(), 0);
    gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             m_texture->getName(), 0);
  }
}

void CCRenderTexture::begin() {
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  const CCSize pixels = m_texture->getContentSizeInPixels();
  // Dividing by the scale turns pixels back into points: a texture of 200 x 100 pixels at scale 2
  // shows 100 x 50 points, one texture pixel for each scaled pixel.
  beginOver(CCRect(0, 0, pixels.width / scale, pixels.height / scale), pixels);
}

bool CCRenderTexture::beginWithClearOver(const CCRect& points) {
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  const CCSize pixels(std::round(points.size.width * scale), std::round(points.size.height * scale));
  const CCSize texture = m_texture->getContentSizeInPixels();
  // Written as a negated test so that a size that is not a number, which fails every comparison,
  // is refused as well. Sides are rounded first: 30.3 points at scale 2 become 61 pixels.
  if (!(pixels.width >= 1 && pixels.height >= 1 && pixels.width <= texture.width &&
        pixels.height <= texture.height)) {
    return false;
  }
  beginOver(points, pixels);
  // A GL clear ignores the viewport but respects the scissor box. The box limits the clear to the
  // pixels this pass uses, and the rest of the texture keeps its contents.
  gl::enable(GL_SCISSOR_TEST);
  gl::scissor(0, 0, static_cast<GLsizei>(pixels.width), static_cast<GLsizei>(pixels.height));
  clearWithMask(0, 0, 0, 0, 0, 0, GL_COLOR_BUFFER_BIT);
  gl::disable(GL_SCISSOR_TEST);
  return true;
}

// Each clear value is read, set and put back only if its buffer is in the mask. Callers can
// therefore pass 0 for the others, as those arguments never reach GL.
void CCRenderTexture::clearWithMask(float r, float g, float b, float a, float depth, int stencil,
                                    GLbitfield mask) {
  GLfloat oldColor[4] = {};
  GLfloat oldDepth = 0;
  GLint oldStencil = 0;
  if (mask & GL_COLOR_BUFFER_BIT) {
    gl::getFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    gl::clearColor(r, g, b, a);
  }
  if (mask & GL_DEPTH_BUFFER_BIT) {
    gl::getFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    gl::clearDepthf(depth);
  }
  if (mask & GL_STENCIL_BUFFER_BIT) {
    gl::getIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
    gl::clearStencil(stencil);
  }
  gl::clear(mask);
  if (mask & GL_COLOR_BUFFER_BIT)
    gl::clearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
  if (mask & GL_DEPTH_BUFFER_BIT) gl::clearDepthf(oldDepth);
  if (mask & GL_STENCIL_BUFFER_BIT) gl::clearStencil(oldStencil);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  clearWithMask(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depth) {
  begin();
  clearWithMask(r, g, b, a, depth, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
  begin();
  clearWithMask(r, g, b, a, depth, stencil,
                GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void CCRenderTexture::end() {
  switch (ccEndPass(this)) {
    case ccPassEnd::kNotOpen:
      // The flag lasts as long as the object, so a stray end repeated in each frame writes one
      // line rather than one per frame.
      if (!m_strayEndLogged) {
        m_strayEndLogged = true;
        CCLog("CCRenderTexture::end: no begin to end");
      }
      break;
    case ccPassEnd::kOutOfOrder:
      if (!m_outOfOrderLogged) {
        m_outOfOrderLogged = true;
        CCLog("CCRenderTexture %p (tag %d): ended while a pass begun inside it is still open; "
              "that pass draws on and gives the target back when it ends",
              static_cast<void*>(this), getTag());
      }
      break;
    case ccPassEnd::kEnded:
      break;
  }
}

bool CCRenderTexture::endOpenPasses() {
  const std::vector<ccOpenPass>& open = ccOpenPasses();
  // Goes from the innermost pass outwards and logs before anything is closed, while the list still
  // names the owners. A pass may have no owner and is then closed without a line.
  for (auto pass = open.rbegin(); pass != open.rend(); ++pass) {
    if (pass->owner) {
      pass->owner->logLeftOpen();
    }
  }
  return ccEndAllPasses();
}

// The destructor and endOpenPasses share this flag, so a render texture reported by one of them is
// not reported again by the other.
void CCRenderTexture::logLeftOpen() {
  if (m_leftOpenLogged) {
    return;
  }
  m_leftOpenLogged = true;
  const CCSize size = m_texture->getContentSizeInPixels();
  CCLog("CCRenderTexture %p (%g x %g pixels, tag %d): a pass begun was not ended; closed "
        "where it began",
        static_cast<void*>(this), size.width, size.height, getTag());
}

void CCRenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

void CCRenderTexture::clearDepth(float depth) {
  begin();
  clearWithMask(0, 0, 0, 0, depth, 0, GL_DEPTH_BUFFER_BIT);
  end();
}

void CCRenderTexture::clearStencil(int stencil) {
  clearWithMask(0, 0, 0, 0, 0, stencil, GL_STENCIL_BUFFER_BIT);
}

// Drawing.

void CCRenderTexture::visitContents() {
  // The sprite is null after setSprite(nullptr); only draw() runs then.
  if (m_sprite) m_sprite->visit();
  draw();
}

// Read-back.

CCImage* CCRenderTexture::newCCImage(bool flipImage) {
  if (!m_texture) {
    return nullptr;
  }
  // Sizes come from the content size, and the read asks for RGBA bytes whatever the texture's
  // format, hence four bytes a pixel. The second buffer is needed because rows are copied in a
  // different order when flipping.
  const CCSize size = m_texture->getContentSizeInPixels();
  const int width = static_cast<int>(size.width);
  const int height = static_cast<int>(size.height);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[rowBytes * height]);
  std::unique_ptr<unsigned char[]> rows(new (std::nothrow) unsigned char[rowBytes * height]);
  if (!pixels || !rows) {
    CCLog("CCRenderTexture::newCCImage: no memory for %d x %d pixels", width, height);
    return nullptr;
  }
  begin();
  gl::pixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
  end();
  for (int row = 0; row < height; ++row) {
    // GL returns the bottom row first. When flipping a picture 4 rows high, row 0 is taken from
    // row 3 and row 3 from row 0.
    const int from = flipImage ? height - 1 - row : row;
    std::memcpy(rows.get() + rowBytes * row, pixels.get() + rowBytes * from, rowBytes);
  }
  auto* image = new CCImage();
  if (!image->initWithFileData(rows.get(), static_cast<long>(rowBytes * height),
                               CCImage::kFormatRawData, width, height, 8)) {
    image->release();
    return nullptr;
  }
  return image;
}

bool CCRenderTexture::saveToFile(const char* path) {
  if (!path || !*path) {
    CCLog("CCRenderTexture::saveToFile: no path to write to");
    return false;
  }
  return writeImage(path, false);
}

bool CCRenderTexture::saveToFile(const char* name, tCCImageFormat /*format*/) {
  if (!name || !*name || !isNameInsideFolder(name)) {
    CCLog("CCRenderTexture::saveToFile: \"%s\" is not a file name inside the writable folder",
          name ? name : "(null)");
    return false;
  }
  return writeImage(CCFileUtils::sharedFileUtils()->getWriteablePath() + name, true);
}

bool CCRenderTexture::writeImage(const std::string& path, bool withoutAlpha) {
  // Files are written top row first, so the image is always flipped here. The image belongs to
  // this function and is released whether or not the write succeeds.
  CCImage* image = newCCImage(true);
  if (!image) {
    return false;
  }
  const bool written = image->writeToFile(path.c_str(), withoutAlpha);
  image->release();
  return written;
}

}  // namespace gx
