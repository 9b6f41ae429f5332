#pragma once

#include "engine/nodes/CCParticleSystemQuad.h"

namespace gx {

class CCTexture2D;

/// The key under which the presets' built-in texture is cached.
constexpr const char* kCCFireTextureKey = "__firePngData";

/// The presets' shared texture, a soft white spot of 32 x 32 pixels made on
/// first use and kept in the texture cache; null (logged) when it cannot be
/// made.
CCTexture2D* loadFireTexture();

// Ready-made effects. Each `create` makes the preset with its own total,
// placed from the window size at that moment, autoreleased (null when init
// fails); `initWithTotalParticles` applies the preset's settings to any
// total, keeping its duty cycle.

class CCParticleFire : public CCParticleSystemQuad {
 public:
  static CCParticleFire* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleFireworks : public CCParticleSystemQuad {
 public:
  static CCParticleFireworks* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleSun : public CCParticleSystemQuad {
 public:
  static CCParticleSun* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleGalaxy : public CCParticleSystemQuad {
 public:
  static CCParticleGalaxy* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleFlower : public CCParticleSystemQuad {
 public:
  static CCParticleFlower* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleMeteor : public CCParticleSystemQuad {
 public:
  static CCParticleMeteor* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleSpiral : public CCParticleSystemQuad {
 public:
  static CCParticleSpiral* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleExplosion : public CCParticleSystemQuad {
 public:
  static CCParticleExplosion* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleSmoke : public CCParticleSystemQuad {
 public:
  static CCParticleSmoke* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleSnow : public CCParticleSystemQuad {
 public:
  static CCParticleSnow* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

class CCParticleRain : public CCParticleSystemQuad {
 public:
  static CCParticleRain* create();
  bool initWithTotalParticles(unsigned int numberOfParticles) override;
};

}  // namespace gx
