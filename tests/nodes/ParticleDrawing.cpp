/*
 * Supplies a four-colour picture and a particle system whose start and end values agree, so that
 * tests can predict the pixels drawn.
 */
#include "ParticleDrawing.h"

#include "engine/nodes/CCParticleSystemQuad.h"

namespace gx::test {

Rgba quarterTexel(int x, int y) {
  if (y < 4) return x < 4 ? kRed : kGreen;
  return x < 4 ? kBlue : kWhite;
}

CCParticleSystemQuad* restingSystem(unsigned int total, CCTexture2D* texture, float size,
                                    const CCPoint& position, float spin) {
  auto* system = new CCParticleSystemQuad();
  system->initWithTotalParticles(total);
  system->autorelease();
  // At 10000 particles a second, a step of 0.01 s is worth 100 particles, so a small system fills
  // in one short update.
  system->setEmissionRate(10000);
  system->setLife(100);
  system->setDuration(kCCParticleDurationInfinity);
  system->setStartSize(size);
  system->setEndSize(kCCParticleStartSizeEqualToEndSize);
  system->setStartColor({1, 1, 1, 1});
  system->setEndColor({1, 1, 1, 1});
  system->setStartSpin(spin);
  system->setEndSpin(spin);
  system->setTexture(texture);
  system->setPosition(position);
  return system;
}

}  // namespace gx::test
