/*
 * Builds the records that describe an armature: bones with their displays, movements with the key
 * frames of each bone, and textures with their contours. The create functions return autoreleased
 * records. A record that contains others makes its array or dictionary in its constructor and
 * releases it in its destructor, which keeps the contents alive as long as the container needs
 * them. Records stored by name are filed under the name they have when added, so the name must be
 * set before the add call.
 */
#include "engine/extensions/armature/CCDatas.h"

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"

namespace gx::extension {

namespace {

// Hands the reference from new over to the autorelease pool: a caller that keeps the record must
// retain it or add it to a container.
template <class T>
T* autoreleased(T* record) {
  record->autorelease();
  return record;
}

/// Turns a skew difference the short way round.
float shortestTurn(float skew) {
  // At most one full turn is taken off or added, enough for differences up to three half turns
  // either way: 3.5 becomes about -2.783. The float nearest π is slightly above kPi, so both steps
  // apply and it comes back unchanged.
  constexpr double kPi = 3.141592653589793;
  constexpr float kTwoPi = 6.2831855f;
  if (static_cast<double>(skew) > kPi) skew -= kTwoPi;
  if (static_cast<double>(skew) < -kPi) skew += kTwoPi;
  return skew;
}

}  // namespace

CCBaseData* CCBaseData::create() { return autoreleased(new CCBaseData()); }

void CCBaseData::copy(const CCBaseData* source) {
  x = source->x;
  y = source->y;
  zOrder = source->zOrder;
  skewX = source->skewX;
  skewY = source->skewY;
  scaleX = source->scaleX;
  scaleY = source->scaleY;
  hasColor = source->hasColor;
  a = source->a;
  r = source->r;
  g = source->g;
  b = source->b;
}

// Stores the step that leads from one pose to the other, so adding it to `from` gives `to`, with
// skews equal up to a full turn. The drawing order is left alone.
void CCBaseData::subtract(const CCBaseData* from, const CCBaseData* to) {
  x = to->x - from->x;
  y = to->y - from->y;
  skewX = to->skewX - from->skewX;
  skewY = to->skewY - from->skewY;
  scaleX = to->scaleX - from->scaleX;
  scaleY = to->scaleY - from->scaleY;
  // The record's own flag counts too: once it has held a colour difference, later calls keep
  // computing one, even between two poses without colour.
  if (hasColor || from->hasColor || to->hasColor) {
    a = to->a - from->a;
    r = to->r - from->r;
    g = to->g - from->g;
    b = to->b - from->b;
    hasColor = true;
  } else {
    a = r = g = b = 0;
    hasColor = false;
  }
  // Without this a skew going from 3.0 to -3.0 would turn by -6.0, almost a full circle; it
  // becomes about 0.283.
  skewX = shortestTurn(skewX);
  skewY = shortestTurn(skewY);
}

CCSpriteDisplayData* CCSpriteDisplayData::create() { return autoreleased(new CCSpriteDisplayData()); }

void CCSpriteDisplayData::copy(const CCSpriteDisplayData* other) {
  displayName = other->displayName;
  displayType = other->displayType;
}

CCArmatureDisplayData* CCArmatureDisplayData::create() { return autoreleased(new CCArmatureDisplayData()); }

CCParticleDisplayData* CCParticleDisplayData::create() { return autoreleased(new CCParticleDisplayData()); }

CCShaderDisplayData* CCShaderDisplayData::create() { return autoreleased(new CCShaderDisplayData()); }

CCBoneData::CCBoneData() : displayDataList(new CCArray()) {}

CCBoneData::~CCBoneData() { displayDataList->release(); }

CCBoneData* CCBoneData::create() {
  auto* bone = new CCBoneData();
  bone->init();
  return autoreleased(bone);
}

bool CCBoneData::init() {
  displayDataList->removeAllObjects();
  return true;
}

void CCBoneData::addDisplayData(CCDisplayData* display) { displayDataList->addObject(display); }

CCArmatureData::CCArmatureData() : boneDataByName(new CCDictionary()), boneDataList(new CCArray()) {}

CCArmatureData::~CCArmatureData() {
  boneDataByName->release();
  boneDataList->release();
}

CCArmatureData* CCArmatureData::create() {
  auto* armature = new CCArmatureData();
  armature->init();
  return autoreleased(armature);
}

bool CCArmatureData::init() {
  boneDataList->removeAllObjects();
  return true;
}

// The dictionary serves lookup by name, while the list keeps the order in which bones were added.
void CCArmatureData::addBoneData(CCBoneData* bone) {
  boneDataByName->setObject(bone, bone->name);
  boneDataList->addObject(bone);
}

// The name must not be null, since a std::string is built from it; the same holds for the other
// lookups by name below.
CCBoneData* CCArmatureData::getBoneData(const char* boneName) {
  return static_cast<CCBoneData*>(boneDataByName->objectForKey(std::string(boneName)));
}

CCFrameData* CCFrameData::create() { return autoreleased(new CCFrameData()); }

void CCFrameData::copy(const CCFrameData* frame) {
  // The base class must be named here: a plain copy(frame) would call this method again without
  // end.
  CCBaseData::copy(frame);
  duration = frame->duration;
  displayIndex = frame->displayIndex;
  tweenEasing = frame->tweenEasing;
}

CCMovementBoneData::CCMovementBoneData() : frameList(new CCArray()) {}

CCMovementBoneData::~CCMovementBoneData() { frameList->release(); }

CCMovementBoneData* CCMovementBoneData::create() {
  auto* bone = new CCMovementBoneData();
  bone->init();
  return autoreleased(bone);
}

bool CCMovementBoneData::init() {
  frameList->removeAllObjects();
  return true;
}

void CCMovementBoneData::addFrameData(CCFrameData* frame) {
  frameList->addObject(frame);
  // Keeps a running total, so adding frames of 5 and 10 raises it by 15. The frame's duration must
  // be final by now, as a later change does not reach the total.
  duration += static_cast<float>(frame->duration);
}

// The index must lie within the list; the cast would turn -1 into 4294967295.
CCFrameData* CCMovementBoneData::getFrameData(int index) {
  return static_cast<CCFrameData*>(frameList->objectAtIndex(static_cast<unsigned int>(index)));
}

CCMovementData::CCMovementData() : movementBoneDataByName(new CCDictionary()) {}

CCMovementData::~CCMovementData() { movementBoneDataByName->release(); }

CCMovementData* CCMovementData::create() { return autoreleased(new CCMovementData()); }

void CCMovementData::addMovementBoneData(CCMovementBoneData* bone) {
  movementBoneDataByName->setObject(bone, bone->name);
}

CCMovementBoneData* CCMovementData::getMovementBoneData(const char* boneName) {
  return static_cast<CCMovementBoneData*>(movementBoneDataByName->objectForKey(std::string(boneName)));
}

CCAnimationData::CCAnimationData() : movementByName(new CCDictionary()) {}

CCAnimationData::~CCAnimationData() { movementByName->release(); }

CCAnimationData* CCAnimationData::create() { return autoreleased(new CCAnimationData()); }

void CCAnimationData::addMovement(CCMovementData* movement) {
  movementByName->setObject(movement, movement->name);
  // The vector keeps the order of adding, which the dictionary is not relied on for.
  movementNames.push_back(movement->name);
}

CCMovementData* CCAnimationData::getMovement(const char* movementName) {
  return static_cast<CCMovementData*>(movementByName->objectForKey(std::string(movementName)));
}

// Counts distinct names, so movementNames can be longer when a name was added twice.
int CCAnimationData::getMovementCount() { return static_cast<int>(movementByName->count()); }

CCContourVertex2* CCContourVertex2::create(float x, float y) { return autoreleased(new CCContourVertex2(x, y)); }

CCContourData::CCContourData() : vertexList(new CCArray()) {}

CCContourData::~CCContourData() { vertexList->release(); }

CCContourData* CCContourData::create() {
  auto* contour = new CCContourData();
  contour->init();
  return autoreleased(contour);
}

bool CCContourData::init() {
  vertexList->removeAllObjects();
  return true;
}

CCTextureData::CCTextureData() : contourDataList(new CCArray()) {}

CCTextureData::~CCTextureData() { contourDataList->release(); }

CCTextureData* CCTextureData::create() {
  auto* texture = new CCTextureData();
  texture->init();
  return autoreleased(texture);
}

bool CCTextureData::init() {
  contourDataList->removeAllObjects();
  return true;
}

// The array retains the contour, so an autoreleased one lives on with this record.
void CCTextureData::addContourData(CCContourData* contour) { contourDataList->addObject(contour); }

}  // namespace gx::extension
