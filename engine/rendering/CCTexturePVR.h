#pragma once

#include <GLES2/gl2.h>

#include "engine/core/CCObject.h"
#include "engine/rendering/PVRFileParser.h"

namespace gx {

/// Reads a PVR texture file (version 2 or 3; plain, or inside a ".ccz" or
/// ".gz" container, recognised anywhere in the path in any case) and
/// uploads all its mipmap levels into a new GL texture. Short-lived: a
/// texture takes over the GL name, size, format and level count, sets
/// retain-name and releases the reader.
///
/// Two-phase creation: construct, then initWithContentsOfFile; when it
/// returns false the creator releases the reader. Main thread only, with
/// the GL context current.
class CCTexturePVR : public CCObject {
 public:
  CCTexturePVR() = default;
  /// Deletes the GL texture unless retain-name is set.
  ~CCTexturePVR() override;

  /// Reads, checks and uploads the file (see PVRFileParser for what is
  /// accepted). False with a log line naming the file when it cannot be
  /// read, is malformed, holds PVRTC data the GPU cannot take, or GL refuses
  /// a level; no GL texture is left behind then.
  bool initWithContentsOfFile(const char* path);

  GLuint getName() const { return m_name; }
  unsigned int getWidth() const { return m_width; }
  unsigned int getHeight() const { return m_height; }
  CCTexture2DPixelFormat getFormat() const { return m_format; }
  unsigned int getNumberOfMipmaps() const { return m_numberOfMipmaps; }
  /// True when the file has several levels but they stop above 1x1: GL ES
  /// 2.0 then finds the texture incomplete under a mipmap filter (it would
  /// sample black), so it is filtered without mipmaps.
  bool hasIncompleteMipmaps() const { return m_incompleteMipmaps; }
  bool hasAlpha() const { return m_hasAlpha; }
  /// When true, the destructor leaves the GL texture to whoever took it.
  void setRetainName(bool retainName) { m_retainName = retainName; }
  bool isRetainName() const { return m_retainName; }

 private:
  bool upload(const PVRFileLayout& layout, const char* path);

  unsigned int m_numberOfMipmaps = 0;
  unsigned int m_width = 0;
  unsigned int m_height = 0;
  GLuint m_name = 0;
  bool m_hasAlpha = false;
  bool m_incompleteMipmaps = false;
  bool m_retainName = false;
  CCTexture2DPixelFormat m_format = kCCTexture2DPixelFormat_RGBA8888;
};

}  // namespace gx
