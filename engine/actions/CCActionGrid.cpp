/*
 * Puts an effect grid on a node and gives effects checked access to its mesh. Starting a grid
 * action settles which grid the node draws through; from then on the mesh calls look that grid up
 * again through matchingGrid rather than keep a pointer. Amplitude modifiers wrap such an effect
 * and set its strength just before each of its updates. The two instant actions work on the active
 * grid that an earlier effect left on the node, by switching it off or raising the reuse count
 * that the next start reads.
 */
#include "engine/actions/CCActionGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/CCReverseTime.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCGrid3D.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTiledGrid3D.h"

namespace gx {
namespace {

// Owns the reference from `new`. Null until the first request, then replaced only when a texture
// of another size has been made.
CCTexture2D* s_gridEffectTexture = nullptr;

}  // namespace

CCTexture2D* CCGridAction::sharedGridTexture() {
  CCDirector* director = CCDirector::sharedDirector();
  if (!director->getOpenGLView()) {
    CCLog("CCGridAction: no GL view to size the grid texture by");
    return nullptr;
  }
  // The design at the content scale: a grid captures the whole design,
  // whatever part of it the window shows.
  const CCSize pixels = director->getWinSizeInPixels();
  if (s_gridEffectTexture && s_gridEffectTexture->getContentSizeInPixels().equals(pixels)) {
    return s_gridEffectTexture;
  }
  // Asked before the blank buffer is allocated, so a refused size costs no memory.
  if (!CCGridBase::textureCanHold(pixels, "CCGridAction")) return nullptr;
  const auto wide = static_cast<unsigned>(pixels.width);
  const auto high = static_cast<unsigned>(pixels.height);
  // Four bytes per RGBA pixel, multiplied as size_t from the first factor on: 1024 x 768 takes
  // 3145728 bytes.
  const std::vector<unsigned char> blank(static_cast<size_t>(wide) * high * 4, 0);
  // Completed before the cached texture is touched, so a failure here leaves the old one in place
  // for a later call.
  auto* texture = new CCTexture2D();
  if (!texture->initWithData(blank.data(), kCCTexture2DPixelFormat_RGBA8888, wide, high,
                             CCSize(static_cast<float>(wide), static_cast<float>(high)))) {
    CCLog("CCGridAction: the %g x %g grid texture cannot be made", pixels.width, pixels.height);
    texture->release();
    return nullptr;
  }
  // Grids made on the old one keep it while they live.
  if (s_gridEffectTexture) s_gridEffectTexture->release();
  s_gridEffectTexture = texture;
  return texture;
}

CCGridAction* CCGridAction::create(float duration, const CCSize& gridSize) {
  auto* action = new CCGridAction();
  if (!action->initWithDuration(duration, gridSize)) {
    action->release();
    return nullptr;
  }
  action->autorelease();
  return action;
}

bool CCGridAction::initWithDuration(float duration, const CCSize& gridSize) {
  // The size is stored only once the duration is accepted; a refused call leaves the old size.
  if (!CCActionInterval::initWithDuration(duration)) return false;
  m_gridSize = gridSize;
  return true;
}

CCGridBase* CCGridAction::getGrid() { return nullptr; }

CCObject* CCGridAction::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCGridAction*>(zone->m_pCopyObject)
                                           : new CCGridAction();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  // A virtual call on the copy: a subclass that overrides this form has its own version run,
  // before its copyWithZone has filled in the subclass fields.
  copy->initWithDuration(m_duration, m_gridSize);
  return copy;
}

bool CCGridAction::isOwnKind(CCGridBase* grid) const {
  return dynamic_cast<CCGrid3D*>(grid) != nullptr;
}

CCGridBase* CCGridAction::newGrid(CCTexture2D* texture) const {
  return CCGrid3D::create(m_gridSize, texture, false);
}

// The kind test is what makes the static casts in both targetGrid methods valid. A subclass that
// casts to another grid class must override isOwnKind to match, as the tiled one does.
CCGridBase* CCGridAction::matchingGrid() const {
  CCGridBase* grid = m_target ? m_target->getGrid() : nullptr;
  if (!grid || !isOwnKind(grid)) return nullptr;
  const CCSize& size = grid->getGridSize();
  return size.width == m_gridSize.width && size.height == m_gridSize.height ? grid : nullptr;
}

void CCGridAction::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  if (!target) return;
  if (CCGridBase* kept = matchingGrid()) {
    // The count is looked at before the active flag, so an inactive grid that still has a count
    // also ends the start here and is not replaced.
    if (kept->getReuseGrid() >= 1) {
      if (kept->isActive()) kept->reuse();
      return;
    }
    // The mesh stays as the last effect left it. Effects that rebuild from the original vertices
    // overwrite it at their first update.
    if (kept->isActive()) return;
  }
  CCTexture2D* texture = sharedGridTexture();
  CCGridBase* grid = texture ? newGrid(texture) : nullptr;
  // The node keeps whatever grid it had. If that one does not match, the mesh calls below log and
  // do nothing.
  if (!grid) {
    CCLog("CCGridAction: no %g x %g grid for the effect; it runs without effect",
          m_gridSize.width, m_gridSize.height);
    return;
  }
  target->setGrid(grid);
  grid->setActive(true);
}

CCFiniteTimeAction* CCGridAction::reverse() { return CCReverseTime::create(this); }

CCGridBase* CCGrid3DAction::getGrid() { return CCGrid3D::create(m_gridSize); }

// Looked up on each call, so a grid that was replaced or removed while the action runs is noticed.
CCGrid3D* CCGrid3DAction::targetGrid() const { return static_cast<CCGrid3D*>(matchingGrid()); }

ccVertex3F CCGrid3DAction::vertex(const CCPoint& position) {
  CCGrid3D* grid = targetGrid();
  if (!grid) {
    CCLog("CCGrid3DAction::vertex: the target has no matching 3D grid");
    return ccVertex3F{};
  }
  return grid->vertex(position);
}

ccVertex3F CCGrid3DAction::originalVertex(const CCPoint& position) {
  CCGrid3D* grid = targetGrid();
  if (!grid) {
    CCLog("CCGrid3DAction::originalVertex: the target has no matching 3D grid");
    return ccVertex3F{};
  }
  return grid->originalVertex(position);
}

void CCGrid3DAction::setVertex(const CCPoint& position, const ccVertex3F& vertex) {
  CCGrid3D* grid = targetGrid();
  if (!grid) {
    CCLog("CCGrid3DAction::setVertex: the target has no matching 3D grid");
    return;
  }
  grid->setVertex(position, vertex);
}

CCGridBase* CCTiledGrid3DAction::getGrid() { return CCTiledGrid3D::create(m_gridSize); }

bool CCTiledGrid3DAction::isOwnKind(CCGridBase* grid) const {
  return dynamic_cast<CCTiledGrid3D*>(grid) != nullptr;
}

CCGridBase* CCTiledGrid3DAction::newGrid(CCTexture2D* texture) const {
  return CCTiledGrid3D::create(m_gridSize, texture, false);
}

CCTiledGrid3D* CCTiledGrid3DAction::targetGrid() const {
  return static_cast<CCTiledGrid3D*>(matchingGrid());
}

ccQuad3 CCTiledGrid3DAction::tile(const CCPoint& position) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) {
    CCLog("CCTiledGrid3DAction::tile: the target has no matching tiled grid");
    return ccQuad3{};
  }
  return grid->tile(position);
}

ccQuad3 CCTiledGrid3DAction::originalTile(const CCPoint& position) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) {
    CCLog("CCTiledGrid3DAction::originalTile: the target has no matching tiled grid");
    return ccQuad3{};
  }
  return grid->originalTile(position);
}

void CCTiledGrid3DAction::setTile(const CCPoint& position, const ccQuad3& coords) {
  CCTiledGrid3D* grid = targetGrid();
  if (!grid) {
    CCLog("CCTiledGrid3DAction::setTile: the target has no matching tiled grid");
    return;
  }
  grid->setTile(position, coords);
}

namespace {

// Takes over the fresh modifier's reference: autoreleased on success, released when its
// initialisation fails, so callers hold nothing to clean up.
template <typename Modifier>
Modifier* createModifier(Modifier* modifier, CCActionInterval* action, float duration) {
  if (!modifier->initWithAction(action, duration)) {
    modifier->release();
    return nullptr;
  }
  modifier->autorelease();
  return modifier;
}

}  // namespace

CCAccelDeccelAmplitude* CCAccelDeccelAmplitude::create(CCActionInterval* action, float duration) {
  return createModifier(new CCAccelDeccelAmplitude(), action, duration);
}

CCAccelAmplitude* CCAccelAmplitude::create(CCActionInterval* action, float duration) {
  return createModifier(new CCAccelAmplitude(), action, duration);
}

CCDeccelAmplitude* CCDeccelAmplitude::create(CCActionInterval* action, float duration) {
  return createModifier(new CCDeccelAmplitude(), action, duration);
}

CCAccelDeccelAmplitude::~CCAccelDeccelAmplitude() { releaseInner(m_other); }

bool CCAccelDeccelAmplitude::initWithAction(CCActionInterval* action, float duration) {
  if (!action) {
    CCLog("CCAccelDeccelAmplitude: the action is null");
    return false;
  }
  // Checked before any field changes, so a refused duration leaves the modifier with its old
  // action and rate.
  if (!CCActionInterval::initWithDuration(duration)) return false;
  m_rate = 1;
  // Retain comes before release, in case the same action is passed again.
  action->retain();
  releaseInner(m_other);
  m_other = action;
  return true;
}

CCObject* CCAccelDeccelAmplitude::copyWithZone(CCZone* zone) {
  // makeEmpty is virtual, which lets the accelerating and decelerating kinds share this method and
  // still copy to their own class.
  auto* copy = zone && zone->m_pCopyObject
                   ? static_cast<CCAccelDeccelAmplitude*>(zone->m_pCopyObject)
                   : makeEmpty();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  auto* inner = static_cast<CCActionInterval*>(m_other->copy());
  copy->initWithAction(inner, m_duration);
  inner->release();
  // Must follow initWithAction, which sets the rate back to 1.
  copy->m_rate = m_rate;
  return copy;
}

void CCAccelDeccelAmplitude::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  startInner(m_other, target);
}

void CCAccelDeccelAmplitude::forgetTarget(CCNode* node) {
  innerForgets(m_other, node);
  CCActionInterval::forgetTarget(node);
}

float CCAccelDeccelAmplitude::amplitudeAt(float t) const {
  // A triangle with its peak at half time: t 0.25 and t 0.75 both give 0.5, and t 0.5 gives 1. A
  // rate of 2 then turns the 0.5 into 0.25.
  float f = t * 2;
  if (f > 1) f = 1 - (f - 1);
  return powf(f, m_rate);
}

float CCAccelAmplitude::amplitudeAt(float t) const { return powf(t, m_rate); }

// Starts at 1 and falls to 0: with rate 2, t 0.5 gives 0.25.
float CCDeccelAmplitude::amplitudeAt(float t) const { return powf(1 - t, m_rate); }

void CCAccelDeccelAmplitude::update(float t) {
  // Outside its time (under an overshooting ease) the amplitude holds what
  // it has at the nearer end: a power of a negative base is no number.
  m_other->setAmplitudeRate(amplitudeAt(std::clamp(t, 0.0f, 1.0f)));
  // Comes after the amplitude is set, so the effect draws this step with the new strength. The
  // progress goes on unclamped, so an overshoot still reaches the inner action.
  updateInner(m_other, t);
}

CCFiniteTimeAction* CCAccelDeccelAmplitude::reverse() {
  // A reverse that is null or no interval action ends in null here, before a new modifier is
  // allocated.
  auto* inner = dynamic_cast<CCActionInterval*>(m_other->reverse());
  if (!inner) {
    CCLog("CCAccelDeccelAmplitude::reverse: the inner action has no reverse");
    return nullptr;
  }
  // The new modifier keeps this one's kind and duration; the inner action's own duration is not
  // consulted.
  return createModifier(makeEmpty(), inner, m_duration);
}

CCStopGrid* CCStopGrid::create() {
  auto* action = new CCStopGrid();
  action->autorelease();
  return action;
}

CCObject* CCStopGrid::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCStopGrid*>(zone->m_pCopyObject)
                                           : new CCStopGrid();
  CCZone base(copy);
  return CCActionInstant::copyWithZone(&base);
}

void CCStopGrid::startWithTarget(CCNode* target) {
  CCAction::startWithTarget(target);
  CCGridBase* grid = target ? target->getGrid() : nullptr;
  // The grid object is not removed, so a later effect of the same kind and size can still find it
  // through matchingGrid.
  if (grid && grid->isActive()) grid->setActive(false);
}

CCReuseGrid* CCReuseGrid::create(int times) {
  auto* action = new CCReuseGrid();
  action->m_times = times;
  action->autorelease();
  return action;
}

CCObject* CCReuseGrid::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCReuseGrid*>(zone->m_pCopyObject)
                                           : new CCReuseGrid();
  CCZone base(copy);
  CCActionInstant::copyWithZone(&base);
  copy->m_times = m_times;
  return copy;
}

void CCReuseGrid::startWithTarget(CCNode* target) {
  CCAction::startWithTarget(target);
  CCGridBase* grid = target ? target->getGrid() : nullptr;
  // Added to the count, not assigned, so several of these in a row build up: a count of 1 and
  // `times` 2 give 3. An inactive grid is left alone.
  if (grid && grid->isActive()) grid->setReuseGrid(grid->getReuseGrid() + m_times);
}

}  // namespace gx
