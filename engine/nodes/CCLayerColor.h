#pragma once

#include "engine/core/ccTypes.h"
#include "engine/nodes/CCLayer.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

/// A layer that fills its content rectangle with one colour and opacity,
/// blended with its own blend function. Its four corners, in the order
/// (0, 0), (width, 0), (0, height), (width, height), each carry a colour, so
/// subclasses can shade it.
class CCLayerColor : public CCLayer, public CCRGBAProtocol, public CCBlendProtocol {
 public:
  /// A new layer of the colour (alpha is the opacity) and size, autoreleased;
  /// null when it cannot be initialised.
  static CCLayerColor* create(const ccColor4B& color, float width, float height);
  /// The same over the whole window.
  static CCLayerColor* create(const ccColor4B& color);
  static CCLayerColor* create();

  CCLayerColor() = default;

  /// Transparent black over the whole window.
  bool init() override;
  /// Blend (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), the colour and opacity,
  /// the size, the position-colour program. False when the layer cannot be
  /// initialised (no director).
  virtual bool initWithColor(const ccColor4B& color, float width, float height);
  virtual bool initWithColor(const ccColor4B& color);

  // CCRGBAProtocol. Setting the colour or the opacity recolours the corners.
  unsigned char getOpacity() override { return m_opacity; }
  void setOpacity(unsigned char opacity) override;
  ccColor3B getColor() override { return m_color; }
  void setColor(const ccColor3B& color) override;
  /// Colour layers never premultiply: the setter does nothing.
  void setOpacityModifyRGB(bool /*value*/) override {}
  bool isOpacityModifyRGB() override { return false; }

  // CCBlendProtocol.
  ccBlendFunc getBlendFunc() override { return m_blendFunc; }
  void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }

  /// Moves the corners to the new size.
  void setContentSize(const CCSize& size) override;
  void changeWidthAndHeight(float width, float height);
  void changeWidth(float width);
  void changeHeight(float height);

  /// One triangle strip over the four corners in their colours.
  void draw() override;

  /// The corners, in drawing order.
  const ccVertex2F* getSquareVertices() const { return m_squareVertices; }
  /// The corners' colours, components 0 to 1.
  const ccColor4F* getSquareColors() const { return m_squareColors; }

 protected:
  /// Every corner := the colour at the opacity.
  virtual void updateColor();

  ccVertex2F m_squareVertices[4] = {};
  ccColor4F m_squareColors[4] = {};
  unsigned char m_opacity = 0;
  ccColor3B m_color = {0, 0, 0};
  ccBlendFunc m_blendFunc = {1, 0x0303};
};

}  // namespace gx
