/*
 * Simulates particles in one block of records whose first m_particleCount entries are the live
 * ones. An update emits at the set rate, ages and moves the live particles, hands each survivor to
 * updateQuadWithParticle and fills a dead one's place with the last live record. That hook and
 * postStep do nothing here and are left to subclasses. Inside a batch node the system also tracks
 * which quad of its atlas range each record owns, and its total cannot change while it stays
 * there.
 */
#include "engine/nodes/CCParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/CCScheduler.h"
#include "engine/nodes/CCParticleBatchNode.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx {

namespace {

// Pi / 180: 90 degrees become about 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;

// One draw in [-1, 1) from the C library's generator (0 to 2^31 - 1).
inline float randomMinus1To1() {
  return 2.0f * (static_cast<float>(std::rand()) / 2147483648.0f) - 1.0f;
}

// NaN gives 0, like a value below 0.
inline float clamp01(float value) { return value > 0 ? std::min(value, 1.0f) : 0.0f; }

// The change per second that takes `delta` over `life` seconds. A particle
// born without life dies at its first update and never uses it.
inline float perSecond(float delta, float life) { return life > 0 ? delta / life : 0; }

}  // namespace

CCParticleSystem::CCParticleSystem() = default;

CCParticleSystem::~CCParticleSystem() {
  unscheduleUpdate();
  // Pairs with the calloc in initWithTotalParticles.
  std::free(m_particles);
  if (m_texture) m_texture->release();
}

CCParticleSystem* CCParticleSystem::create(const char* plistFile) {
  auto* system = new CCParticleSystem();
  if (system->initWithFile(plistFile)) {
    system->autorelease();
    return system;
  }
  system->release();
  return nullptr;
}

bool CCParticleSystem::init() { return initWithTotalParticles(150); }

// May be called again. The new block is allocated before the old one is freed, so a failure leaves
// the system as it was.
bool CCParticleSystem::initWithTotalParticles(unsigned int numberOfParticles) {
  if (numberOfParticles > kCCParticleTotalLimit) {
    CCLog("CCParticleSystem: %u particles are more than the %u a system holds", numberOfParticles,
          kCCParticleTotalLimit);
    return false;
  }
  // The batch node has laid out its atlas by this total; another one would make the ranges overlap
  // or leave gaps.
  if (m_batchNode && numberOfParticles != m_totalParticles) {
    CCLog("CCParticleSystem: the total of a system in a batch node stays %u", m_totalParticles);
    return false;
  }
  // A total of 0 is valid and holds no block. It skips calloc, whose result for an empty request
  // may or may not be null.
  auto* particles = static_cast<tCCParticle*>(
      numberOfParticles ? std::calloc(numberOfParticles, sizeof(tCCParticle)) : nullptr);
  if (numberOfParticles && !particles) {
    CCLog("CCParticleSystem: out of memory for %u particles", numberOfParticles);
    return false;
  }
  std::free(m_particles);
  m_particles = particles;
  m_totalParticles = numberOfParticles;
  // Stays the ceiling for setTotalParticles, which does not reallocate.
  m_allocatedParticles = numberOfParticles;
  m_particleCount = 0;
  m_particleIdx = 0;
  if (m_batchNode) {
    for (unsigned int i = 0; i < m_totalParticles; ++i) m_particles[i].atlasIndex = i;
  }
  m_isActive = true;
  m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  m_positionType = kCCPositionTypeFree;
  m_emitterMode = kCCParticleModeGravity;
  m_isAutoRemoveOnFinish = false;
  return true;
}

bool CCParticleSystem::addParticle() {
  if (isFull()) return false;
  // initParticle leaves atlasIndex alone, so the new particle takes the quad this record already
  // owns.
  initParticle(&m_particles[m_particleCount]);
  ++m_particleCount;
  return true;
}

void CCParticleSystem::initParticle(tCCParticle* particle) {
  // A life of 1 with variance 0.5 gives 0.5 to 1.5 seconds; a negative result becomes 0.
  particle->timeToLive = std::max(0.0f, m_life + m_lifeVar * randomMinus1To1());
  const float life = particle->timeToLive;

  particle->pos.x = m_sourcePosition.x + m_posVar.x * randomMinus1To1();
  particle->pos.y = m_sourcePosition.y + m_posVar.y * randomMinus1To1();

  // Both colours are clamped before the changes are computed, so a particle heads for a
  // displayable end colour and reaches it as its life runs out.
  ccColor4F start;
  start.r = clamp01(m_startColor.r + m_startColorVar.r * randomMinus1To1());
  start.g = clamp01(m_startColor.g + m_startColorVar.g * randomMinus1To1());
  start.b = clamp01(m_startColor.b + m_startColorVar.b * randomMinus1To1());
  start.a = clamp01(m_startColor.a + m_startColorVar.a * randomMinus1To1());
  ccColor4F end;
  end.r = clamp01(m_endColor.r + m_endColorVar.r * randomMinus1To1());
  end.g = clamp01(m_endColor.g + m_endColorVar.g * randomMinus1To1());
  end.b = clamp01(m_endColor.b + m_endColorVar.b * randomMinus1To1());
  end.a = clamp01(m_endColor.a + m_endColorVar.a * randomMinus1To1());
  particle->color = start;
  // Going from 0.76 to 0 over 3 seconds is about -0.253 a second.
  particle->deltaColor.r = perSecond(end.r - start.r, life);
  particle->deltaColor.g = perSecond(end.g - start.g, life);
  particle->deltaColor.b = perSecond(end.b - start.b, life);
  particle->deltaColor.a = perSecond(end.a - start.a, life);

  const float startSize = std::max(0.0f, m_startSize + m_startSizeVar * randomMinus1To1());
  particle->size = startSize;
  // The marker is tested on the setting itself, before any variance is added to it.
  if (m_endSize == kCCParticleStartSizeEqualToEndSize) {
    particle->deltaSize = 0;
  } else {
    const float endSize = std::max(0.0f, m_endSize + m_endSizeVar * randomMinus1To1());
    particle->deltaSize = perSecond(endSize - startSize, life);
  }

  const float startAngle = m_startSpin + m_startSpinVar * randomMinus1To1();
  const float endAngle = m_endSpin + m_endSpinVar * randomMinus1To1();
  particle->rotation = startAngle;
  particle->deltaRotation = perSecond(endAngle - startAngle, life);

  // Remembers where the emitter was at birth, so that update can hold the particle in place when
  // the emitter moves. For other position types it is not set here, and update does not read it.
  if (m_positionType == kCCPositionTypeFree) {
    particle->startPos = convertToWorldSpace(CCPoint(0, 0));
  } else if (m_positionType == kCCPositionTypeRelative) {
    particle->startPos = m_position;
  }

  const float angle = (m_angle + m_angleVar * randomMinus1To1()) * kDegreesToRadians;
  if (m_emitterMode == kCCParticleModeGravity) {
    const float speed = m_speed + m_speedVar * randomMinus1To1();
    // dir is a velocity, not a unit vector: 90 degrees at speed 60 gives about (0, 60).
    particle->dir = CCPoint(std::cos(angle) * speed, std::sin(angle) * speed);
    particle->radialAccel = m_radialAccel + m_radialAccelVar * randomMinus1To1();
    particle->tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * randomMinus1To1();
  } else {
    // In this mode the position drawn above is replaced at the first update by one derived from
    // angle and radius.
    const float startRadius = m_startRadius + m_startRadiusVar * randomMinus1To1();
    const float endRadius = m_endRadius + m_endRadiusVar * randomMinus1To1();
    particle->radius = startRadius;
    particle->deltaRadius = m_endRadius == kCCParticleStartRadiusEqualToEndRadius
                                ? 0
                                : perSecond(endRadius - startRadius, life);
    particle->angle = angle;
    // Holds radians per second in spite of its name, to match particle->angle.
    particle->degreesPerSecond =
        (m_rotatePerSecond + m_rotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
  }
}

// Ends the emission only; living particles run out their lives in later updates.
void CCParticleSystem::stopSystem() {
  m_isActive = false;
  m_elapsed = m_duration;
  m_emitCounter = 0;
}

void CCParticleSystem::resetSystem() {
  m_isActive = true;
  m_elapsed = 0;
  // Only marks the particles dead. The next update with the system visible removes them, so the
  // quad bookkeeping stays in one place.
  for (unsigned int i = 0; i < m_particleCount; ++i) m_particles[i].timeToLive = 0;
}

// Must agree with what initParticle stores in startPos for the same position type, because update
// subtracts one from the other.
CCPoint CCParticleSystem::currentPosition() {
  if (m_positionType == kCCPositionTypeFree) return convertToWorldSpace(CCPoint(0, 0));
  if (m_positionType == kCCPositionTypeRelative) return m_position;
  return CCPoint(0, 0);
}

void CCParticleSystem::update(float dt) {
  // Time played backwards (a negative time scale) holds the system still,
  // as a frame of no time does: it emits nothing and its particles neither
  // age nor move. Run back, they would leave the colours, sizes and places
  // they were born with.
  if (!(dt >= 0)) dt = 0;
  if (m_isActive && m_emissionRate != 0) {
    // The seconds between two births, despite the name.
    const float rate = 1.0f / m_emissionRate;
    // No time is saved up while the system is full, so a freed record does not set off a burst.
    if (m_particleCount < m_totalParticles) {
      m_emitCounter += dt;
      while (m_particleCount < m_totalParticles && m_emitCounter > rate) {
        addParticle();
        // The remainder carries over to the next frame. At 50 a second the interval is 0.02: a
        // frame of 0.05 emits two and leaves about 0.01.
        m_emitCounter -= rate;
      }
    }
    m_elapsed += dt;
    if (m_duration != kCCParticleDurationInfinity && m_duration < m_elapsed) stopSystem();
  }

  m_particleIdx = 0;
  // While hidden, live particles neither age nor move, though the emission above goes on until the
  // system is full.
  if (m_visible) {
    const CCPoint current = currentPosition();
    const bool keepsStart = m_positionType == kCCPositionTypeFree ||
                            m_positionType == kCCPositionTypeRelative;
    // The index moves past survivors only: after a death the former last record sits at the same
    // index and still needs its update.
    while (m_particleIdx < m_particleCount) {
      tCCParticle* p = &m_particles[m_particleIdx];
      p->timeToLive -= dt;
      if (p->timeToLive > 0) {
        if (m_emitterMode == kCCParticleModeGravity) {
          CCPoint radial(0, 0);
          // A particle exactly on the emitter has no radial direction; the zero vector stands in
          // and avoids a division by zero.
          if (p->pos.x != 0 || p->pos.y != 0) {
            const float inverse = 1.0f / std::sqrt(p->pos.x * p->pos.x + p->pos.y * p->pos.y);
            radial = CCPoint(p->pos.x * inverse, p->pos.y * inverse);
          }
          // The radial direction turned a quarter to the left: at (3, 4) the radial is (0.6, 0.8)
          // and the tangential (-0.8, 0.6), each before scaling.
          const CCPoint tangential(-radial.y * p->tangentialAccel, radial.x * p->tangentialAccel);
          radial.x *= p->radialAccel;
          radial.y *= p->radialAccel;
          // The velocity changes first and the position then uses the new velocity; swapping the
          // two would alter the paths.
          p->dir.x += (radial.x + tangential.x + m_gravity.x) * dt;
          p->dir.y += (radial.y + tangential.y + m_gravity.y) * dt;
          p->pos.x += p->dir.x * dt;
          p->pos.y += p->dir.y * dt;
        } else {
          p->angle += p->degreesPerSecond * dt;
          p->radius += p->deltaRadius * dt;
          // Negated, so angle 0 puts the particle at (-radius, 0), left of the emitter.
          p->pos.x = -std::cos(p->angle) * p->radius;
          p->pos.y = -std::sin(p->angle) * p->radius;
        }
        p->color.r += p->deltaColor.r * dt;
        p->color.g += p->deltaColor.g * dt;
        p->color.b += p->deltaColor.b * dt;
        p->color.a += p->deltaColor.a * dt;
        p->size = std::max(0.0f, p->size + p->deltaSize * dt);
        p->rotation += p->deltaRotation * dt;

        CCPoint newPosition = p->pos;
        // Cancels the emitter's movement since the birth. If it went from x 100 to 130, an offset
        // of 5 becomes -25, and 130 - 25 is 105, where the particle was. p->pos itself keeps the
        // uncorrected offset.
        if (keepsStart) {
          newPosition.x -= current.x - p->startPos.x;
          newPosition.y -= current.y - p->startPos.y;
        }
        // The batch node draws without this child's transform, so the child's position is added
        // here.
        if (m_batchNode) {
          newPosition.x += m_position.x;
          newPosition.y += m_position.y;
        }
        updateQuadWithParticle(p, newPosition);
        ++m_particleIdx;
      } else {
        // Read before the last record overwrites this one.
        const unsigned int freedQuad = p->atlasIndex;
        if (m_particleIdx != m_particleCount - 1) {
          *p = m_particles[m_particleCount - 1];
        }
        // Quads are swapped along with records, so each quad of the range keeps one owner. With
        // records 0 to 2 live on quads 0 to 2, the death of the first leaves quad 2 with record 0
        // and quad 0 with record 2.
        if (m_batchNode) {
          m_batchNode->disableParticle(m_atlasIndex + freedQuad);
          // The moved particle keeps its quad; the next one born in the
          // freed record takes the dead one's.
          m_particles[m_particleCount - 1].atlasIndex = freedQuad;
        }
        --m_particleCount;
        if (m_particleCount == 0 && m_isAutoRemoveOnFinish) {
          // This may destroy the system, so the return follows at once and no member is touched
          // after it.
          finishAutoRemove();
          return;
        }
      }
    }
  } else if (m_batchNode) {
    // The batch node draws its whole atlas: hide this system's range.
    for (unsigned int i = 0; i < m_totalParticles; ++i) {
      m_batchNode->disableParticle(m_atlasIndex + i);
    }
  }

  if (!m_batchNode) postStep();
}

void CCParticleSystem::onEnter() {
  // Scheduled paused before the enter resumes it: an enter handler that
  // removes the node leaves nothing scheduled.
  scheduleUpdateWithPriority(1);
  CCNode::onEnter();
}

void CCParticleSystem::onExit() {
  CCNode::onExit();
  // The entry goes, not a script's update function: that stays with the
  // node and runs again from its next enter.
  m_scheduler->unscheduleUpdateForTarget(this);
}

void CCParticleSystem::finishAutoRemove() {
  // Held while it leaves: the parent may hold its last reference.
  retain();
  // Done apart from the removal, so that a system without a parent stops updating too.
  unscheduleUpdate();
  // In a batch node this lands in its removeChild, which also closes the atlas range and clears
  // m_batchNode.
  if (m_parent) m_parent->removeChild(this, true);
  release();
}

// A step of no time ages nothing but rewrites the quads of a visible system, which the batch node
// needs after moving a range.
void CCParticleSystem::updateNow() { update(0); }

void CCParticleSystem::updateQuadWithParticle(tCCParticle* /*particle*/,
                                              const CCPoint& /*newPosition*/) {}

void CCParticleSystem::postStep() {}

void CCParticleSystem::setBatchNode(CCParticleBatchNode* batchNode) {
  if (batchNode == m_batchNode) return;
  m_batchNode = batchNode;
  if (batchNode) {
    // Deaths in an earlier batch node may have shuffled the indexes; entering one starts again
    // with record i on quad i.
    for (unsigned int i = 0; i < m_totalParticles; ++i) m_particles[i].atlasIndex = i;
  }
}

// Changes the total within the block allocated at init: with 250 allocated, 100 and then 250 are
// both taken, while 300 is cut to 250.
void CCParticleSystem::setTotalParticles(unsigned int totalParticles) {
  if (totalParticles > kCCParticleTotalLimit) {
    CCLog("CCParticleSystem::setTotalParticles: %u particles are more than the %u a system "
          "holds; the total stays %u",
          totalParticles, kCCParticleTotalLimit, m_totalParticles);
    return;
  }
  if (m_batchNode) {
    CCLog("CCParticleSystem::setTotalParticles: the total of a system in a batch node stays %u",
          m_totalParticles);
    return;
  }
  if (totalParticles > m_allocatedParticles) {
    CCLog("CCParticleSystem::setTotalParticles: %u particles asked, %u allocated", totalParticles,
          m_allocatedParticles);
    totalParticles = m_allocatedParticles;
  }
  m_totalParticles = totalParticles;
}

// Texture and blending.

void CCParticleSystem::setTexture(CCTexture2D* texture) {
  if (texture == m_texture) return;
  if (texture) texture->retain();
  if (m_texture) m_texture->release();
  m_texture = texture;
  // The fitting blend pair depends on whether the new texture's alpha is premultiplied.
  adjustBlendFunc();
}

void CCParticleSystem::setBlendFunc(ccBlendFunc blendFunc) {
  if (blendFunc.src == m_blendFunc.src && blendFunc.dst == m_blendFunc.dst) return;
  m_blendFunc = blendFunc;
  // May replace the pair just set: the default one becomes (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
  // on a texture with straight alpha.
  adjustBlendFunc();
}

bool CCParticleSystem::isBlendAdditive() const {
  return m_blendFunc.src == GL_SRC_ALPHA && m_blendFunc.dst == GL_ONE;
}

// Writes the pair without adjustBlendFunc, so m_opacityModifyRGB keeps its value. Turning additive
// off picks the pair that suits the texture's alpha, and without a texture the premultiplied one.
void CCParticleSystem::setBlendAdditive(bool additive) {
  if (additive) {
    m_blendFunc = {GL_SRC_ALPHA, GL_ONE};
  } else if (m_texture && !m_texture->hasPremultipliedAlpha()) {
    m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  } else {
    m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  }
}

// Without a texture nothing is decided, and setTexture calls this again when one comes.
// m_opacityModifyRGB ends up on only for the default pair with a premultiplied texture, where the
// source colour is not multiplied by alpha during blending.
void CCParticleSystem::adjustBlendFunc() {
  if (!m_texture) return;
  const bool premultiplied = m_texture->hasPremultipliedAlpha();
  m_opacityModifyRGB = false;
  if (m_blendFunc.src == GL_ONE && m_blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
    if (premultiplied) {
      m_opacityModifyRGB = true;
    } else {
      m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
  }
}

}  // namespace gx
