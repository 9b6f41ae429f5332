#pragma once

#include <GLES2/gl2.h>

#include "engine/core/CCObject.h"

namespace gx {

/// Holder of a texture loaded from an ETC file. This platform's GPU path
/// does not take ETC data, so the holder never loads: its name and size
/// stay 0.
class CCTextureETC : public CCObject {
 public:
  CCTextureETC() = default;

  /// Always false, with a log line naming the file.
  bool initWithFile(const char* file);

  GLuint getName() const { return m_name; }
  unsigned int getWidth() const { return m_width; }
  unsigned int getHeight() const { return m_height; }

 private:
  GLuint m_name = 0;
  unsigned int m_width = 0;
  unsigned int m_height = 0;
};

}  // namespace gx
