/*
 * Builds two small skeletons and their animations in memory, so the tests need no exported
 * armature files. Helpers turn brace-written keys into frame records, frame records into bone
 * timelines, and timelines into movements. SetUp makes the records, the one-colour textures and
 * the particle files but hands no skeleton to the data manager; registerRig does that, so a test
 * can add movements in between and then create armatures by name. A recording armature turns event
 * callbacks into strings that can be compared in order.
 */
#include "ArmatureRig.h"

#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/ccGLStateCache.h"
#include "support/PngFixtures.h"

namespace gx::test {

using namespace extension;

namespace {

// The picture is 8 x 8, so 64 pixels of 4 bytes make the 256 bytes passed on. The image is
// released here, while the texture is autoreleased and lasts past the next pool drain only if
// something retains it.
CCTexture2D* solid(Rgba color) {
  std::vector<Rgba> pixels(64, color);
  auto* image = new CCImage();
  image->initWithRawPixels(pixels.data(), static_cast<long>(pixels.size() * 4), 8, 8, 8, true);
  auto* texture = new CCTexture2D();
  texture->initWithImage(image);
  image->release();
  texture->autorelease();
  return texture;
}

CCBoneData* bone(const char* name, const char* parent, int z) {
  CCBoneData* data = CCBoneData::create();
  data->name = name;
  data->parentName = parent;
  data->zOrder = z;
  return data;
}

CCBoneData* withSprite(CCBoneData* data, const char* frame) {
  CCSpriteDisplayData* display = CCSpriteDisplayData::create();
  display->displayName = frame;
  data->addDisplayData(display);
  return data;
}

// Every pair is first written as a real number, which keeps the table uniform; the texture name is
// the one text value and is put right afterwards.
std::string particlePlist() {
  std::string entries;
  const char* const pairs[][2] = {
      {"maxParticles", "4"},          {"angle", "0"},           {"angleVariance", "0"},
      {"duration", "-1"},             {"blendFuncSource", "1"}, {"blendFuncDestination", "771"},
      {"startColorRed", "1"},         {"startColorGreen", "1"}, {"startColorBlue", "1"},
      {"startColorAlpha", "1"},       {"finishColorRed", "1"},  {"finishColorGreen", "1"},
      {"finishColorBlue", "1"},       {"finishColorAlpha", "1"}, {"startParticleSize", "4"},
      {"finishParticleSize", "4"},    {"particleLifespan", "0.1"}, {"emitterType", "0"},
      {"speed", "0"},                 {"textureFileName", "spark.png"},
  };
  for (const auto& pair : pairs) {
    entries += std::string("<key>") + pair[0] + "</key><real>" + pair[1] + "</real>";
  }
  // The 22 is the length of the searched text: 6 for the opening tag, 9 for the name and 7 for the
  // closing tag. A new texture name needs the table, this search and the length changed together,
  // since a failed find makes replace throw std::out_of_range.
  entries.replace(entries.find("<real>spark.png</real>"), 22, "<string>spark.png</string>");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

}  // namespace

CCFrameData* frameFrom(const Key& key) {
  CCFrameData* frame = CCFrameData::create();
  frame->x = key.x;
  frame->y = key.y;
  frame->skewX = -key.skew;
  frame->skewY = key.skew;
  frame->duration = key.duration;
  frame->tweenEasing = key.easing;
  frame->displayIndex = key.display;
  frame->zOrder = key.z;
  frame->event = key.event;
  frame->movement = key.movement;
  return frame;
}

// Keys are added in the given order. In this rig their durations add up to the movement's, as the
// two keys of 10 frames do in the 20-frame "spin".
void addTimeline(CCMovementData* movement, const char* boneName, const std::vector<Key>& keys) {
  CCMovementBoneData* timeline = CCMovementBoneData::create();
  timeline->name = boneName;
  for (const Key& key : keys) timeline->addFrameData(frameFrom(key));
  movement->addMovementBoneData(timeline);
}

CCMovementData* movementData(const char* name, int duration, int durationTo, bool loop, int easing,
                             int durationTween) {
  CCMovementData* movement = CCMovementData::create();
  movement->name = name;
  movement->duration = duration;
  movement->durationTo = durationTo;
  movement->durationTween = durationTween;
  movement->loop = loop;
  movement->tweenEasing = easing;
  return movement;
}

void ArmatureRigTest::SetUp() {
  ASSERT_NE(sharedGLContext(), nullptr) << "no offscreen OpenGL ES 2.0 context";
  ArmatureFixture::SetUp();
  CCDirector::sharedDirector()->setContentScaleFactor(1);
  m_walker = CCArmatureData::create();
  m_walker->name = "walker";
  m_walker->addBoneData(bone("root", "", 0));
  m_walker->addBoneData(withSprite(bone("arm", "root", 1), "red.png"));
  m_walker->addBoneData(withSprite(bone("hand", "arm", 2), "red.png"));
  CCBoneData* spark = bone("spark", "root", 3);
  CCParticleDisplayData* particles = CCParticleDisplayData::create();
  particles->plist = "spark.plist";
  spark->addDisplayData(particles);
  m_walker->addBoneData(spark);
  m_walker->addBoneData(withSprite(bone("leg", "root", 4), "red.png"));
  CCBoneData* pack = bone("pack", "root", 5);
  CCArmatureDisplayData* nested = CCArmatureDisplayData::create();
  nested->displayName = "gizmo";
  pack->addDisplayData(nested);
  m_walker->addBoneData(pack);

  m_walkerAnimation = CCAnimationData::create();
  m_walkerAnimation->name = "walker";
  CCMovementData* idle = movementData("idle", 1, 0, false);
  // The numbers follow Key's fields: x, y, skew, duration, easing, display, z. The display index
  // is -1 because the root has no display to show; the other bones use 0, their first.
  addTimeline(idle, "root", {{100, 100, 0, 1, 0, -1, 0}});
  addTimeline(idle, "arm", {{20, 0, 0, 1, 0, 0, 1}});
  addTimeline(idle, "hand", {{20, 0, 0, 1, 0, 0, 2}});
  addTimeline(idle, "spark", {{-40, 40, 0, 1, 0, 0, 3}});
  addTimeline(idle, "leg", {{0, -40, 0, 1, 0, 0, 4}});
  addTimeline(idle, "pack", {{-60, 0, 0, 1, 0, 0, 5, "", "spin"}});
  m_walkerAnimation->addMovement(idle);

  m_gizmo = CCArmatureData::create();
  m_gizmo->name = "gizmo";
  m_gizmo->addBoneData(withSprite(bone("base", "", 0), "blue.png"));
  m_gizmo->addBoneData(withSprite(bone("tip", "base", 1), "blue.png"));
  m_gizmoAnimation = CCAnimationData::create();
  m_gizmoAnimation->name = "gizmo";
  CCMovementData* spin = movementData("spin", 20, 0, true);
  addTimeline(spin, "base", {{0, 0, 0, 20, 0, 0, 0}});
  // Two keys of 10 frames: the tip moves from y 10 towards y 30 in the first half and, because the
  // movement loops, back again in the second.
  addTimeline(spin, "tip", {{0, 10, 0, 10, 0, 0, 1}, {0, 30, 0, 10, 0, 0, 1}});
  m_gizmoAnimation->addMovement(spin);

  m_red = solid({255, 0, 0, 255});
  m_blue = solid({0, 0, 255, 255});
  CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
  // The frame names must equal the display names given to the bones above, since the name is all
  // that links a bone to its picture.
  frames->addSpriteFrame(CCSpriteFrame::createWithTexture(m_red, CCRect(0, 0, 8, 8)), "red.png");
  frames->addSpriteFrame(CCSpriteFrame::createWithTexture(m_blue, CCRect(0, 0, 8, 8)), "blue.png");
  const std::vector<unsigned char> white(4 * 4 * 4, 255);
  const auto png = encodePng(PNG_FORMAT_RGBA, white, 4, 4);
  write("spark.png", std::string(png.begin(), png.end()));
  write("spark.plist", particlePlist());
}

void ArmatureRigTest::registerRig() {
  CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
  manager->addArmatureData("walker", m_walker);
  manager->addAnimationData("walker", m_walkerAnimation);
  manager->addArmatureData("gizmo", m_gizmo);
  manager->addAnimationData("gizmo", m_gizmoAnimation);
}

// The frames are dropped before the textures they refer to, both before the base fixture is taken
// down; the matrix stacks go last.
void ArmatureRigTest::TearDown() {
  CCSpriteFrameCache::purgeSharedSpriteFrameCache();
  CCTextureCache::purgeSharedTextureCache();
  ArmatureFixture::TearDown();
  kmGLFreeAll();
}

float ArmatureRigTest::frame() { return static_cast<float>(CCDirector::sharedDirector()->getAnimationInterval()); }

void ArmatureRigTest::step(CCArmature* armature, int frames) {
  for (int i = 0; i < frames; ++i) armature->update(frame());
}

RecordingArmature* RecordingArmature::create(const char* name) {
  auto* armature = new RecordingArmature();
  // The cast picks the init overload whose second parameter is a string. The reference from new is
  // released on failure and handed to the autorelease pool on success.
  if (!armature->init(name, static_cast<const char*>(nullptr))) {
    armature->release();
    return nullptr;
  }
  armature->autorelease();
  return armature;
}

void RecordingArmature::onMovementEvent(CCArmature* /*armature*/, int type, const char* movementID) {
  // The type indexes this table directly, so it must be 0, 1 or 2; type 2 of "spin" is recorded as
  // "loop:spin".
  static const char* const kKinds[] = {"start", "complete", "loop"};
  events.push_back(std::string(kKinds[type]) + ":" + movementID);
}

void RecordingArmature::onFrameEvent(CCBone* bone, const char* event) {
  events.push_back("frame:" + bone->getName() + ":" + event);
}

}  // namespace gx::test
