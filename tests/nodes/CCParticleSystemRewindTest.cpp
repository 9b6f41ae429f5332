// Time played backwards (a negative time scale) holds every stock particle
// system still: it emits nothing and its particles neither age nor move, and
// forward play goes on from where it stood.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ParticleFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCScheduler.h"
#include "engine/nodes/CCParticleExamples.h"

namespace gx::test {
namespace {

constexpr float kFrame = 1.0f / 60;

/// A stock system made with the stock total, whose live particles a test
/// reads.
template <typename Preset>
class Probe : public Preset {
 public:
  static Probe* create() {
    auto* probe = new Probe();
    const unsigned int total = Preset::create()->getTotalParticles();
    EXPECT_TRUE(probe->initWithTotalParticles(total));
    probe->autorelease();
    return probe;
  }
  std::vector<tCCParticle> live() const {
    return {this->m_particles, this->m_particles + this->m_particleCount};
  }
};

bool sameRecords(const std::vector<tCCParticle>& a, const std::vector<tCCParticle>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(tCCParticle)) == 0;
}

template <typename Preset>
class CCParticleSystemRewindTest : public ParticleStageTest {
 protected:
  static void frames(int count, float timeScale) {
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    scheduler->setTimeScale(timeScale);
    for (int i = 0; i < count; ++i) scheduler->update(kFrame);
  }
};

using StockSystems =
    testing::Types<CCParticleFire, CCParticleFireworks, CCParticleSun, CCParticleGalaxy,
                   CCParticleFlower, CCParticleMeteor, CCParticleSpiral, CCParticleExplosion,
                   CCParticleSmoke, CCParticleSnow, CCParticleRain>;
TYPED_TEST_SUITE(CCParticleSystemRewindTest, StockSystems);

TYPED_TEST(CCParticleSystemRewindTest, StandsStillThenGoesOnFromWhereItStood) {
  std::srand(1);
  auto* rewound = Probe<TypeParam>::create();
  this->stage->addChild(rewound);
  this->frames(30, 1);
  const std::vector<tCCParticle> before = rewound->live();
  ASSERT_FALSE(before.empty());
  this->frames(60, -1);
  EXPECT_TRUE(sameRecords(rewound->live(), before)) << "one second played backwards";
  this->frames(30, 1);
  const std::vector<tCCParticle> after = rewound->live();
  this->stage->removeChild(rewound, true);

  // The same draws, with no time played backwards between the halves.
  std::srand(1);
  auto* forward = Probe<TypeParam>::create();
  this->stage->addChild(forward);
  this->frames(60, 1);
  EXPECT_TRUE(sameRecords(after, forward->live()));
}

}  // namespace
}  // namespace gx::test
