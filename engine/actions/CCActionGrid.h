#pragma once

#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/core/CCGeometry.h"
#include "engine/core/ccTypes.h"

namespace gx {

class CCGrid3D;
class CCGridBase;
class CCTexture2D;
class CCTiledGrid3D;

/// An interval action that deforms its target's effect grid. Starting one
/// makes sure the target draws through an active grid of the action's kind
/// and size: a grid of that kind and size is kept (folding its mesh first
/// while its reuse count lasts; an inactive one with a reuse count stays as
/// it is); any other grid, or an inactive one without reuse, is replaced by
/// a new active grid on the shared blank texture. When no grid can be made
/// the action runs without effect. The grid stays active after the action.
class CCGridAction : public CCActionInterval {
 public:
  static CCGridAction* create(float duration, const CCSize& gridSize);

  using CCActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, const CCSize& gridSize);
  /// A new grid of the action's kind with a private texture, or null. The
  /// plain grid action has none.
  virtual CCGridBase* getGrid();
  const CCSize& getGridSize() const { return m_gridSize; }

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  /// A reverse-time around this action.
  CCFiniteTimeAction* reverse() override;

  /// The blank texture, the window's size in pixels (the design at the
  /// content scale), that grids made by the start rule capture into; made on
  /// first need and kept, made again when that size changes. Null (logged)
  /// without a GL view or when it cannot be made.
  static CCTexture2D* sharedGridTexture();

 protected:
  CCGridAction() = default;
  /// Whether `grid` is of this action's kind.
  virtual bool isOwnKind(CCGridBase* grid) const;
  /// A new grid of this action's kind on `texture`, or null.
  virtual CCGridBase* newGrid(CCTexture2D* texture) const;
  /// The target's grid when it is of this action's kind and size.
  CCGridBase* matchingGrid() const;

  CCSize m_gridSize;
};

/// The base of the 3D mesh effects, with checked access to the target's
/// grid by vertex position (0 <= i <= W, 0 <= j <= H).
class CCGrid3DAction : public CCGridAction {
 public:
  CCGridBase* getGrid() override;

  /// Without a started target holding a matching 3D grid these log and give
  /// zero vertices, and writes are ignored.
  ccVertex3F vertex(const CCPoint& position);
  ccVertex3F originalVertex(const CCPoint& position);
  void setVertex(const CCPoint& position, const ccVertex3F& vertex);

 protected:
  CCGrid3DAction() = default;
  /// The target's 3D grid of this action's size, or null.
  CCGrid3D* targetGrid() const;
};

/// The base of the tiled effects, with checked access to the target's grid
/// by tile position (0 <= x < W, 0 <= y < H).
class CCTiledGrid3DAction : public CCGridAction {
 public:
  CCGridBase* getGrid() override;

  /// Without a started target holding a matching tiled grid these log and
  /// give zero quads, and writes are ignored.
  ccQuad3 tile(const CCPoint& position);
  ccQuad3 originalTile(const CCPoint& position);
  void setTile(const CCPoint& position, const ccQuad3& coords);

 protected:
  CCTiledGrid3DAction() = default;
  bool isOwnKind(CCGridBase* grid) const override;
  CCGridBase* newGrid(CCTexture2D* texture) const override;
  /// The target's tiled grid of this action's size, or null.
  CCTiledGrid3D* targetGrid() const;
};

/// Runs an amplitude-driven effect (the inner action, retained) and drives
/// its amplitude rate: up to 1 at half time and back down, as (2t or
/// 2 - 2t) to the power of the rate.
class CCAccelDeccelAmplitude : public CCActionInterval {
 public:
  /// Null (logged) for a null action.
  static CCAccelDeccelAmplitude* create(CCActionInterval* action, float duration);
  ~CCAccelDeccelAmplitude() override;

  bool initWithAction(CCActionInterval* action, float duration);
  float getRate() const { return m_rate; }
  void setRate(float rate) { m_rate = rate; }

  /// The same modifier around a copy of the inner action, with its rate.
  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void forgetTarget(CCNode* node) override;
  void update(float t) override;
  /// A modifier of this kind around the inner action's reverse, rate 1.
  CCFiniteTimeAction* reverse() override;

 protected:
  CCAccelDeccelAmplitude() = default;
  /// The amplitude rate at progress t.
  virtual float amplitudeAt(float t) const;
  virtual CCAccelDeccelAmplitude* makeEmpty() const { return new CCAccelDeccelAmplitude(); }

  float m_rate = 1;
  CCActionInterval* m_other = nullptr;
};

/// As `CCAccelDeccelAmplitude` with the rate t to the power of the rate.
class CCAccelAmplitude : public CCAccelDeccelAmplitude {
 public:
  static CCAccelAmplitude* create(CCActionInterval* action, float duration);

 protected:
  CCAccelAmplitude() = default;
  float amplitudeAt(float t) const override;
  CCAccelDeccelAmplitude* makeEmpty() const override { return new CCAccelAmplitude(); }
};

/// As `CCAccelDeccelAmplitude` with the rate (1 - t) to the power of the rate.
class CCDeccelAmplitude : public CCAccelDeccelAmplitude {
 public:
  static CCDeccelAmplitude* create(CCActionInterval* action, float duration);

 protected:
  CCDeccelAmplitude() = default;
  float amplitudeAt(float t) const override;
  CCAccelDeccelAmplitude* makeEmpty() const override { return new CCDeccelAmplitude(); }
};

/// Switches the target's active grid off; the grid stays on the node.
class CCStopGrid : public CCActionInstant {
 public:
  static CCStopGrid* create();

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;

 private:
  CCStopGrid() = default;
};

/// Adds `times` to the reuse count of the target's active grid, so that the
/// next effects start from the mesh the previous one left.
class CCReuseGrid : public CCActionInstant {
 public:
  static CCReuseGrid* create(int times);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;

 private:
  CCReuseGrid() = default;

  int m_times = 0;
};

}  // namespace gx
