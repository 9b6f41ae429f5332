/*
 * Turns a PVR file into a GL texture in three steps: readFile fills a FileBytes, parsePVRFile
 * describes the bytes as a layout, and upload sends the levels to GL. The FileBytes is a local of
 * initWithContentsOfFile, so the bytes outlive the upload and are freed on each way out. The
 * object's members change only after the last level has been accepted, so a failed load keeps what
 * was there before.
 */
#include "engine/rendering/CCTexturePVR.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/core/CCConfiguration.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/support/CCZContainer.h"
#include "engine/core/support/Inflate.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {

/// The whole file, inflated when it sits in a container; null when it
/// cannot be read (the readers log why).
struct FileBytes {
  unsigned char* data = nullptr;
  size_t length = 0;
  bool fromContainer = false;

  ~FileBytes() {
    // The inflaters allocate with malloc and getFileData with new[], so the flag picks the
    // matching release. Both accept null, which covers a failed read.
    if (fromContainer) {
      std::free(data);
    } else {
      delete[] data;
    }
  }
};

bool readFile(const char* path, FileBytes& file) {
  // The lowered copy serves the extension test alone; the path is opened with its own case, since
  // file names may be case-sensitive.
  std::string lower = path;
  // tolower is undefined for negative values, hence the unsigned char for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.find(".ccz") != std::string::npos || lower.find(".gz") != std::string::npos) {
    // Set before inflating, so that a buffer left behind by a failed inflate is still released
    // with free.
    file.fromContainer = true;
    const int length =
        lower.find(".ccz") != std::string::npos
            ? ccInflateCCZFile(path, &file.data)
            : ccInflateGZipFile(
                  CCFileUtils::sharedFileUtils()->fullPathForFilename(path).c_str(), &file.data);
    // The sign is tested before the cast: -1 as a size_t would become an enormous length.
    if (length < 0 || !file.data) return false;
    file.length = static_cast<size_t>(length);
    return true;
  }
  unsigned long size = 0;
  file.data = CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
  file.length = size;
  return file.data != nullptr;
}

}  // namespace

CCTexturePVR::~CCTexturePVR() {
  if (m_name != 0 && !m_retainName) ccGLStateDeleteTexture(m_name);
}

bool CCTexturePVR::initWithContentsOfFile(const char* path) {
  if (!path) {
    CCLog("CCTexturePVR: no file name");
    return false;
  }
  FileBytes file;
  if (!readFile(path, file)) {
    CCLog("CCTexturePVR: cannot read \"%s\"", path);
    return false;
  }
  const CCConfiguration* configuration = CCConfiguration::sharedConfiguration();
  // Two of the GPU's abilities go to the parser; PVRTC support is tested in upload, once the
  // format is known.
  PVRSupport support;
  support.npot = configuration->supportsNPOT();
  support.bgra8888 = configuration->supportsBGRA8888();
  PVRFileLayout layout;
  std::string error;
  if (!parsePVRFile(file.data, file.length, support, layout, error)) {
    CCLog("CCTexturePVR: \"%s\": %s", path, error.c_str());
    return false;
  }
  return upload(layout, path);
}

bool CCTexturePVR::upload(const PVRFileLayout& layout, const char* path) {
  const PVRPixelFormatInfo& format = *layout.format;
  if (format.compressed && !CCConfiguration::sharedConfiguration()->supportsPVRTC()) {
    CCLog("CCTexturePVR: \"%s\": PVRTC data, which the GPU does not take", path);
    return false;
  }
  // An error left by earlier, unrelated calls must not fail this file.
  while (gl::getError() != GL_NO_ERROR) {
  }
  // A mipmap filter needs every level down to 1x1.
  const unsigned lastLevel = layout.numberOfMipmaps > 0 ? layout.numberOfMipmaps - 1 : 0;
  // Shifting a 32-bit value by 32 or more is undefined, hence the cap at 31. For 256x64 with 4
  // levels the last is 256 >> 3 by 64 >> 3, or 32x8, which is incomplete; with 9 levels it is 1x1,
  // as 64 >> 8 gives 0 and is raised to 1.
  const uint32_t lastWidth = std::max(layout.width >> std::min(lastLevel, 31u), 1u);
  const uint32_t lastHeight = std::max(layout.height >> std::min(lastLevel, 31u), 1u);
  const bool incompleteMipmaps = layout.numberOfMipmaps > 1 && (lastWidth > 1 || lastHeight > 1);
  if (incompleteMipmaps) {
    CCLog("CCTexturePVR: \"%s\": its %u mipmap levels stop at %ux%u, above 1x1; it is filtered "
          "without mipmaps",
          path, layout.numberOfMipmaps, lastWidth, lastHeight);
  }
  GLuint name = 0;
  // Rows are read as tightly packed. Under GL's default of 4, a 3-pixel row of 16-bit texels (6
  // bytes) would be read as 8.
  gl::pixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::genTextures(1, &name);
  ccGLStateBindTexture2D(name);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    layout.numberOfMipmaps > 1 && !incompleteMipmaps ? GL_LINEAR_MIPMAP_NEAREST
                                                                     : GL_LINEAR);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // ES 2.0 samples textures with non-power-of-two sides only when both wraps clamp to the edge.
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  uint32_t width = layout.width;
  uint32_t height = layout.height;
  for (unsigned level = 0; level < layout.numberOfMipmaps; ++level) {
    const PVRMipmap& mipmap = layout.mipmaps[level];
    if (format.compressed) {
      gl::compressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), format.internalFormat,
                               static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                               static_cast<GLsizei>(mipmap.length), mipmap.address);
    } else {
      gl::texImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                     static_cast<GLint>(format.internalFormat), static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), 0, format.format, format.type, mipmap.address);
    }
    // Asked after each level so the log can name the one that failed. In debug builds the error
    // was already taken from GL by the wrapper, and gl::getError hands it back.
    const GLenum error = gl::getError();
    if (error != GL_NO_ERROR) {
      CCLog("CCTexturePVR: \"%s\": GL error 0x%04x uploading level %u (%ux%u)", path, error, level,
            width, height);
      // Only the new texture is dropped; m_name still holds any earlier one.
      ccGLStateDeleteTexture(name);
      return false;
    }
    // Halves rounding down, never below 1: 5x3 is followed by 2x1, then 1x1.
    width = std::max(width / 2, 1u);
    height = std::max(height / 2, 1u);
  }

  // A second load replaces the texture of the first, unless someone else has taken it over.
  if (m_name != 0 && !m_retainName) ccGLStateDeleteTexture(m_name);
  m_name = name;
  m_width = layout.width;
  m_height = layout.height;
  m_hasAlpha = layout.hasAlpha;
  m_format = format.pixelFormat;
  m_numberOfMipmaps = layout.numberOfMipmaps;
  m_incompleteMipmaps = incompleteMipmaps;
  return true;
}

}  // namespace gx
