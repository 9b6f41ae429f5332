/*
 * Creates one shared record on first use and fills it from the GL context through probe, after
 * which its getters answer without calling GL.
 */
#include "engine/core/CCConfiguration.h"

#include <cstring>

#include "engine/rendering/GLCalls.h"

namespace gx {

namespace {

CCConfiguration* s_sharedConfiguration = nullptr;

constexpr GLenum kMaxSamples = 0x8D57;

}  // namespace

CCConfiguration* CCConfiguration::sharedConfiguration() {
  if (!s_sharedConfiguration) {
    s_sharedConfiguration = new CCConfiguration();
    s_sharedConfiguration->probe();
  }
  return s_sharedConfiguration;
}

void CCConfiguration::purgeSharedConfiguration() {
  if (s_sharedConfiguration) {
    CCConfiguration* configuration = s_sharedConfiguration;
    // Cleared before the release, so the static never points at a destroyed record.
    s_sharedConfiguration = nullptr;
    configuration->release();
  }
}

CCConfiguration::~CCConfiguration() = default;

bool CCConfiguration::checkForGLExtension(const char* name) const {
  // A part of a name matches as well: "GL_EXT_discard" is found inside
  // "GL_EXT_discard_framebuffer".
  return m_glExtensions && name && std::strstr(m_glExtensions, name) != nullptr;
}

void CCConfiguration::probe() {
  // Read first, because the extension tests below search this text.
  m_glExtensions = reinterpret_cast<const char*>(gl::getString(GL_EXTENSIONS));
  gl::getIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
  gl::getIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &m_maxTextureUnits);
  gl::getIntegerv(kMaxSamples, &m_maxSamplesAllowed);

  m_supportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
  m_supportsNPOT = true;
  m_supportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
  m_supportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
  // Without a vendor prefix this matches both GL_OES_vertex_array_object and
  // GL_ARB_vertex_array_object.
  m_supportsShareableVAO = checkForGLExtension("vertex_array_object");
}

}  // namespace gx
