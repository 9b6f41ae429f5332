#pragma once

#include "engine/core/ccTypes.h"

namespace gx {

/// A node with a colour and an opacity (sprites, labels, layers, ...). Fades
/// and tints reach nodes only through this interface.
class CCRGBAProtocol {
 public:
  virtual ~CCRGBAProtocol() = default;

  virtual void setColor(const ccColor3B& color) = 0;
  virtual const ccColor3B& getColor() = 0;
  virtual unsigned char getOpacity() = 0;
  virtual void setOpacity(unsigned char opacity) = 0;
  /// Whether the opacity is premultiplied into the drawn colour.
  virtual void setOpacityModifyRGB(bool value) = 0;
  virtual bool isOpacityModifyRGB() = 0;
};

}  // namespace gx
