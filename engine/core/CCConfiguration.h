#pragma once

#include "engine/core/CCObject.h"

namespace gx {

/// The shared record of what the GL implementation can do, probed once from
/// the current GL context: the texture limits, a few extension flags and the
/// extension text itself. Textures, PVR loading and render textures consult
/// it. Main thread only.
class CCConfiguration : public CCObject {
 public:
  /// The shared record. The first call creates it and probes the GL context,
  /// so it must happen with a context current; without one the record keeps
  /// whatever GL answers (no extension text: every extension test is false).
  static CCConfiguration* sharedConfiguration();
  /// Releases the shared record when it exists; the next
  /// `sharedConfiguration` probes again. Called by the director's purge.
  static void purgeSharedConfiguration();

  ~CCConfiguration() override;

  /// True when the extension text exists and contains `name` as a plain
  /// substring (so the empty name matches whenever the text exists).
  bool checkForGLExtension(const char* name) const;

  /// GL_MAX_TEXTURE_SIZE.
  int getMaxTextureSize() const { return m_maxTextureSize; }
  /// GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS.
  int getMaxTextureUnits() const { return m_maxTextureUnits; }
  /// The most samples a multisampled framebuffer may have (0x8D57).
  int getMaxSamplesAllowed() const { return m_maxSamplesAllowed; }
  /// "GL_IMG_texture_compression_pvrtc" is reported.
  bool supportsPVRTC() const { return m_supportsPVRTC; }
  /// Always true once probed: every ES 2.0 device takes non-power-of-two
  /// textures.
  bool supportsNPOT() const { return m_supportsNPOT; }
  /// "GL_IMG_texture_format_BGRA888" is reported.
  bool supportsBGRA8888() const { return m_supportsBGRA8888; }
  /// "GL_EXT_discard_framebuffer" is reported.
  bool supportsDiscardFramebuffer() const { return m_supportsDiscardFramebuffer; }
  /// Some extension whose name contains "vertex_array_object" is reported.
  bool supportsShareableVAO() const { return m_supportsShareableVAO; }
  /// The GL_EXTENSIONS text (owned by GL), or null.
  const char* getGLExtensions() const { return m_glExtensions; }

 private:
  CCConfiguration() = default;
  /// Reads the extension text and the limits, then sets the flags.
  void probe();

  int m_maxTextureSize = 0;
  bool m_supportsPVRTC = false;
  bool m_supportsNPOT = false;
  bool m_supportsBGRA8888 = false;
  bool m_supportsDiscardFramebuffer = false;
  bool m_supportsShareableVAO = false;
  int m_maxSamplesAllowed = 0;
  int m_maxTextureUnits = 0;
  const char* m_glExtensions = nullptr;
};

}  // namespace gx
