#include "engine/nodes/CCParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "ParticleFixture.h"
#include "engine/core/CCArray.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::test {
namespace {

constexpr float kRadians = 0.017453292f;

/// A base system that records what each update hands to the quad writer.
class RecordingSystem : public CCParticleSystem {
 public:
  static RecordingSystem* create(unsigned int total) {
    auto* system = new RecordingSystem();
    system->initWithTotalParticles(total);
    system->autorelease();
    return system;
  }
  void updateQuadWithParticle(tCCParticle* particle, const CCPoint& position) override {
    particles.push_back(*particle);
    positions.push_back(position);
  }
  void step(float dt) {
    particles.clear();
    positions.clear();
    update(dt);
  }
  const tCCParticle* records() const { return m_particles; }

  std::vector<tCCParticle> particles;
  std::vector<CCPoint> positions;
};

/// A long-lived particle at rest at the emission centre.
void restingParticles(CCParticleSystem* system) {
  system->setEmissionRate(1000);
  system->setLife(100);
  system->setDuration(kCCParticleDurationInfinity);
  system->setEndSize(kCCParticleStartSizeEqualToEndSize);
}

class CCParticleSystemTest : public ParticleTest {};

TEST_F(CCParticleSystemTest, CountsFollowTheRateStopAtTheDurationAndNeverPassTheTotal) {
  // Rate 4 per second and steps of 0.5 s: the emit counter owes 0.5 s after
  // the first step (one particle, 0.25 s left, not strictly above 0.25),
  // then 0.75 s (two more) at every later step while emitting.
  struct Case {
    const char* name;
    unsigned int total;
    float rate;
    float duration;
    std::vector<unsigned int> counts;
    std::vector<bool> active;
  };
  const Case cases[] = {
      {"endless", 10, 4, -1, {1, 3, 5, 7, 9, 10, 10}, {true, true, true, true, true, true, true}},
      // Elapsed 1.5 > 1.25 in the third step: it still emits in that step.
      {"duration 1.25", 10, 4, 1.25f, {1, 3, 5, 5, 5}, {true, true, false, false, false}},
      {"total 4", 4, 4, -1, {1, 3, 4, 4}, {true, true, true, true}},
      // Nothing owed, and the duration clock does not run.
      {"rate 0", 10, 0, 1, {0, 0, 0, 0}, {true, true, true, true}},
      // An infinite rate fills the system in the first step with time.
      {"infinite rate", 6, INFINITY, -1, {6, 6}, {true, true}},
      {"no particles", 0, 4, -1, {0, 0}, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSystem* system = RecordingSystem::create(c.total);
    system->setLife(100);
    system->setEmissionRate(c.rate);
    system->setDuration(c.duration);
    for (size_t i = 0; i < c.counts.size(); ++i) {
      system->step(0.5f);
      EXPECT_EQ(system->getParticleCount(), c.counts[i]) << "step " << i;
      EXPECT_EQ(system->particles.size(), c.counts[i]) << "step " << i;
      EXPECT_EQ(system->isActive(), c.active[i]) << "step " << i;
    }
    system->updateNow();
    EXPECT_EQ(system->getParticleCount(), c.counts.back());
  }
}

TEST_F(CCParticleSystemTest, DeadParticlesLeaveADenseLivePrefix) {
  RecordingSystem* system = RecordingSystem::create(50);
  system->setEmissionRate(40);
  system->setLife(0.5f);
  system->setLifeVar(0.45f);
  system->setDuration(kCCParticleDurationInfinity);
  for (int frame = 0; frame < 200; ++frame) {
    system->step(1.0f / 60);
    const unsigned int count = system->getParticleCount();
    ASSERT_EQ(system->particles.size(), count) << "frame " << frame;
    for (unsigned int i = 0; i < count; ++i) {
      // The update walked exactly the records 0 .. count - 1, all alive.
      EXPECT_GT(system->particles[i].timeToLive, 0) << "frame " << frame;
      EXPECT_EQ(system->records()[i].timeToLive, system->particles[i].timeToLive);
    }
  }
}

TEST_F(CCParticleSystemTest, OneBirthDrawsNineteenRandomsOrEighteenWithoutEndSize) {
  for (const bool keepsSize : {false, true}) {
    for (const int mode : {kCCParticleModeGravity, kCCParticleModeRadius}) {
      RecordingSystem* system = RecordingSystem::create(1);
      system->setEmitterMode(mode);
      system->setEndSize(keepsSize ? -1 : 10);
      std::srand(7);
      tCCParticle particle{};
      system->initParticle(&particle);
      const int next = std::rand();
      std::srand(7);
      for (int i = 0; i < (keepsSize ? 18 : 19); ++i) std::rand();
      EXPECT_EQ(std::rand(), next) << "mode " << mode << (keepsSize ? ", end size -1" : "");
    }
  }
}

TEST_F(CCParticleSystemTest, BirthsLieWithinTheSettingsAndVariances) {
  RecordingSystem* system = RecordingSystem::create(1);
  system->setLife(2);
  system->setLifeVar(1);
  system->setSourcePosition(CCPoint(5, -5));
  system->setPosVar(CCPoint(10, 20));
  system->setStartColor({0.5f, 0.2f, 0.9f, 1});
  system->setStartColorVar({0.25f, 0.5f, 0.25f, 0.5f});
  system->setEndColor({0, 0.5f, 0.5f, 0.5f});
  system->setEndColorVar({0.1f, 0.1f, 0.1f, 0.1f});
  system->setStartSize(20);
  system->setStartSizeVar(5);
  system->setEndSize(4);
  system->setEndSizeVar(2);
  system->setStartSpin(30);
  system->setStartSpinVar(10);
  system->setEndSpin(90);
  system->setEndSpinVar(0);
  system->setAngle(45);
  system->setAngleVar(15);
  system->setSpeed(100);
  system->setSpeedVar(20);
  system->setRadialAccel(-10);
  system->setRadialAccelVar(5);
  system->setTangentialAccel(7);
  system->setTangentialAccelVar(3);
  system->setStartRadius(50);
  system->setStartRadiusVar(10);
  system->setEndRadius(20);
  system->setEndRadiusVar(4);
  system->setRotatePerSecond(90);
  system->setRotatePerSecondVar(30);
  // Bounds of value ± variance, widened by one float step of the product.
  auto within = [](float v, float centre, float variance) {
    const float slack = 1e-5f * (std::fabs(centre) + variance);
    return v >= centre - variance - slack && v <= centre + variance + slack;
  };
  for (const int mode : {kCCParticleModeGravity, kCCParticleModeRadius}) {
    system->setEmitterMode(mode);
    for (int i = 0; i < 2000; ++i) {
      tCCParticle p{};
      system->initParticle(&p);
      const float life = p.timeToLive;
      ASSERT_TRUE(within(life, 2, 1));
      EXPECT_TRUE(within(p.pos.x, 5, 10));
      EXPECT_TRUE(within(p.pos.y, -5, 20));
      // Start colours are clamped to 0..1; the end colour gives the change.
      EXPECT_TRUE(within(p.color.r, 0.5f, 0.25f));
      EXPECT_TRUE(p.color.g >= 0 && p.color.g <= 0.7f);
      EXPECT_TRUE(p.color.b >= 0.65f && p.color.b <= 1);
      EXPECT_TRUE(p.color.a >= 0.5f && p.color.a <= 1);
      EXPECT_TRUE(within(p.color.r + p.deltaColor.r * life, 0.05f, 0.05f));
      EXPECT_TRUE(within(p.color.a + p.deltaColor.a * life, 0.5f, 0.1f));
      EXPECT_TRUE(within(p.size, 20, 5));
      EXPECT_TRUE(within(p.size + p.deltaSize * life, 4, 2));
      EXPECT_TRUE(within(p.rotation, 30, 10));
      EXPECT_NEAR(p.rotation + p.deltaRotation * life, 90, 1e-3);
      if (mode == kCCParticleModeGravity) {
        const float speed = std::hypot(p.dir.x, p.dir.y);
        EXPECT_TRUE(within(speed, 100, 20));
        const float angle = std::atan2(p.dir.y, p.dir.x) / kRadians;
        EXPECT_TRUE(within(angle, 45, 15));
        EXPECT_TRUE(within(p.radialAccel, -10, 5));
        EXPECT_TRUE(within(p.tangentialAccel, 7, 3));
      } else {
        EXPECT_TRUE(within(p.radius, 50, 10));
        EXPECT_TRUE(within(p.radius + p.deltaRadius * life, 20, 4));
        EXPECT_TRUE(within(p.angle / kRadians, 45, 15));
        EXPECT_TRUE(within(p.degreesPerSecond / kRadians, 90, 30));
      }
    }
  }
}

TEST_F(CCParticleSystemTest, ParticlesMoveByHandComputedSteps) {
  // Gravity mode: speed 10 along +x, gravity (0, -10), steps of 0.5 s:
  // direction (10, -5) then (10, -10); position (5, -2.5) then (10, -7.5).
  RecordingSystem* gravity = RecordingSystem::create(1);
  restingParticles(gravity);
  gravity->setSpeed(10);
  gravity->setGravity(CCPoint(0, -10));
  gravity->setStartColor({1, 1, 1, 1});
  gravity->setEndColor({0, 1, 1, 0});
  gravity->setLife(2);
  gravity->setStartSize(8);
  gravity->setEndSize(4);
  gravity->setEndSpin(180);
  gravity->step(0.5f);
  ASSERT_EQ(gravity->particles.size(), 1u);
  EXPECT_FLOAT_EQ(gravity->particles[0].pos.x, 5);
  EXPECT_FLOAT_EQ(gravity->particles[0].pos.y, -2.5f);
  // A quarter of the life: colour, size and rotation a quarter of the way.
  EXPECT_FLOAT_EQ(gravity->particles[0].color.r, 0.75f);
  EXPECT_FLOAT_EQ(gravity->particles[0].color.a, 0.75f);
  EXPECT_FLOAT_EQ(gravity->particles[0].size, 7);
  EXPECT_FLOAT_EQ(gravity->particles[0].rotation, 45);
  gravity->step(0.5f);
  EXPECT_FLOAT_EQ(gravity->particles[0].pos.x, 10);
  EXPECT_FLOAT_EQ(gravity->particles[0].pos.y, -7.5f);

  // Radial acceleration pushes along the position, tangential at right
  // angles: from (10, 0) at rest, one step of 1 s with radial 2 and
  // tangential 3 gives direction (2, 3) and position (12, 3).
  RecordingSystem* accel = RecordingSystem::create(1);
  restingParticles(accel);
  accel->setSourcePosition(CCPoint(10, 0));
  accel->setRadialAccel(2);
  accel->setTangentialAccel(3);
  accel->step(1);
  EXPECT_FLOAT_EQ(accel->particles[0].pos.x, 12);
  EXPECT_FLOAT_EQ(accel->particles[0].pos.y, 3);

  // Radius mode: radius 10 growing to 20 over a life of 2 s, 90 degrees a
  // second from angle 0: after 0.5 s the radius is 12.5 at 45 degrees,
  // drawn at (-cos, -sin) x radius.
  RecordingSystem* radius = RecordingSystem::create(1);
  restingParticles(radius);
  radius->setEmitterMode(kCCParticleModeRadius);
  radius->setLife(2);
  radius->setStartRadius(10);
  radius->setEndRadius(20);
  radius->setRotatePerSecond(90);
  radius->step(0.5f);
  const float a = 45 * kRadians;
  EXPECT_FLOAT_EQ(radius->particles[0].radius, 12.5f);
  EXPECT_NEAR(radius->particles[0].pos.x, -std::cos(a) * 12.5f, 1e-4);
  EXPECT_NEAR(radius->particles[0].pos.y, -std::sin(a) * 12.5f, 1e-4);

  // End radius -1 keeps the radius.
  RecordingSystem* constant = RecordingSystem::create(1);
  restingParticles(constant);
  constant->setEmitterMode(kCCParticleModeRadius);
  constant->setStartRadius(10);
  constant->setEndRadius(kCCParticleStartRadiusEqualToEndRadius);
  constant->setEndRadiusVar(5);
  constant->step(0.5f);
  EXPECT_EQ(constant->particles[0].radius, 10);
}

TEST_F(CCParticleSystemTest, PositionTypesUnderAMovingNode) {
  // The system stands at (100, 0) in a parent at the origin; its particle
  // rests at the emission centre. Then the node or its parent moves.
  struct Case {
    const char* name;
    int type;
    CCPoint nodeMove, parentMove;
    CCPoint drawn;  // the position handed to the quad, in the node's space
  };
  const Case cases[] = {
      // Free: the particle stays where it was on screen.
      {"free, node moves", kCCPositionTypeFree, CCPoint(50, 0), CCPoint(), CCPoint(-50, 0)},
      {"free, parent moves", kCCPositionTypeFree, CCPoint(), CCPoint(0, 30), CCPoint(0, -30)},
      // Relative: it stays where it was in the parent's space.
      {"relative, node moves", kCCPositionTypeRelative, CCPoint(50, 0), CCPoint(),
       CCPoint(-50, 0)},
      {"relative, parent moves", kCCPositionTypeRelative, CCPoint(), CCPoint(0, 30), CCPoint()},
      // Grouped: it moves with the node.
      {"grouped, node moves", kCCPositionTypeGrouped, CCPoint(50, 0), CCPoint(), CCPoint()},
      {"grouped, parent moves", kCCPositionTypeGrouped, CCPoint(), CCPoint(0, 30), CCPoint()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCNode* parent = CCNode::create();
    RecordingSystem* system = RecordingSystem::create(1);
    restingParticles(system);
    system->setPositionType(c.type);
    system->setPosition(CCPoint(100, 0));
    parent->addChild(system);
    system->step(0.1f);
    ASSERT_EQ(system->positions.size(), 1u);
    EXPECT_EQ(system->positions[0].x, 0);
    EXPECT_EQ(system->positions[0].y, 0);
    system->setPosition(CCPoint(100 + c.nodeMove.x, c.nodeMove.y));
    parent->setPosition(c.parentMove);
    system->step(0);
    ASSERT_EQ(system->positions.size(), 1u);
    EXPECT_FLOAT_EQ(system->positions[0].x, c.drawn.x);
    EXPECT_FLOAT_EQ(system->positions[0].y, c.drawn.y);
  }
}

TEST_F(CCParticleSystemTest, BlendFunctionRules) {
  const ccBlendFunc normal = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  const ccBlendFunc straight = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  const ccBlendFunc additive = {GL_SRC_ALPHA, GL_ONE};
  enum Texture { kNone, kStraight, kPremultiplied };
  enum Step { kSetTexture, kAdditiveOn, kAdditiveOff, kSetPair };
  struct Case {
    const char* name;
    Texture texture;
    ccBlendFunc before;
    Step step;
    ccBlendFunc pair;  // for kSetPair
    ccBlendFunc after;
    bool opacityModifiesRGB;
    bool isAdditive;
  };
  const Case cases[] = {
      {"straight texture turns the default pair", kStraight, normal, kSetTexture, {}, straight,
       false, false},
      {"premultiplied texture keeps it and scales colour", kPremultiplied, normal, kSetTexture, {},
       normal, true, false},
      {"another pair stays with any texture", kPremultiplied, additive, kSetTexture, {}, additive,
       false, true},
      {"additive on", kPremultiplied, normal, kAdditiveOn, {}, additive, false, true},
      {"additive off without texture", kNone, additive, kAdditiveOff, {}, normal, false, false},
      {"additive off, straight texture", kStraight, additive, kAdditiveOff, {}, straight, false,
       false},
      {"additive off, premultiplied texture", kPremultiplied, additive, kAdditiveOff, {}, normal,
       false, false},
      {"the additive pair set by hand", kNone, normal, kSetPair, additive, additive, false, true},
      {"the default pair set on a straight texture", kStraight, additive, kSetPair, normal,
       straight, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSystem* system = RecordingSystem::create(1);
    system->setBlendFunc(c.before);
    CCTexture2D* texture =
        c.texture == kNone ? nullptr : rawTexture({255, 0, 0, 128}, c.texture == kPremultiplied);
    switch (c.step) {
      case kSetTexture:
        system->setTexture(texture);
        break;
      case kAdditiveOn:
      case kAdditiveOff:
        if (texture) system->setTexture(texture);
        system->setOpacityModifyRGB(false);
        system->setBlendAdditive(c.step == kAdditiveOn);
        break;
      case kSetPair:
        if (texture) system->setTexture(texture);
        system->setOpacityModifyRGB(false);
        system->setBlendFunc(c.pair);
        break;
    }
    EXPECT_EQ(system->getBlendFunc().src, c.after.src);
    EXPECT_EQ(system->getBlendFunc().dst, c.after.dst);
    EXPECT_EQ(system->isOpacityModifyRGB(), c.opacityModifiesRGB);
    EXPECT_EQ(system->isBlendAdditive(), c.isAdditive);
  }

  // Setting the current pair adjusts nothing.
  RecordingSystem* system = RecordingSystem::create(1);
  system->setTexture(rawTexture({255, 0, 0, 255}, true));
  system->setOpacityModifyRGB(false);
  system->setBlendFunc(normal);
  EXPECT_FALSE(system->isOpacityModifyRGB());
}

TEST_F(CCParticleSystemTest, AutoRemoveAtTheDeathThatEmptiesTheSystem) {
  // One particle a second, living 0.5 s, in steps of 0.25 s: born in step
  // 5 (1.25 s owed), dead in step 6 while the emitter is still active.
  CCNode* parent = CCNode::create();
  RecordingSystem* sparse = RecordingSystem::create(10);
  sparse->setEmissionRate(1);
  sparse->setLife(0.5f);
  sparse->setDuration(kCCParticleDurationInfinity);
  sparse->setAutoRemoveOnFinish(true);
  parent->addChild(sparse);
  sparse->retain();
  for (int step = 1; step <= 5; ++step) {
    sparse->step(0.25f);
    EXPECT_EQ(sparse->getParent(), parent) << "step " << step;
  }
  EXPECT_EQ(sparse->getParticleCount(), 1u);
  sparse->step(0.25f);
  EXPECT_EQ(sparse->getParent(), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_TRUE(sparse->isActive());
  sparse->release();

  // A system that never emitted stays.
  RecordingSystem* idle = RecordingSystem::create(10);
  idle->setAutoRemoveOnFinish(true);
  parent->addChild(idle);
  for (int step = 0; step < 10; ++step) idle->step(0.25f);
  EXPECT_EQ(idle->getParent(), parent);

  // Without a parent it only stops its update.
  RecordingSystem* orphan = RecordingSystem::create(1);
  orphan->setEmissionRate(100);
  orphan->setLife(0.1f);
  orphan->setAutoRemoveOnFinish(true);
  orphan->step(0.05f);
  orphan->step(0.1f);
  EXPECT_EQ(orphan->getParticleCount(), 0u);
}

TEST_F(CCParticleSystemTest, StopAndResetAndHiddenSystems) {
  RecordingSystem* system = RecordingSystem::create(5);
  restingParticles(system);
  system->setDuration(10);
  system->step(0.1f);
  ASSERT_EQ(system->getParticleCount(), 5u);
  system->stopSystem();
  EXPECT_FALSE(system->isActive());
  system->step(0.1f);
  EXPECT_EQ(system->getParticleCount(), 5u);
  system->resetSystem();
  EXPECT_TRUE(system->isActive());
  // Every live particle dies at the next update, which emits first.
  system->step(0);
  EXPECT_EQ(system->getParticleCount(), 0u);

  // Hidden: emission goes on, nothing ages or is written.
  system->setVisible(false);
  system->step(0.1f);
  EXPECT_EQ(system->getParticleCount(), 5u);
  EXPECT_TRUE(system->particles.empty());
  EXPECT_EQ(system->records()[0].timeToLive, 100);
}

TEST_F(CCParticleSystemTest, TotalsAreKeptWithinTheAllocationAndTheLimit) {
  RecordingSystem* system = RecordingSystem::create(5);
  restingParticles(system);
  // More than allocated is clamped: the system never writes past its array.
  system->setTotalParticles(50);
  EXPECT_EQ(system->getTotalParticles(), 5u);
  system->step(1);
  EXPECT_EQ(system->getParticleCount(), 5u);
  system->setTotalParticles(3);
  EXPECT_EQ(system->getTotalParticles(), 3u);
  system->setTotalParticles(20000);
  EXPECT_EQ(system->getTotalParticles(), 3u);

  auto* huge = new RecordingSystem();
  EXPECT_FALSE(huge->initWithTotalParticles(kCCParticleTotalLimit + 1));
  EXPECT_TRUE(huge->initWithTotalParticles(kCCParticleTotalLimit));
  EXPECT_EQ(huge->getTotalParticles(), kCCParticleTotalLimit);
  huge->unscheduleUpdate();
  huge->release();
}

}  // namespace
}  // namespace gx::test
