#pragma once

#include "engine/core/ccTypes.h"

namespace gx {

class CCTexture2D;

/// A node whose colour and opacity can be set from outside (fades, tints,
/// scripts).
class CCRGBAProtocol {
 public:
  virtual ~CCRGBAProtocol() {}

  virtual void setColor(const ccColor3B& color) = 0;
  virtual ccColor3B getColor() = 0;
  virtual unsigned char getOpacity() = 0;
  virtual void setOpacity(unsigned char opacity) = 0;
  /// Whether the drawn colour is premultiplied by the opacity.
  virtual void setOpacityModifyRGB(bool value) = 0;
  virtual bool isOpacityModifyRGB() = 0;
};

/// A node drawn with a blend function of its own.
class CCBlendProtocol {
 public:
  virtual ~CCBlendProtocol() {}

  virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;
  virtual ccBlendFunc getBlendFunc() = 0;
};

/// A node drawn from one texture.
class CCTextureProtocol : public CCBlendProtocol {
 public:
  virtual CCTexture2D* getTexture() = 0;
  virtual void setTexture(CCTexture2D* texture) = 0;
};

/// A node that shows a text (labels).
class CCLabelProtocol {
 public:
  virtual ~CCLabelProtocol() {}

  virtual void setString(const char* text) = 0;
  virtual const char* getString() = 0;
};

}  // namespace gx
