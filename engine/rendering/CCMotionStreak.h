#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/CCNode.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCTexture2D;

/// A fading textured ribbon behind a moving point. The point is given with
/// `setPosition` (the node itself stays at the origin, in its parent's
/// space); every update ages the recorded points, drops the dead ones and
/// records the point when it has moved far enough. The ribbon is `stroke`
/// wide, its alpha falling from the newest point to the oldest.
///
/// Storage for fade time x 60 + 2 points is made once at creation: at a
/// refresh above 60 Hz a long ribbon skips points until old ones die.
class CCMotionStreak : public CCNode, public CCTextureProtocol, public CCRGBAProtocol {
 public:
  /// The largest number of points a streak may hold.
  static constexpr unsigned int kMaxPoints = 65536;

  /// A streak with the texture cache's image of `path`, autoreleased. Null
  /// with a log line when the image cannot be loaded, or when the fade time
  /// is not a finite positive number of seconds or asks for more than
  /// kMaxPoints points. A minimum segment of -1 means stroke / 5.
  static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                const char* path);
  /// As above with a texture (null: a streak that records but draws nothing).
  static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                CCTexture2D* texture);

  ~CCMotionStreak() override;

  /// Sets the colour and gives it to the points recorded so far, keeping
  /// their alpha.
  void tintWithColor(const ccColor3B& color);
  /// Forgets every point: the ribbon starts again from the next one.
  void reset();

  using CCNode::setPosition;
  /// Follows `position` (and starts recording); the node does not move.
  void setPosition(const CCPoint& position) override;
  /// Ages the points by `delta` seconds and records the followed position.
  /// A `delta` below 0 (time played backwards) does neither: the ribbon
  /// stands still.
  void update(float delta) override;
  /// One triangle strip; nothing with fewer than two points or no texture.
  void draw() override;

  CCTexture2D* getTexture() override { return m_texture; }
  /// Retains the new texture and releases the old one; null leaves none.
  void setTexture(CCTexture2D* texture) override;
  void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
  ccBlendFunc getBlendFunc() override { return m_blendFunc; }
  /// The colour of points recorded from now on.
  void setColor(const ccColor3B& color) override { m_color = color; }
  ccColor3B getColor() override { return m_color; }
  /// The alpha comes only from the points' age: 0, and setting is ignored.
  unsigned char getOpacity() override { return 0; }
  void setOpacity(unsigned char) override {}
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }

  /// Fast mode computes only the new segment's vertices per point.
  bool isFastMode() const { return m_fastMode; }
  void setFastMode(bool fastMode) { m_fastMode = fastMode; }
  bool isStartingPositionInitialized() const { return m_startingPositionInitialized; }
  void setStartingPositionInitialized(bool initialized) {
    m_startingPositionInitialized = initialized;
  }

  // Inspection of the recorded points, oldest first.

  unsigned int getMaxPoints() const { return m_maxPoints; }
  unsigned int getNumberOfPoints() const { return m_numberOfPoints; }
  const CCPoint& getPointAt(unsigned int index) const { return m_pointVertices[index]; }
  /// The alpha byte both vertices of point `index` are drawn with.
  unsigned char getPointAlphaAt(unsigned int index) const {
    return m_colors[2 * index].a;
  }

 private:
  CCMotionStreak();
  bool initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color,
                    CCTexture2D* texture);

  bool m_fastMode = false;
  bool m_startingPositionInitialized = false;
  CCTexture2D* m_texture = nullptr;
  ccBlendFunc m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  CCPoint m_positionR;
  ccColor3B m_color = {0, 0, 0};
  float m_stroke = 0;
  float m_fadeDelta = 0;
  float m_minSeg = 0;
  unsigned int m_maxPoints = 0;
  unsigned int m_numberOfPoints = 0;
  unsigned int m_previousNumberOfPoints = 0;
  std::vector<CCPoint> m_pointVertices;
  std::vector<float> m_pointState;
  std::vector<ccVertex2F> m_vertices;
  std::vector<ccColor4B> m_colors;
  std::vector<ccTex2F> m_texCoords;
};

}  // namespace gx
