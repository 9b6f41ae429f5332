#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/CCActionGrid.h"

namespace gx {

/// Effects on a tiled grid. Each `update` rebuilds the tiles it visits from
/// the original quads. Random offsets are whole numbers in [-range, range)
/// from `rand`; a range below 1 gives none.

/// Shakes every tile's corners each frame.
class CCShakyTiles3D : public CCTiledGrid3DAction {
 public:
  static CCShakyTiles3D* create(float duration, const CCSize& gridSize, int range, bool shakeZ);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCShakyTiles3D() = default;

  int m_range = 0;
  bool m_shakeZ = false;
};

/// Shakes every tile's corners once, in the first update, and leaves them.
class CCShatteredTiles3D : public CCTiledGrid3DAction {
 public:
  static CCShatteredTiles3D* create(float duration, const CCSize& gridSize, int range,
                                    bool shatterZ);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCShatteredTiles3D() = default;

  int m_range = 0;
  bool m_once = false;
  bool m_shatterZ = false;
};

/// One tile of a shuffle, in grid units.
struct Tile {
  CCPoint position;
  CCPoint startPosition;
  CCSize delta;
};

/// Slides every tile, in whole units, to the place of the tile a seeded
/// shuffle put there, arriving at t = 1. Seed 0xFFFFFFFF does not reseed.
class CCShuffleTiles : public CCTiledGrid3DAction {
 public:
  static CCShuffleTiles* create(float duration, const CCSize& gridSize, unsigned int seed);

  CCObject* copyWithZone(CCZone* zone) override;
  /// Seeds `rand`, shuffles the tile order and works out every tile's move.
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

  /// The tile order after the last start (empty before one).
  const std::vector<unsigned int>& getTileOrder() const { return m_tileOrder; }
  /// Where the tile at `position` goes, in grid units.
  CCSize getDelta(const CCPoint& position) const;

 private:
  CCShuffleTiles() = default;
  void placeTile(CCTiledGrid3D* grid, size_t index, const Tile& tile);

  unsigned int m_seed = 0;
  std::vector<unsigned int> m_tileOrder;
  std::vector<Tile> m_tiles;
};

/// Hides tiles from the bottom-left towards the top-right; a tile shrinks
/// towards its centre by its fade factor and vanishes at 0.
class CCFadeOutTRTiles : public CCTiledGrid3DAction {
 public:
  static CCFadeOutTRTiles* create(float duration, const CCSize& gridSize);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

  /// 1 shows the tile whole, 0 hides it.
  virtual float tileFadeFactor(const CCPoint& position, float t);
  /// The original tile shrunk towards its centre by the factor.
  virtual ccQuad3 transformTile(const ccQuad3& original, const CCPoint& step, float factor);

 protected:
  CCFadeOutTRTiles() = default;
  virtual CCFadeOutTRTiles* makeEmpty() const { return new CCFadeOutTRTiles(); }
};

/// Hides tiles from the top-right towards the bottom-left.
class CCFadeOutBLTiles : public CCFadeOutTRTiles {
 public:
  static CCFadeOutBLTiles* create(float duration, const CCSize& gridSize);

  float tileFadeFactor(const CCPoint& position, float t) override;

 protected:
  CCFadeOutBLTiles() = default;
  CCFadeOutTRTiles* makeEmpty() const override { return new CCFadeOutBLTiles(); }
};

/// Hides rows of tiles from the bottom up; tiles shrink in height only.
class CCFadeOutUpTiles : public CCFadeOutTRTiles {
 public:
  static CCFadeOutUpTiles* create(float duration, const CCSize& gridSize);

  float tileFadeFactor(const CCPoint& position, float t) override;
  ccQuad3 transformTile(const ccQuad3& original, const CCPoint& step, float factor) override;

 protected:
  CCFadeOutUpTiles() = default;
  CCFadeOutTRTiles* makeEmpty() const override { return new CCFadeOutUpTiles(); }
};

/// Hides rows of tiles from the top down.
class CCFadeOutDownTiles : public CCFadeOutUpTiles {
 public:
  static CCFadeOutDownTiles* create(float duration, const CCSize& gridSize);

  float tileFadeFactor(const CCPoint& position, float t) override;

 protected:
  CCFadeOutDownTiles() = default;
  CCFadeOutTRTiles* makeEmpty() const override { return new CCFadeOutDownTiles(); }
};

/// Turns tiles off one by one in a seeded random order; by t = 1 all are
/// off. Seed 0xFFFFFFFF does not reseed.
class CCTurnOffTiles : public CCTiledGrid3DAction {
 public:
  static CCTurnOffTiles* create(float duration, const CCSize& gridSize, unsigned int seed = 0);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

  /// The order tiles turn off in after the last start (empty before one).
  const std::vector<unsigned int>& getTileOrder() const { return m_tileOrder; }

 private:
  CCTurnOffTiles() = default;

  unsigned int m_seed = 0;
  std::vector<unsigned int> m_tileOrder;
};

/// Flat tiles moving up and down in waves.
class CCWavesTiles3D : public CCTiledGrid3DAction {
 public:
  static CCWavesTiles3D* create(float duration, const CCSize& gridSize, unsigned int waves,
                                float amplitude);

  float getAmplitude() const { return m_amplitude; }
  void setAmplitude(float amplitude) { m_amplitude = amplitude; }
  void setAmplitudeRate(float rate) override { m_amplitudeRate = rate; }
  float getAmplitudeRate() override { return m_amplitudeRate; }

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCWavesTiles3D() = default;

  unsigned int m_waves = 0;
  float m_amplitude = 0;
  float m_amplitudeRate = 1;
};

/// Tiles jumping in depth, alternate tiles in opposite phase.
class CCJumpTiles3D : public CCTiledGrid3DAction {
 public:
  static CCJumpTiles3D* create(float duration, const CCSize& gridSize, unsigned int jumps,
                               float amplitude);

  float getAmplitude() const { return m_amplitude; }
  void setAmplitude(float amplitude) { m_amplitude = amplitude; }
  void setAmplitudeRate(float rate) override { m_amplitudeRate = rate; }
  float getAmplitudeRate() override { return m_amplitudeRate; }

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCJumpTiles3D() = default;

  unsigned int m_jumps = 0;
  float m_amplitude = 0;
  float m_amplitudeRate = 1;
};

/// Slides even rows left and odd rows right by up to the window width.
class CCSplitRows : public CCTiledGrid3DAction {
 public:
  static CCSplitRows* create(float duration, unsigned int rows);

  CCObject* copyWithZone(CCZone* zone) override;
  /// Takes the window size in pixels.
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

 private:
  CCSplitRows() = default;

  unsigned int m_rows = 0;
  CCSize m_winSize;
};

/// Slides even columns down and odd columns up by up to the window height.
class CCSplitCols : public CCTiledGrid3DAction {
 public:
  static CCSplitCols* create(float duration, unsigned int cols);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

 private:
  CCSplitCols() = default;

  unsigned int m_cols = 0;
  CCSize m_winSize;
};

}  // namespace gx
