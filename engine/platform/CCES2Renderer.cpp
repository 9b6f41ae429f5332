/*
 * Owns the framebuffers the engine draws into, shows finished frames and, on request, keeps a copy
 * of the frame shown last. create only makes names and attachments; resizeFromLayer must follow to
 * give them storage and has to run again when the surface changes size, and present then runs once
 * per frame. The framebuffer binding is shared state: resizing and presenting leave the drawing
 * target bound for the next frame, while the clearing and copying helpers save the binding and put
 * it back.
 */
#include "engine/platform/CCES2Renderer.h"

#include <algorithm>
#include <cstdio>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/GLSurface.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {

// ES 3.0 names, absent from the ES 2.0 headers.
constexpr GLenum kMaxSamples = 0x8D57;        // GL_MAX_SAMPLES
// Separate read and draw bindings let present name a source and a target for the resolve at the
// same time.
constexpr GLenum kReadFramebuffer = 0x8CA8;   // GL_READ_FRAMEBUFFER
constexpr GLenum kDrawFramebuffer = 0x8CA9;   // GL_DRAW_FRAMEBUFFER

// The platform log: the text as it stands, one line.
void platformLog(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

// Gives a framebuffer's colour the cleared frame: transparent black, what a
// new offscreen framebuffer reads as where no frame was drawn. The clear
// colour, the scissor test and the framebuffer binding stay as they were.
void clearToNoFrame(GLuint framebuffer) {
  GLint drawing = 0;
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
  GLfloat clearColour[4] = {};
  gl::getFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  GLint scissored = 0;
  gl::getIntegerv(GL_SCISSOR_TEST, &scissored);
  gl::bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // The scissor test also limits glClear, so it is switched off to reach the whole framebuffer.
  if (scissored) gl::disable(GL_SCISSOR_TEST);
  gl::clearColor(0, 0, 0, 0);
  gl::clear(GL_COLOR_BUFFER_BIT);
  gl::clearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  if (scissored) gl::enable(GL_SCISSOR_TEST);
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
}

}  // namespace

// glGetError reports an error recorded by some earlier call and clears it. The operation and
// position therefore tell where the error was noticed, which may be later than where it arose.
void checkGLError(const char* operation, int position) {
  const GLenum error = gl::getError();
  if (error != GL_NO_ERROR) {
    std::printf("OpenGL error 0x%04X in %s %d\n", error, operation, position);
    std::fflush(stdout);
  }
}

CCES2Renderer* CCES2Renderer::create(GLSurface* surface, GLenum depthFormat, GLenum pixelFormat,
                                     bool multiSampling, unsigned numberOfSamples) {
  // The context has to be current before the GL calls below, so this check comes first and nothing
  // needs undoing when it fails.
  if (!surface || !surface->makeCurrent()) {
    CCLog("the GL renderer has no context it can make current");
    return nullptr;
  }
  auto* renderer = new CCES2Renderer();
  // Stored without taking ownership. The destructor still calls the surface, so it must outlive
  // the renderer.
  renderer->m_surface = surface;
  renderer->m_depthFormat = depthFormat;
  renderer->m_pixelFormat = pixelFormat;
  // The renderbuffer is attached here without storage; the framebuffer becomes usable only once
  // resizeFromLayer allocates it. On a window both names stay 0, which makes later binds of the
  // default framebuffer select the window's own.
  if (!surface->hasDrawableFramebuffer()) {
    gl::genFramebuffers(1, &renderer->m_defaultFramebuffer);
    gl::genRenderbuffers(1, &renderer->m_colorRenderbuffer);
    gl::bindFramebuffer(GL_FRAMEBUFFER, renderer->m_defaultFramebuffer);
    gl::bindRenderbuffer(GL_RENDERBUFFER, renderer->m_colorRenderbuffer);
    gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderer->m_colorRenderbuffer);
  }
  // In this case the multisampling flag stays false, so the later steps take the plain path.
  if (multiSampling && !gl::hasMultisampleEntryPoints()) {
    CCLog("multisampling with %u samples needs OpenGL ES 3.0 (glRenderbufferStorageMultisample, "
          "glBlitFramebuffer), which this context lacks: drawing without it",
          numberOfSamples);
  } else if (multiSampling) {
    GLint maxSamples = 0;
    gl::getIntegerv(kMaxSamples, &maxSamples);
    renderer->m_multiSampling = true;
    // A negative maximum would turn into a huge number when cast to unsigned, so it is raised to 0
    // first. A maximum of 4 with 8 requested gives 4.
    renderer->m_samplesToUse = std::min(static_cast<unsigned>(std::max(maxSamples, 0)), numberOfSamples);
    gl::genFramebuffers(1, &renderer->m_msaaFramebuffer);
    gl::bindFramebuffer(GL_FRAMEBUFFER, renderer->m_msaaFramebuffer);
  }
  checkGLError("CCES2Renderer::create", 0);
  return renderer;
}

CCES2Renderer::~CCES2Renderer() {
  char text[96];
  std::snprintf(text, sizeof(text), "gx: deallocing %s", description().c_str());
  platformLog(text);
  // Without the context the names cannot be deleted, and the GL calls would act on whichever
  // context is current instead.
  if (!m_surface->makeCurrent()) return;
  // Bound through the state cache, so deleted through it as well.
  if (m_keptFrameTexture) ccGLStateDeleteTexture(m_keptFrameTexture);
  // Names that are still 0 were not generated in this configuration and are skipped.
  for (GLuint* name : {&m_defaultFramebuffer, &m_msaaFramebuffer, &m_keptFrameFramebuffer}) {
    if (*name) {
      gl::deleteFramebuffers(1, name);
      *name = 0;
    }
  }
  for (GLuint* name : {&m_colorRenderbuffer, &m_depthBuffer, &m_msaaColorbuffer}) {
    if (*name) {
      gl::deleteRenderbuffers(1, name);
      *name = 0;
    }
  }
}

bool CCES2Renderer::resizeFromLayer() {
  m_backingWidth = m_surface->width();
  m_backingHeight = m_surface->height();
  char text[64];
  std::snprintf(text, sizeof(text), "gx: surface size: %dx%d", m_backingWidth, m_backingHeight);
  platformLog(text);
  // Relies on the backing size stored just above, and comes before the early return so that a
  // plain window resizes its copy too.
  if (m_keptFrameTexture) sizeKeptFrame();
  const bool drawable = m_surface->hasDrawableFramebuffer();
  if (drawable && !m_multiSampling) {
    // The window's framebuffer, with the window's depth buffer, is the drawable.
    gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }

  if (!drawable) {
    // The attachment made in create persists, so replacing the storage is enough.
    gl::bindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
    gl::renderbufferStorage(GL_RENDERBUFFER, m_pixelFormat, m_backingWidth, m_backingHeight);
    // New storage holds whatever the driver gives: a read before the first
    // frame reads the cleared frame.
    clearToNoFrame(m_defaultFramebuffer);
  }
  checkGLError("resizeFromLayer", 1);

  // Checks whichever framebuffer is bound at the time of the call, so the drawing target must be
  // bound first.
  const auto complete = [&text]() {
    const GLenum status = gl::checkFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    std::snprintf(text, sizeof(text), "Failed to make complete framebuffer object 0x%X", status);
    platformLog(text);
    return false;
  };
  if (m_multiSampling) {
    // The engine draws here; the default framebuffer only takes the resolve.
    if (m_msaaColorbuffer) gl::deleteRenderbuffers(1, &m_msaaColorbuffer);
    gl::bindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
    gl::genRenderbuffers(1, &m_msaaColorbuffer);
    gl::bindRenderbuffer(GL_RENDERBUFFER, m_msaaColorbuffer);
    gl::renderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(m_samplesToUse), m_pixelFormat,
                                       m_backingWidth, m_backingHeight);
    gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaaColorbuffer);
    // Stops before depth storage is allocated when the colour attachment alone already fails.
    if (!complete()) return false;
  } else {
    gl::bindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
  }

  // A depth format of 0 means no depth buffer. Unlike the multisample colour buffer, the depth
  // renderbuffer keeps its name across resizes and only gets new storage.
  if (m_depthFormat) {
    if (!m_depthBuffer) gl::genRenderbuffers(1, &m_depthBuffer);
    gl::bindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    // Colour and depth must have the same sample count, otherwise the framebuffer is incomplete.
    if (m_multiSampling) {
      gl::renderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(m_samplesToUse), m_depthFormat,
                                         m_backingWidth, m_backingHeight);
    } else {
      gl::renderbufferStorage(GL_RENDERBUFFER, m_depthFormat, m_backingWidth, m_backingHeight);
    }
    gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    // The format packs depth and stencil together, so one renderbuffer serves both attachments.
    if (m_depthFormat == kGLDepthFormat24Stencil8) {
      gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    }
    // Takes the depth buffer off the binding point, so that later renderbuffer calls do not change
    // it by accident.
    gl::bindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
  }
  checkGLError("resizeFromLayer", 2);
  return complete();
}

void CCES2Renderer::present() {
  if (m_multiSampling) {
    gl::bindFramebuffer(kReadFramebuffer, m_msaaFramebuffer);
    gl::bindFramebuffer(kDrawFramebuffer, m_defaultFramebuffer);
    // Source and target rectangles are identical because a multisample resolve in ES 3.0 can
    // neither scale nor shift.
    gl::blitFramebuffer(0, 0, m_backingWidth, m_backingHeight, 0, 0, m_backingWidth, m_backingHeight,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (m_keptFrameTexture) {
    // Decided anew for each frame, after the resolve and before the swap. Skipping a copy clears
    // the flag, so keepsLastShownFrame stops vouching for the older picture.
    m_lastShownKept = !m_copies || m_copies();
    if (m_lastShownKept) keepFrame();
  }
  m_surface->present();
  if (m_multiSampling) gl::bindFramebuffer(GL_FRAMEBUFFER, m_msaaFramebuffer);
}

void CCES2Renderer::keepShownFrames() {
  // A repeated call changes nothing, so the copy already held survives.
  if (m_keptFrameTexture || !m_surface->hasDrawableFramebuffer()) return;
  gl::genTextures(1, &m_keptFrameTexture);
  // A name becomes a texture when first bound; only then can it be attached.
  ccGLStateBindTexture2DN(0, m_keptFrameTexture);
  GLint drawing = 0;
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
  gl::genFramebuffers(1, &m_keptFrameFramebuffer);
  gl::bindFramebuffer(GL_FRAMEBUFFER, m_keptFrameFramebuffer);
  gl::framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_keptFrameTexture, 0);
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
  // Runs after the texture is attached, because the clear in sizeKeptFrame reaches the texture
  // through its framebuffer.
  sizeKeptFrame();
}

bool CCES2Renderer::keepsLastShownFrame() const {
  if (!m_surface->hasDrawableFramebuffer()) return true;
  return m_keptFrameTexture && m_lastShownKept;
}

bool CCES2Renderer::shownFrameFramebuffer(GLuint& framebuffer) const {
  // Written even when the result is false; in a window that keeps no frames it is then 0, the
  // window's own framebuffer. Callers must test the result before reading.
  framebuffer = m_surface->hasDrawableFramebuffer() ? m_keptFrameFramebuffer : m_defaultFramebuffer;
  return keepsLastShownFrame();
}

void CCES2Renderer::sizeKeptFrame() {
  ccGLStateBindTexture2DN(0, m_keptFrameTexture);
  // A null pointer allocates storage with undefined contents, hence the clear that follows.
  gl::texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_backingWidth, m_backingHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
  clearToNoFrame(m_keptFrameFramebuffer);
  // After a resize the cleared picture counts as current until a frame is shown uncopied.
  m_lastShownKept = true;
}

void CCES2Renderer::keepFrame() {
  GLint drawing = 0;
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &drawing);
  // Copies read the read framebuffer: after a resolve it is still the
  // multisample one.
  gl::bindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
  ccGLStateBindTexture2DN(0, m_keptFrameTexture);
  // Writes into existing storage, so the texture must already have the backing size;
  // resizeFromLayer ensures this by calling sizeKeptFrame at each resize.
  gl::copyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, m_backingWidth, m_backingHeight);
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawing));
}

std::string CCES2Renderer::description() const {
  char text[96];
  std::snprintf(text, sizeof(text), "<CCES2Renderer = %p | size = %ix%i>", static_cast<const void*>(this),
                m_backingWidth, m_backingHeight);
  return text;
}

}  // namespace gx
