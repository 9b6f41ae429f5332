#pragma once

#include "engine/nodes/CCLayerColor.h"

namespace gx {

/// A colour layer shaded linearly from a start colour and opacity to an end
/// colour and opacity along a direction vector. The start colour is the
/// layer's colour, and the layer's opacity scales both opacities. With
/// compressed interpolation (the default) the gradient is stretched so that
/// the two extreme corners take exactly the start and the end colour.
class CCLayerGradient : public CCLayerColor {
 public:
  /// Start and end along (0, -1) (top to bottom), autoreleased; null when
  /// the layer cannot be initialised.
  static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end);
  static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end, const CCPoint& vector);
  static CCLayerGradient* create();

  CCLayerGradient() = default;

  /// Opaque black to opaque black.
  bool init() override;
  virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end);
  /// Over the whole window, compressed interpolation on.
  virtual bool initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& vector);
  using CCLayerColor::initWithColor;

  virtual ccColor3B getStartColor() { return m_color; }
  /// `setColor`.
  virtual void setStartColor(const ccColor3B& color) { setColor(color); }
  virtual ccColor3B getEndColor() const { return m_endColor; }
  virtual void setEndColor(const ccColor3B& color);
  virtual unsigned char getStartOpacity() const { return m_startOpacity; }
  virtual void setStartOpacity(unsigned char opacity);
  virtual unsigned char getEndOpacity() const { return m_endOpacity; }
  virtual void setEndOpacity(unsigned char opacity);
  virtual const CCPoint& getVector() const { return m_alongVector; }
  /// (0, 0) draws the start colour alone. A vector that is not finite, or
  /// whose squared length is not a finite float above 0 (1e30, 0), is
  /// refused with a line; the gradient keeps its vector (creation: (0, -1)).
  virtual void setVector(const CCPoint& vector);
  virtual void setCompressedInterpolation(bool compressed);
  virtual bool isCompressedInterpolation() const { return m_compressedInterpolation; }

 protected:
  /// Each corner := end + (start - end) x t, t its place along the vector;
  /// a zero vector leaves the flat start colour at the layer's opacity.
  void updateColor() override;

 private:
  ccColor3B m_endColor = {0, 0, 0};
  unsigned char m_startOpacity = 0;
  unsigned char m_endOpacity = 0;
  CCPoint m_alongVector;
  bool m_compressedInterpolation = false;
};

}  // namespace gx
