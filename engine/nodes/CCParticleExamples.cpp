/*
 * Turns tables of numbers into ready-made particle effects. Each effect class first runs the
 * inherited init and stops if that fails; applyPreset then copies the effect's constant table into
 * the system through its setters. The window size is read at that moment to place the emitter, and
 * in most tables the particle total decides the emission rate. The effects share one generated
 * texture, built on first use and afterwards found in the texture cache by its key.
 */
#include "engine/nodes/CCParticleExamples.h"

#include <cmath>
#include <vector>

#include "engine/core/CCDirector.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx {

namespace {

// The spot's alpha at whole distances 0 to 15 from its centre texel.
constexpr float kSpotAlpha[16] = {255, 244, 230, 213, 194, 175, 155, 136,
                                  119, 100, 80,  61,  42,  25,  11,  0};
constexpr int kSpotSide = 32;
// An even side has no middle texel, so distances run to 15 on one side and 16 on the other; rows
// and columns 0, 30 and 31 come out transparent.
constexpr int kSpotCentre = 15;

// The alpha at distance d: the profile followed linearly between whole
// distances, rounded up; 0 from 15 on.
unsigned char spotAlpha(float d) {
  // Also keeps the lookup of whole + 1 inside the 16 entries: below 15, whole is at most 14.
  if (d >= 15) return 0;
  const int whole = static_cast<int>(d);
  const float fraction = d - static_cast<float>(whole);
  const float alpha = kSpotAlpha[whole] + (kSpotAlpha[whole + 1] - kSpotAlpha[whole]) * fraction;
  // The small subtraction keeps rounding noise from lifting a whole value by one. At distance 1.5
  // the value is 244 - 14 x 0.5 = 237 and stays 237; at 1.414 it is about 238.2 and becomes 239.
  return static_cast<unsigned char>(std::ceil(alpha - 1e-3f));
}

// A position or variance that depends on the window: factor x side + offset.
struct WindowSpan {
  float widthFactor;
  float xOffset;
  float heightFactor;
  float yOffset;

  // In a window of 480 x 320, factors 0.5 and 0 with offsets 0 and 60 give (240, 60).
  CCPoint at(const CCSize& window) const {
    return CCPoint(widthFactor * window.width + xOffset, heightFactor * window.height + yOffset);
  }
};

// The tables below fill this by position, so moving or inserting a field shifts their values. A
// Var field is the largest deviation, either way, from the field it belongs to.
struct Preset {
  float duration;
  float life, lifeVar;
  /// Emission rate = total / rateDivisor, or `fixedRate` when the divisor is 0.
  float rateDivisor;
  // Particles per second, whatever the total.
  float fixedRate;
  float startSize, startSizeVar;
  float angle, angleVar;
  float speed, speedVar;
  bool additive;
  // True sets additive blending before the texture, and `additive` is then not read.
  bool additiveFirst;
  CCPoint gravity;
  float radialAccel, radialAccelVar;
  float tangentialAccel, tangentialAccelVar;
  WindowSpan position;
  WindowSpan posVar;
  ccColor4F startColor, startColorVar, endColor, endColorVar;
};

constexpr WindowSpan kCentre = {0.5f, 0, 0.5f, 0};
constexpr WindowSpan kNone = {0, 0, 0, 0};
// Serves the tables as a colour variance of zero.
constexpr ccColor4F kClear = {0, 0, 0, 0};
// As an end colour under additive blending, black adds nothing, so a particle fades out although
// its alpha stays 1. In Smoke, which blends normally, it darkens the particle instead.
constexpr ccColor4F kOpaqueBlack = {0, 0, 0, 1};

// Angle 90 is straight up, spread by 10 degrees, from around 60 units above the window's bottom
// edge.
const Preset kFire = {-1, 3, 0.25f, 3, 0, 54, 10, 90, 10, 60, 20, true, false, CCPoint(0, 0),
                      0, 0, 0, 0, {0.5f, 0, 0, 60}, {0, 40, 0, 20},
                      {0.76f, 0.25f, 0.12f, 1}, kClear, kOpaqueBlack, kClear};
// At speed 180 against gravity -90 a particle climbs for 2 seconds and 180 units before it falls,
// inside its average life of 3.5 seconds.
const Preset kFireworks = {-1, 3.5f, 1, 3.5f, 0, 8, 2, 90, 20, 180, 50, false, false,
                           CCPoint(0, -90), 0, 0, 0, 0, kCentre, kNone,
                           {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.1f},
                           {0.1f, 0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.1f, 0.2f}};
// The one table that sets additive blending before the texture; applyPreset tells what that
// changes.
const Preset kSun = {-1, 1, 0.5f, 1, 0, 30, 10, 90, 360, 20, 5, true, true, CCPoint(0, 0),
                     0, 0, 0, 0, kCentre, kNone,
                     {0.76f, 0.25f, 0.12f, 1}, kClear, kOpaqueBlack, kClear};
// The negative radial acceleration pulls particles back towards the emitter while the tangential
// one turns them around it.
const Preset kGalaxy = {-1, 4, 1, 4, 0, 37, 10, 90, 360, 60, 10, true, false, CCPoint(0, 0),
                        -80, 0, 80, 0, kCentre, kNone,
                        {0.12f, 0.25f, 0.76f, 1}, kClear, kOpaqueBlack, kClear};
const Preset kFlower = {-1, 4, 1, 4, 0, 30, 10, 90, 360, 80, 10, true, false, CCPoint(0, 0),
                        -60, 0, 15, 0, kCentre, kNone,
                        {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, kOpaqueBlack, kClear};
// Gravity (-200, 200) sweeps the particles up and to the left.
const Preset kMeteor = {-1, 2, 1, 2, 0, 60, 10, 90, 360, 15, 5, true, false, CCPoint(-200, 200),
                        0, 0, 0, 0, kCentre, kNone,
                        {0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}, kOpaqueBlack, kClear};
// Angle, speed and life have no variance, so particles from a still emitter follow one path; only
// their colours are random.
const Preset kSpiral = {-1, 12, 0, 12, 0, 20, 0, 90, 0, 150, 0, false, false, CCPoint(0, 0),
                        -380, 0, 45, 0, kCentre, kNone,
                        {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0},
                        {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}};
// Explosion: its rate divisor is its duration.
const Preset kExplosion = {0.1f, 5, 2, 0.1f, 0, 15, 10, 90, 360, 70, 40, false, false,
                           CCPoint(0, 0), 0, 0, 0, 0, kCentre, kNone,
                           {0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0},
                           {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}};
const Preset kSmoke = {-1, 4, 1, 4, 0, 60, 10, 90, 5, 25, 10, false, false, CCPoint(0, 0),
                       0, 0, 0, 0, {0.5f, 0, 0, 0}, {0, 20, 0, 0},
                       {0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, kOpaqueBlack, kClear};
// The x variance of half the width spreads births over the full width, 10 units above the top
// edge. At 10 a second and a life of 45 seconds, about 450 flakes are alive at once.
const Preset kSnow = {-1, 45, 15, 0, 10, 10, 5, -90, 5, 5, 1, false, false, CCPoint(0, -1),
                      0, 1, 0, 1, {0.5f, 0, 1, 10}, {0.5f, 0, 0, 0},
                      {1, 1, 1, 1}, kClear, {1, 1, 1, 0}, kClear};
// A fixed 20 a second with a life of 4.5 seconds keeps about 90 drops alive.
const Preset kRain = {-1, 4.5f, 0, 0, 20, 4, 2, -90, 5, 130, 30, false, false, CCPoint(10, -10),
                      0, 1, 0, 1, {0.5f, 0, 1, 0}, {0.5f, 0, 0, 0},
                      {0.7f, 0.8f, 1, 1}, kClear, {0.7f, 0.8f, 1, 0.5f}, kClear};

// Needs a system whose init has succeeded, since the rate comes from its total. The window size is
// read once, so a later resize does not move the emitter.
void applyPreset(CCParticleSystemQuad* system, const Preset& preset) {
  // The order matters because CCParticleSystem::setTexture looks at the blend pair in force. With
  // a premultiplied texture the default pair turns m_opacityModifyRGB on and the additive pair
  // leaves it off, and setBlendAdditive does not touch that flag afterwards.
  if (preset.additiveFirst) system->setBlendAdditive(true);
  system->setDuration(preset.duration);
  system->setEmitterMode(kCCParticleModeGravity);
  system->setGravity(preset.gravity);
  system->setRadialAccel(preset.radialAccel);
  system->setRadialAccelVar(preset.radialAccelVar);
  system->setTangentialAccel(preset.tangentialAccel);
  system->setTangentialAccelVar(preset.tangentialAccelVar);
  system->setSpeed(preset.speed);
  system->setSpeedVar(preset.speedVar);
  system->setAngle(preset.angle);
  system->setAngleVar(preset.angleVar);
  const CCSize window = CCDirector::sharedDirector()->getWinSize();
  system->setPosition(preset.position.at(window));
  system->setPosVar(preset.posVar.at(window));
  system->setSourcePosition(CCPoint(0, 0));
  system->setLife(preset.life);
  system->setLifeVar(preset.lifeVar);
  system->setStartSize(preset.startSize);
  system->setStartSizeVar(preset.startSizeVar);
  // This marker makes initParticle set no size change, so particles keep their start size.
  system->setEndSize(kCCParticleStartSizeEqualToEndSize);
  // Dividing by the average life keeps the system about full: Fire's 250 / 3 gives 83 a second,
  // and 3 seconds of that is 250 again. Explosion divides by its duration: 700 / 0.1 is 7000 a
  // second for a tenth of a second.
  system->setEmissionRate(preset.rateDivisor != 0
                              ? static_cast<float>(system->getTotalParticles()) / preset.rateDivisor
                              : preset.fixedRate);
  system->setStartColor(preset.startColor);
  system->setStartColorVar(preset.startColorVar);
  system->setEndColor(preset.endColor);
  system->setEndColorVar(preset.endColorVar);
  system->setTexture(loadFireTexture());
  if (!preset.additiveFirst) system->setBlendAdditive(preset.additive);
}

// T's own initWithTotalParticles runs here, so the preset is in place before the pointer is handed
// out. On failure the release drops the only reference.
template <typename T>
T* createPreset(unsigned int total) {
  auto* system = new T();
  if (system->initWithTotalParticles(total)) {
    system->autorelease();
    return system;
  }
  system->release();
  return nullptr;
}

}  // namespace

CCTexture2D* loadFireTexture() {
  CCTextureCache* cache = CCTextureCache::sharedTextureCache();
  if (CCTexture2D* texture = cache->textureForKey(kCCFireTextureKey)) return texture;
  // White premultiplied by the spot's alpha.
  std::vector<unsigned char> pixels(kSpotSide * kSpotSide * 4);
  for (int row = 0; row < kSpotSide; ++row) {
    for (int column = 0; column < kSpotSide; ++column) {
      const float dx = static_cast<float>(column - kSpotCentre);
      const float dy = static_cast<float>(row - kSpotCentre);
      const unsigned char alpha = spotAlpha(std::sqrt(dx * dx + dy * dy));
      // Four bytes a texel, row by row: the centre texel (15, 15) starts at byte (15 x 32 + 15) x
      // 4 = 1980 and gets 255.
      unsigned char* pixel = &pixels[(row * kSpotSide + column) * 4];
      pixel[0] = pixel[1] = pixel[2] = pixel[3] = alpha;
    }
  }
  auto* image = new CCImage();
  CCTexture2D* texture = nullptr;
  if (image->initWithRawPixels(pixels.data(), static_cast<long>(pixels.size()), kSpotSide,
                               kSpotSide, 8, true)) {
    // Stored under the key, so that the next call returns at the lookup above.
    texture = cache->addUIImage(image, kCCFireTextureKey);
  }
  image->release();
  if (!texture) CCLog("CCParticleSystem: the built-in particle texture cannot be made");
  // A failure leaves no mark here, so the next call tries again.
  return texture;
}

CCParticleFire* CCParticleFire::create() { return createPreset<CCParticleFire>(250); }

bool CCParticleFire::initWithTotalParticles(unsigned int numberOfParticles) {
  // Comes before the preset because the base init resets the blend function and emitter mode that
  // the preset sets.
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kFire);
  return true;
}

// 1500 / 3.5 gives about 429 sparks a second.
CCParticleFireworks* CCParticleFireworks::create() { return createPreset<CCParticleFireworks>(1500); }

bool CCParticleFireworks::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kFireworks);
  return true;
}

CCParticleSun* CCParticleSun::create() { return createPreset<CCParticleSun>(350); }

bool CCParticleSun::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kSun);
  return true;
}

// 200 / 4 gives 50 particles a second.
CCParticleGalaxy* CCParticleGalaxy::create() { return createPreset<CCParticleGalaxy>(200); }

bool CCParticleGalaxy::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kGalaxy);
  return true;
}

CCParticleFlower* CCParticleFlower::create() { return createPreset<CCParticleFlower>(250); }

bool CCParticleFlower::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kFlower);
  return true;
}

// 150 / 2 gives 75 particles a second.
CCParticleMeteor* CCParticleMeteor::create() { return createPreset<CCParticleMeteor>(150); }

bool CCParticleMeteor::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kMeteor);
  return true;
}

// 500 / 12 gives about 42 particles a second.
CCParticleSpiral* CCParticleSpiral::create() { return createPreset<CCParticleSpiral>(500); }

bool CCParticleSpiral::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kSpiral);
  return true;
}

CCParticleExplosion* CCParticleExplosion::create() { return createPreset<CCParticleExplosion>(700); }

// With another total the burst still lasts 0.1 seconds: 70 particles leave at 700 a second.
bool CCParticleExplosion::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kExplosion);
  return true;
}

CCParticleSmoke* CCParticleSmoke::create() { return createPreset<CCParticleSmoke>(200); }

bool CCParticleSmoke::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kSmoke);
  return true;
}

CCParticleSnow* CCParticleSnow::create() { return createPreset<CCParticleSnow>(700); }

// The total is only a ceiling here, as the rate is fixed; one well under 450 fills up and holds
// births back.
bool CCParticleSnow::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kSnow);
  return true;
}

CCParticleRain* CCParticleRain::create() { return createPreset<CCParticleRain>(1000); }

// As with Snow the rate does not follow the total: doubling it does not make the rain heavier.
bool CCParticleRain::initWithTotalParticles(unsigned int numberOfParticles) {
  if (!CCParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  applyPreset(this, kRain);
  return true;
}

}  // namespace gx
