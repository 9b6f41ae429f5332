#pragma once

#include "engine/core/CCNode.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCSprite;

enum CCProgressTimerType {
  /// A pie slice sweeping around the midpoint from 12 o'clock.
  kCCProgressTimerTypeRadial = 0,
  /// A rectangle growing from the midpoint along the bar change rate's axes.
  kCCProgressTimerTypeBar = 1,
};

/// Shows part of a sprite by a percentage: a radial slice (clockwise, or
/// counter-clockwise when reversed) or a bar (reversed: what lies beside the
/// bar). The sprite is not a child: the timer reads its quad, texture, blend
/// function and colour and draws its own vertex list.
///
/// The list is rebuilt when the percentage changes. A change of type,
/// sprite, midpoint or bar change rate shows at the next percentage change;
/// changing the type or sprite empties the list, so the timer draws nothing
/// until then. A change of direction rebuilds a list on show at once.
class CCProgressTimer : public CCNode, public CCRGBAProtocol {
 public:
  /// The most vertices a list holds (a reversed bar).
  static constexpr int kMaxVertices = 8;

  /// A radial timer at 0 % over `sprite` (retained), autoreleased; null
  /// with a log line for a null sprite.
  static CCProgressTimer* create(CCSprite* sprite);

  ~CCProgressTimer() override;

  float getPercentage() const { return m_percentage; }
  /// Stores the percentage kept within [0, 100] (not-a-number: 0) and
  /// rebuilds the list; the current value does nothing.
  void setPercentage(float percentage);
  CCSprite* getSprite() { return m_sprite; }
  /// Takes the sprite's content size and empties the list. Null releases
  /// the sprite: the timer then draws nothing.
  void setSprite(CCSprite* sprite);
  CCProgressTimerType getType() const { return m_type; }
  void setType(CCProgressTimerType type);
  bool isReverseDirection() const { return m_reverseDirection; }
  /// Both setters store the flag; when it changes on a timer that shows a
  /// list, the list is rebuilt at the current percentage in the new
  /// direction (an empty list stays empty).
  void setReverseDirection(bool reverse);
  void setReverseProgress(bool reverse);
  /// The number of vertices in the list; 0 when empty.
  int getVertexCount() const { return m_vertexDataCount; }

  // Colour and opacity are the sprite's.

  void setColor(const ccColor3B& color) override;
  ccColor3B getColor() override;
  unsigned char getOpacity() override;
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

  virtual CCPoint getMidpoint() { return m_midpoint; }
  /// Stores the point kept within the unit square (not-a-number: 0); the
  /// next rebuild writes every vertex.
  virtual void setMidpoint(const CCPoint& midpoint);
  virtual CCPoint getBarChangeRate() { return m_barChangeRate; }
  /// 1 on an axis: the bar's extent follows the percentage; 0: it spans the
  /// sprite.
  virtual void setBarChangeRate(const CCPoint& rate) { m_barChangeRate = rate; }

  /// A triangle fan (radial), one strip (bar) or two strips (reversed bar).
  void draw() override;

 private:
  CCProgressTimer() = default;
  bool initWithSprite(CCSprite* sprite);

  void updateProgress();
  void updateRadial();
  void updateBar();
  void updateColor();
  /// Writes vertex `index` at the point `alpha` of the sprite's unit square.
  void setVertex(int index, const CCPoint& alpha);
  CCPoint boundaryCorner(int index) const;

  CCProgressTimerType m_type = kCCProgressTimerTypeRadial;
  float m_percentage = 0;
  CCSprite* m_sprite = nullptr;
  int m_vertexDataCount = 0;
  ccV2F_C4B_T2F m_vertexData[kMaxVertices] = {};
  /// Set by changes that move every vertex; the next rebuild writes them all.
  bool m_rewriteAll = false;
  CCPoint m_midpoint;
  CCPoint m_barChangeRate;
  bool m_reverseDirection = false;
};

}  // namespace gx
