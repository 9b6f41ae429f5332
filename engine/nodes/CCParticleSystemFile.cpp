// Reading a particle definition file: a property-list dictionary of the
// emitter's settings and its texture, named or embedded.

#include <memory>
#include <string>

#include "engine/core/CCDictionary.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/core/support/Base64.h"
#include "engine/core/support/Inflate.h"
#include "engine/nodes/CCParticleSystem.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx {

namespace {

// The texture name as it is looked up: the part after the last "/" goes
// into the definition's folder, unless the name already names that folder.
std::string resolveTextureName(const std::string& name, const std::string& dirname) {
  // The name's own folder is dropped, not appended. With `dirname` "fx/", both "star.png" and
  // "art/star.png" become "fx/star.png", "fx/star.png" comes back unchanged, and "fx/sub/star.png"
  // also becomes "fx/star.png".
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return dirname + name;
  if (name.compare(0, slash + 1, dirname) == 0 && dirname.size() == slash + 1) return name;
  return dirname + name.substr(slash + 1);
}

// The texture of an embedded image: base64 text of a zlib or gzip stream of
// an encoded picture, cached under `key`. Null, with a log line, when any
// step fails.
CCTexture2D* embeddedTexture(const std::string& text, const std::string& key) {
  unsigned char* decoded = nullptr;
  const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<unsigned int>(text.size()), &decoded);
  // Ownership is taken before the null check, so every later return frees the buffer with
  // `delete[]`. Failure is told by the null pointer; the returned length is not checked.
  std::unique_ptr<unsigned char[]> decodedOwner(decoded);
  if (!decoded) {
    CCLog("CCParticleSystem: the embedded image of \"%s\" is not base64 text", key.c_str());
    return nullptr;
  }
  unsigned char* inflated = nullptr;
  const int inflatedLength =
      ccInflateMemory(decoded, static_cast<unsigned int>(decodedLength), &inflated);
  std::unique_ptr<unsigned char[]> inflatedOwner(inflated);
  if (!inflated) {
    CCLog("CCParticleSystem: the embedded image of \"%s\" does not inflate", key.c_str());
    return nullptr;
  }
  auto* image = new CCImage();
  CCTexture2D* texture = nullptr;
  if (image->initWithFileData(inflated, inflatedLength, CCImage::kFormatOther)) {
    texture = CCTextureCache::sharedTextureCache()->addUIImage(image, key.c_str());
  } else {
    CCLog("CCParticleSystem: the embedded image of \"%s\" does not decode", key.c_str());
  }
  // Reached whether or not the picture decoded, so the reference from `new` is given up on both
  // paths.
  image->release();
  return texture;
}

}  // namespace

bool CCParticleSystem::initWithFile(const char* plistFile) {
  const std::string name = plistFile ? plistFile : "";
  m_plistFile = CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
  CCDictionary* dictionary = CCDictionary::newWithContentsOfFile(m_plistFile);
  // The folder is cut from the name as passed, not from the full path, and keeps its slash:
  // "fx/fire.plist" gives "fx/", "fire.plist" gives an empty folder.
  const size_t slash = name.rfind('/');
  const std::string dirname = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const bool done = initWithPlistDictionary(dictionary, dirname.c_str());
  // The dictionary is held until the definition has been applied, since every setting is read from
  // it there, and is released whether or not the definition was accepted.
  dictionary->release();
  return done;
}

bool CCParticleSystem::initWithPlistDictionary(CCDictionary* dictionary, const char* dirname) {
  // Both helpers use the result of `valueForKey` unchecked, so they rely on it giving a string
  // object for an absent key too.
  auto text = [dictionary](const char* key) { return dictionary->valueForKey(key); };
  auto number = [&text](const char* key) { return text(key)->floatValue(); };

  const int maxParticles = text("maxParticles")->intValue();
  // Tested while still signed: cast to unsigned, -1 would become 4294967295.
  if (maxParticles < 0) {
    CCLog("CCParticleSystem: a definition of %d particles is refused", maxParticles);
    return false;
  }
  // Must come before the settings below, because it restores the default blend function, modes and
  // flags and would overwrite what the definition sets.
  if (!initWithTotalParticles(static_cast<unsigned int>(maxParticles))) return false;

  m_angle = number("angle");
  m_angleVar = number("angleVariance");
  m_duration = number("duration");
  // Written straight to the field, so `adjustBlendFunc` does not run yet; it runs when
  // `setTexture` below brings in a new texture.
  m_blendFunc.src = static_cast<uint32_t>(text("blendFuncSource")->intValue());
  m_blendFunc.dst = static_cast<uint32_t>(text("blendFuncDestination")->intValue());
  m_startColor = {number("startColorRed"), number("startColorGreen"), number("startColorBlue"),
                  number("startColorAlpha")};
  m_startColorVar = {number("startColorVarianceRed"), number("startColorVarianceGreen"),
                     number("startColorVarianceBlue"), number("startColorVarianceAlpha")};
  m_endColor = {number("finishColorRed"), number("finishColorGreen"), number("finishColorBlue"),
                number("finishColorAlpha")};
  m_endColorVar = {number("finishColorVarianceRed"), number("finishColorVarianceGreen"),
                   number("finishColorVarianceBlue"), number("finishColorVarianceAlpha")};
  m_startSize = number("startParticleSize");
  m_startSizeVar = number("startParticleSizeVariance");
  m_endSize = number("finishParticleSize");
  m_endSizeVar = number("finishParticleSizeVariance");
  const float x = number("sourcePositionx");
  const float y = number("sourcePositiony");
  // The definition's source position moves the node itself; `m_sourcePosition` is left as it was.
  setPosition(CCPoint(x, y));
  m_posVar = CCPoint(number("sourcePositionVariancex"), number("sourcePositionVariancey"));
  m_startSpin = number("rotationStart");
  m_startSpinVar = number("rotationStartVariance");
  m_endSpin = number("rotationEnd");
  m_endSpinVar = number("rotationEndVariance");
  m_emitterMode = text("emitterType")->intValue();

  if (m_emitterMode == kCCParticleModeRadius) {
    // The larger radius is the start: 100 for `maxRadius` and 20 for `minRadius` make particles
    // spiral inwards.
    m_startRadius = number("maxRadius");
    m_startRadiusVar = number("maxRadiusVariance");
    m_endRadius = number("minRadius");
    // No variance is read for the end radius, so it is cleared in case the system held another
    // definition before.
    m_endRadiusVar = 0;
    m_rotatePerSecond = number("rotatePerSecond");
    m_rotatePerSecondVar = number("rotatePerSecondVariance");
  } else if (m_emitterMode == kCCParticleModeGravity) {
    m_gravity = CCPoint(number("gravityx"), number("gravityy"));
    m_speed = number("speed");
    m_speedVar = number("speedVariance");
    m_radialAccel = number("radialAcceleration");
    m_radialAccelVar = number("radialAccelVariance");
    m_tangentialAccel = number("tangentialAcceleration");
    m_tangentialAccelVar = number("tangentialAccelVariance");
  } else {
    CCLog("CCParticleSystem: emitter type %d of \"%s\" is neither gravity (0) nor radius (1)",
          m_emitterMode, m_plistFile.c_str());
    // The settings read so far and the allocated particles stay in place after this refusal.
    return false;
  }

  m_life = number("particleLifespan");
  m_lifeVar = number("particleLifespanVariance");
  // The rate that keeps the system about full: 100 particles living 2 seconds give 50 per second.
  m_emissionRate = static_cast<float>(m_totalParticles) / m_life;

  // A batch node supplies the texture.
  if (m_batchNode) return true;

  // Cleared before `setTexture`, whose `adjustBlendFunc` may turn it on for premultiplied alpha;
  // clearing it later would undo that.
  m_opacityModifyRGB = false;
  const std::string textureName =
      resolveTextureName(text("textureFileName")->getCString(), dirname ? dirname : "");
  if (!textureName.empty()) {
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    const bool popup = files->isPopupNotify();
    // A missing texture file is no error here, as the embedded image may stand in for it, so the
    // notice is silenced for this one lookup and then put back to its former setting.
    files->setPopupNotify(false);
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureName.c_str());
    files->setPopupNotify(popup);
    if (texture) {
      setTexture(texture);
      return true;
    }
  }

  const std::string imageData = text("textureImageData")->getCString();
  // With neither a loadable file nor embedded data the definition is still accepted, and the
  // texture stays as it was.
  if (imageData.empty()) return true;
  CCTexture2D* texture = embeddedTexture(imageData, textureName);
  if (!texture) return false;
  setTexture(texture);
  return true;
}

}  // namespace gx
