#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "engine/core/CCNode.h"
#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

class CCDictionary;
class CCParticleBatchNode;
class CCTexture2D;

/// A duration without end.
constexpr int kCCParticleDurationInfinity = -1;
/// As end size: particles keep their start size.
constexpr int kCCParticleStartSizeEqualToEndSize = -1;
/// As end radius: particles keep their start radius.
constexpr int kCCParticleStartRadiusEqualToEndRadius = -1;

/// Emitter modes.
constexpr int kCCParticleModeGravity = 0;
constexpr int kCCParticleModeRadius = 1;

/// Where live particles stay when the emitter moves: Free leaves them where
/// they are on screen, Relative where they are in the parent's space,
/// Grouped moves them with the emitter.
constexpr int kCCPositionTypeFree = 0;
constexpr int kCCPositionTypeRelative = 1;
constexpr int kCCPositionTypeGrouped = 2;

/// The most particles a system holds: its quads are addressed by 16-bit
/// vertex indices.
constexpr unsigned int kCCParticleTotalLimit = 16384;

/// One particle; a plain record, copied bytewise.
struct tCCParticle {
  /// Relative to the emission centre.
  CCPoint pos;
  /// Where the emitter was at birth (world or parent space by position type).
  CCPoint startPos;
  ccColor4F color;
  /// Per second.
  ccColor4F deltaColor;
  float size;
  float deltaSize;
  /// Degrees, clockwise on screen.
  float rotation;
  float deltaRotation;
  /// Seconds left.
  float timeToLive;
  /// The particle's quad within its system's range of a batch node's atlas.
  unsigned int atlasIndex;
  // Gravity mode.
  /// Velocity, points per second.
  CCPoint dir;
  float radialAccel;
  float tangentialAccel;
  // Radius mode.
  /// Radians.
  float angle;
  float degreesPerSecond;
  float radius;
  float deltaRadius;
};

/// A scene node that emits particles at a steady rate and moves, colours,
/// sizes, turns and retires each one over its lifetime, in gravity mode
/// (speed, gravity, radial and tangential acceleration) or radius mode
/// (circling the centre on a changing radius). It simulates only; the quad
/// subclass draws. Its per-frame `update` is scheduled from its enter to its
/// exit, so a system in the running scene runs by itself, and one that is
/// never added, or is dropped after leaving the tree, goes with its last
/// reference.
///
/// Live particles are always the first `getParticleCount` records of the
/// particle array. Random values come from the C library's `rand`, which
/// the system never seeds. Main thread only.
class CCParticleSystem : public CCNode, public CCTextureProtocol {
 public:
  CCParticleSystem();
  /// Unschedules the update, frees the particles, releases the texture.
  ~CCParticleSystem() override;

  /// A system read from a definition file, autoreleased; null when the
  /// file is refused. It draws nothing (see the quad subclass).
  static CCParticleSystem* create(const char* plistFile);

  /// `initWithTotalParticles(150)`.
  bool init();
  /// Allocates `numberOfParticles` zeroed records and restores the default
  /// blend function, modes and flags. False with a log line above
  /// `kCCParticleTotalLimit` or when memory runs out.
  virtual bool initWithTotalParticles(unsigned int numberOfParticles);
  /// Reads a definition file (a property list) found through the file
  /// utilities; a file that cannot be read gives an empty system. False
  /// when the definition is refused.
  bool initWithFile(const char* plistFile);
  /// Applies a definition already read; `dirname` goes before the texture
  /// name. False, with a log line, for a particle count that is negative
  /// or above the limit, an unknown emitter type, or an embedded image
  /// that does not decode.
  bool initWithPlistDictionary(CCDictionary* dictionary, const char* dirname);

  /// The next particle, when the system is not full.
  bool addParticle();
  /// Fills one record from the settings (19 random draws, 18 when the end
  /// size is -1).
  void initParticle(tCCParticle* particle);
  /// Stops emitting; live particles run out their lives.
  void stopSystem();
  /// Emits again from elapsed 0; every live particle dies at the next update.
  void resetSystem();
  bool isFull() const { return m_particleCount >= m_totalParticles; }

  /// Emits, ages, moves and retires particles over `dt` seconds and hands
  /// each live one to `updateQuadWithParticle`. A `dt` below 0 (time played
  /// backwards) counts as 0: the system stands still.
  void update(float dt) override;
  /// Schedules the update at priority 1, then enters.
  void onEnter() override;
  /// Exits, then unschedules the update; a script's update function set on
  /// the node stays with it and runs again from its next enter.
  void onExit() override;
  /// `update(0)`: rewrites every live particle's quad.
  virtual void updateNow();
  /// Writes the particle's quad; nothing here.
  virtual void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition);
  /// Called after each update outside a batch node; nothing here.
  virtual void postStep();

  virtual CCParticleBatchNode* getBatchNode() const { return m_batchNode; }
  /// Stores the batch node (not retained); joining one numbers the
  /// particles' quads 0 to total - 1.
  virtual void setBatchNode(CCParticleBatchNode* batchNode);
  virtual unsigned int getAtlasIndex() const { return m_atlasIndex; }
  virtual void setAtlasIndex(unsigned int index) { m_atlasIndex = index; }

  virtual unsigned int getParticleCount() const { return m_particleCount; }
  virtual bool isActive() const { return m_isActive; }
  virtual unsigned int getTotalParticles() const { return m_totalParticles; }
  /// Stores the total. Refused with a log line above the limit or while in
  /// a batch node; a total above the particles allocated is clamped to them
  /// (logged). The quad subclass grows its arrays instead.
  virtual void setTotalParticles(unsigned int totalParticles);

  // Emitter settings.

  virtual float getDuration() const { return m_duration; }
  virtual void setDuration(float duration) { m_duration = duration; }
  virtual const CCPoint& getSourcePosition() const { return m_sourcePosition; }
  virtual void setSourcePosition(const CCPoint& position) { m_sourcePosition = position; }
  virtual const CCPoint& getPosVar() const { return m_posVar; }
  virtual void setPosVar(const CCPoint& posVar) { m_posVar = posVar; }
  virtual float getLife() const { return m_life; }
  virtual void setLife(float life) { m_life = life; }
  virtual float getLifeVar() const { return m_lifeVar; }
  virtual void setLifeVar(float lifeVar) { m_lifeVar = lifeVar; }
  virtual float getAngle() const { return m_angle; }
  virtual void setAngle(float angle) { m_angle = angle; }
  virtual float getAngleVar() const { return m_angleVar; }
  virtual void setAngleVar(float angleVar) { m_angleVar = angleVar; }
  virtual float getEmissionRate() const { return m_emissionRate; }
  virtual void setEmissionRate(float rate) { m_emissionRate = rate; }
  virtual int getEmitterMode() const { return m_emitterMode; }
  virtual void setEmitterMode(int mode) { m_emitterMode = mode; }
  virtual int getPositionType() const { return m_positionType; }
  virtual void setPositionType(int type) { m_positionType = type; }
  virtual bool isAutoRemoveOnFinish() const { return m_isAutoRemoveOnFinish; }
  virtual void setAutoRemoveOnFinish(bool autoRemove) { m_isAutoRemoveOnFinish = autoRemove; }

  // Gravity mode.

  virtual const CCPoint& getGravity() const { return m_gravity; }
  virtual void setGravity(const CCPoint& gravity) { m_gravity = gravity; }
  virtual float getSpeed() const { return m_speed; }
  virtual void setSpeed(float speed) { m_speed = speed; }
  virtual float getSpeedVar() const { return m_speedVar; }
  virtual void setSpeedVar(float speedVar) { m_speedVar = speedVar; }
  virtual float getTangentialAccel() const { return m_tangentialAccel; }
  virtual void setTangentialAccel(float accel) { m_tangentialAccel = accel; }
  virtual float getTangentialAccelVar() const { return m_tangentialAccelVar; }
  virtual void setTangentialAccelVar(float accelVar) { m_tangentialAccelVar = accelVar; }
  virtual float getRadialAccel() const { return m_radialAccel; }
  virtual void setRadialAccel(float accel) { m_radialAccel = accel; }
  virtual float getRadialAccelVar() const { return m_radialAccelVar; }
  virtual void setRadialAccelVar(float accelVar) { m_radialAccelVar = accelVar; }

  // Radius mode.

  virtual float getStartRadius() const { return m_startRadius; }
  virtual void setStartRadius(float radius) { m_startRadius = radius; }
  virtual float getStartRadiusVar() const { return m_startRadiusVar; }
  virtual void setStartRadiusVar(float radiusVar) { m_startRadiusVar = radiusVar; }
  virtual float getEndRadius() const { return m_endRadius; }
  virtual void setEndRadius(float radius) { m_endRadius = radius; }
  virtual float getEndRadiusVar() const { return m_endRadiusVar; }
  virtual void setEndRadiusVar(float radiusVar) { m_endRadiusVar = radiusVar; }
  virtual float getRotatePerSecond() const { return m_rotatePerSecond; }
  virtual void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }
  virtual float getRotatePerSecondVar() const { return m_rotatePerSecondVar; }
  virtual void setRotatePerSecondVar(float degrees) { m_rotatePerSecondVar = degrees; }

  // Particle looks.

  virtual float getStartSize() const { return m_startSize; }
  virtual void setStartSize(float size) { m_startSize = size; }
  virtual float getStartSizeVar() const { return m_startSizeVar; }
  virtual void setStartSizeVar(float sizeVar) { m_startSizeVar = sizeVar; }
  virtual float getEndSize() const { return m_endSize; }
  virtual void setEndSize(float size) { m_endSize = size; }
  virtual float getEndSizeVar() const { return m_endSizeVar; }
  virtual void setEndSizeVar(float sizeVar) { m_endSizeVar = sizeVar; }
  virtual const ccColor4F& getStartColor() const { return m_startColor; }
  virtual void setStartColor(const ccColor4F& color) { m_startColor = color; }
  virtual const ccColor4F& getStartColorVar() const { return m_startColorVar; }
  virtual void setStartColorVar(const ccColor4F& color) { m_startColorVar = color; }
  virtual const ccColor4F& getEndColor() const { return m_endColor; }
  virtual void setEndColor(const ccColor4F& color) { m_endColor = color; }
  virtual const ccColor4F& getEndColorVar() const { return m_endColorVar; }
  virtual void setEndColorVar(const ccColor4F& color) { m_endColorVar = color; }
  virtual float getStartSpin() const { return m_startSpin; }
  virtual void setStartSpin(float spin) { m_startSpin = spin; }
  virtual float getStartSpinVar() const { return m_startSpinVar; }
  virtual void setStartSpinVar(float spinVar) { m_startSpinVar = spinVar; }
  virtual float getEndSpin() const { return m_endSpin; }
  virtual void setEndSpin(float spin) { m_endSpin = spin; }
  virtual float getEndSpinVar() const { return m_endSpinVar; }
  virtual void setEndSpinVar(float spinVar) { m_endSpinVar = spinVar; }

  // Texture and blending.

  CCTexture2D* getTexture() override { return m_texture; }
  /// Retains the new texture, releases the old one, then `adjustBlendFunc`;
  /// nothing when it is the current one.
  void setTexture(CCTexture2D* texture) override;
  ccBlendFunc getBlendFunc() override { return m_blendFunc; }
  /// Stores the pair and `adjustBlendFunc`; nothing when it is the current one.
  void setBlendFunc(ccBlendFunc blendFunc) override;
  virtual bool isOpacityModifyRGB() const { return m_opacityModifyRGB; }
  virtual void setOpacityModifyRGB(bool value) { m_opacityModifyRGB = value; }
  /// True exactly for the pair (GL_SRC_ALPHA, GL_ONE).
  virtual bool isBlendAdditive() const;
  /// (GL_SRC_ALPHA, GL_ONE); or back to (GL_SRC_ALPHA,
  /// GL_ONE_MINUS_SRC_ALPHA) for a texture without premultiplied alpha,
  /// (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) otherwise.
  virtual void setBlendAdditive(bool additive);
  /// With a texture: the default pair (GL_ONE, GL_ONE_MINUS_SRC_ALPHA)
  /// becomes (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) for straight alpha, or
  /// stays with opacity scaling the colour for premultiplied alpha.
  virtual void adjustBlendFunc();

  /// The full path of the last definition file read.
  const std::string& getPlistFile() const { return m_plistFile; }

 protected:
  /// The particle records (the allocated count of them), or null.
  tCCParticle* m_particles = nullptr;
  /// Live particles handled so far in the current update; after it, the
  /// live count. The quad writer's slot and the count of quads drawn.
  unsigned int m_particleIdx = 0;
  CCParticleBatchNode* m_batchNode = nullptr;
  unsigned int m_atlasIndex = 0;
  unsigned int m_allocatedParticles = 0;
  unsigned int m_particleCount = 0;
  unsigned int m_totalParticles = 0;
  CCTexture2D* m_texture = nullptr;
  ccBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  bool m_opacityModifyRGB = false;

 private:
  /// The emitter's position in the space its position type keeps
  /// particles in.
  CCPoint currentPosition();
  /// The end of an auto-removing system: its update stops and it leaves
  /// its parent (with cleanup) when it has one.
  void finishAutoRemove();

  std::string m_plistFile;
  float m_elapsed = 0;

  CCPoint m_gravity;
  float m_speed = 0;
  float m_speedVar = 0;
  float m_tangentialAccel = 0;
  float m_tangentialAccelVar = 0;
  float m_radialAccel = 0;
  float m_radialAccelVar = 0;

  float m_startRadius = 0;
  float m_startRadiusVar = 0;
  float m_endRadius = 0;
  float m_endRadiusVar = 0;
  float m_rotatePerSecond = 0;
  float m_rotatePerSecondVar = 0;

  float m_emitCounter = 0;
  bool m_isActive = true;
  float m_duration = 0;
  CCPoint m_sourcePosition;
  CCPoint m_posVar;
  float m_life = 0;
  float m_lifeVar = 0;
  float m_angle = 0;
  float m_angleVar = 0;
  float m_startSize = 0;
  float m_startSizeVar = 0;
  float m_endSize = 0;
  float m_endSizeVar = 0;
  ccColor4F m_startColor = {0, 0, 0, 0};
  ccColor4F m_startColorVar = {0, 0, 0, 0};
  ccColor4F m_endColor = {0, 0, 0, 0};
  ccColor4F m_endColorVar = {0, 0, 0, 0};
  float m_startSpin = 0;
  float m_startSpinVar = 0;
  float m_endSpin = 0;
  float m_endSpinVar = 0;
  float m_emissionRate = 0;
  int m_positionType = kCCPositionTypeFree;
  bool m_isAutoRemoveOnFinish = false;
  int m_emitterMode = kCCParticleModeGravity;
};

}  // namespace gx
