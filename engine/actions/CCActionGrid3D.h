#pragma once

#include "engine/actions/CCActionGrid.h"

namespace gx {

/// Effects on a 3D grid. Each `update` rebuilds the mesh from the original
/// vertices; positions are in the grid's vertex space. "A" below is the
/// amplitude times the amplitude rate (1 unless a modifier drives it).

/// Waves in depth: z += sin(2 pi waves t + (x + y) / 100) A.
class CCWaves3D : public CCGrid3DAction {
 public:
  static CCWaves3D* create(float duration, const CCSize& gridSize, unsigned int waves,
                           float amplitude);

  float getAmplitude() const { return m_amplitude; }
  void setAmplitude(float amplitude) { m_amplitude = amplitude; }
  void setAmplitudeRate(float rate) override { m_amplitudeRate = rate; }
  float getAmplitudeRate() override { return m_amplitudeRate; }

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCWaves3D() = default;

  unsigned int m_waves = 0;
  float m_amplitude = 0;
  float m_amplitudeRate = 1;
};

/// Turns the picture about the vertical axis over its 1 x 1 grid.
class CCFlipX3D : public CCGrid3DAction {
 public:
  static CCFlipX3D* create(float duration);

  /// `initWithSize`(1 x 1, duration).
  using CCGrid3DAction::initWithDuration;
  bool initWithDuration(float duration);
  /// False, changing nothing, unless the grid size is 1 x 1.
  virtual bool initWithSize(const CCSize& gridSize, float duration);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 protected:
  CCFlipX3D() = default;
};

/// Turns the picture about the horizontal axis over its 1 x 1 grid.
class CCFlipY3D : public CCFlipX3D {
 public:
  static CCFlipY3D* create(float duration);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCFlipY3D() = default;
};

/// A lens bulge around a position. It recomputes only after the position
/// changes (and once after creation); the lens effect alone shows at the
/// next position change.
class CCLens3D : public CCGrid3DAction {
 public:
  static CCLens3D* create(float duration, const CCSize& gridSize, const CCPoint& position,
                          float radius);

  const CCPoint& getPosition() const { return m_position; }
  /// Marks the lens for recomputation when the position differs.
  void setPosition(const CCPoint& position);
  float getLensEffect() const { return m_lensEffect; }
  void setLensEffect(float lensEffect) { m_lensEffect = lensEffect; }

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCLens3D() = default;

  CCPoint m_position;
  float m_radius = 0;
  float m_lensEffect = 0.7f;
  bool m_dirty = true;
};

/// Ripples in depth inside a radius, weighted by closeness to the centre.
class CCRipple3D : public CCGrid3DAction {
 public:
  static CCRipple3D* create(float duration, const CCSize& gridSize, const CCPoint& position,
                            float radius, unsigned int waves, float amplitude);

  const CCPoint& getPosition() const { return m_position; }
  void setPosition(const CCPoint& position) { m_position = position; }
  float getAmplitude() const { return m_amplitude; }
  void setAmplitude(float amplitude) { m_amplitude = amplitude; }
  void setAmplitudeRate(float rate) override { m_amplitudeRate = rate; }
  float getAmplitudeRate() override { return m_amplitudeRate; }

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCRipple3D() = default;

  CCPoint m_position;
  float m_radius = 0;
  unsigned int m_waves = 0;
  float m_amplitude = 0;
  float m_amplitudeRate = 1;
};

/// Shakes every vertex by whole offsets in [-range, range) from `rand`,
/// every frame; a range below 1 shakes nothing.
class CCShaky3D : public CCGrid3DAction {
 public:
  static CCShaky3D* create(float duration, const CCSize& gridSize, int range, bool shakeZ);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCShaky3D() = default;

  int m_range = 0;
  bool m_shakeZ = false;
};

/// A liquid wobble of the inner vertices; the border stays put.
class CCLiquid : public CCGrid3DAction {
 public:
  static CCLiquid* create(float duration, const CCSize& gridSize, unsigned int waves,
                          float amplitude);

  float getAmplitude() const { return m_amplitude; }
  void setAmplitude(float amplitude) { m_amplitude = amplitude; }
  void setAmplitudeRate(float rate) override { m_amplitudeRate = rate; }
  float getAmplitudeRate() override { return m_amplitudeRate; }

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCLiquid() = default;

  unsigned int m_waves = 0;
  float m_amplitude = 0;
  float m_amplitudeRate = 1;
};

/// Waves across the surface, vertical (moving x) and horizontal (moving y).
/// The pattern follows a reference node (retained), or the target without
/// one: its phase is measured from the node's world origin in the node's
/// scaled units, and its height grows with the node's total scale.
class CCWaves : public CCGrid3DAction {
 public:
  static CCWaves* create(float duration, const CCSize& gridSize, unsigned int waves,
                         float amplitude, bool horizontal, bool vertical,
                         CCNode* reference = nullptr);
  ~CCWaves() override;

  float getAmplitude() const { return m_amplitude; }
  void setAmplitude(float amplitude) { m_amplitude = amplitude; }
  void setAmplitudeRate(float rate) override { m_amplitudeRate = rate; }
  float getAmplitudeRate() override { return m_amplitudeRate; }

  /// A copy without the reference node.
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCWaves() = default;

  unsigned int m_waves = 0;
  float m_amplitude = 0;
  float m_amplitudeRate = 1;
  bool m_vertical = false;
  bool m_horizontal = false;
  CCNode* m_reference = nullptr;
};

/// Twirls the mesh about a position, more the further a vertex lies from
/// the grid's centre.
class CCTwirl : public CCGrid3DAction {
 public:
  static CCTwirl* create(float duration, const CCSize& gridSize, const CCPoint& position,
                         unsigned int twirls, float amplitude);

  const CCPoint& getPosition() const { return m_position; }
  void setPosition(const CCPoint& position) { m_position = position; }
  float getAmplitude() const { return m_amplitude; }
  void setAmplitude(float amplitude) { m_amplitude = amplitude; }
  void setAmplitudeRate(float rate) override { m_amplitudeRate = rate; }
  float getAmplitudeRate() override { return m_amplitudeRate; }

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCTwirl() = default;

  CCPoint m_position;
  unsigned int m_twirls = 0;
  float m_amplitude = 0;
  float m_amplitudeRate = 1;
};

/// A page turning from the bottom-right corner, curling about a cone.
class CCPageTurn3D : public CCGrid3DAction {
 public:
  static CCPageTurn3D* create(float duration, const CCSize& gridSize);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCPageTurn3D() = default;
};

}  // namespace gx
