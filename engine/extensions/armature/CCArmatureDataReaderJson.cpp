/*
 * Decodes JSON armature exports into the engine's records and registers them with the shared data
 * manager. The whole text is parsed before the manager is touched, then the armature, animation
 * and texture lists are read in that order. Each record is built from the top down: a decoder
 * creates it, fills its own fields and calls the decoder of the next level for every object in its
 * child lists. Floats and movement lengths pass through range-checking helpers, which put a
 * default in place of a bad value and name the owning object in the log.
 */
#include <cfloat>
#include <string>
#include <vector>

#include "engine/core/CCArray.h"
#include "engine/core/CCFileUtils.h"
#include "engine/extensions/armature/ArmatureExportNumbers.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCArmatureDataReader.h"
#include "engine/extensions/armature/CCArmatureJsonDictionary.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/platform/CCCommon.h"

namespace gx::extension {

namespace {

/// Calls `read` with each object item of the list under `key`, in order;
/// items that are not objects are skipped.
template <class Read>
void forEachItem(const CCArmatureJsonDictionary& json, const char* key, Read read) {
  const int count = json.getArrayCount(key);
  for (int i = 0; i < count; ++i) {
    // The item is a local of this iteration, so the callback may use the reference only during the
    // call and must copy what it keeps.
    if (const auto item = json.getArrayItem(key, i)) read(*item);
  }
}

// A missing key becomes an empty string here, because building a std::string from a null pointer
// is undefined.
std::string stringOf(const CCArmatureJsonDictionary& json, const char* key) {
  const char* text = json.getString(key);
  return text ? text : "";
}

/// The object as a log line names it: its kind and its name, when it has one.
std::string ownerOf(const CCArmatureJsonDictionary& json, const char* kind) {
  // A movement named run is logged as movement "run"; without a name only the kind remains.
  const char* name = json.getString("name");
  return name ? std::string(kind) + " \"" + name + "\"" : std::string(kind);
}

/// The number under the key when it is within [low, high] as a float;
/// otherwise (logged when present) the default.
float floatOf(const CCArmatureJsonDictionary& json, const char* key, double defaultValue, const std::string& owner,
              double low = -FLT_MAX, double high = FLT_MAX) {
  // The value is narrowed before the check, so the number tested is exactly the one stored. With
  // limits -1 and 1, a value of 1.5 is refused and the default is returned.
  const auto value = static_cast<float>(json.getFloat(key, defaultValue));
  return acceptExportNumber(value, low, high, key, owner) ? value : static_cast<float>(defaultValue);
}

/// A length in frames under the key when within what a movement can last;
/// otherwise (logged when present) the default.
int durationOf(const CCArmatureJsonDictionary& json, const char* key, int defaultValue, const std::string& owner) {
  // Zero is a valid length, while a negative one such as -3 falls back to the default.
  const int value = json.getInt(key, defaultValue);
  return acceptExportNumber(value, 0, kMaxMovementFrames, key, owner) ? value : defaultValue;
}

}  // namespace

// The resolved path is used only for reading; the name as given goes on to the decoder for its log
// line. The buffer belongs to this method and is freed after decoding, whether or not the text
// parsed.
bool CCArmatureDataReader::addDataFromJson(const char* fileName) {
  const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
  unsigned long size = 0;
  unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "r", &size);
  if (!bytes) return false;
  const bool decoded = readJsonText(reinterpret_cast<const char*>(bytes), size, fileName);
  delete[] bytes;
  return decoded;
}

bool CCArmatureDataReader::readJsonText(const char* bytes, size_t count, const char* fileName) {
  CCArmatureJsonDictionary json;
  std::string error;
  // Parsing comes first so that malformed text returns before any record exists, and the manager
  // never receives part of a broken document.
  if (!json.parse(bytes, count, &error)) {
    // The parser's report spans lines; the log keeps one.
    for (char& c : error) {
      if (c == '\n') c = ' ';
    }
    while (!error.empty() && error.back() == ' ') error.pop_back();
    CCLog("CCArmatureDataReader: \"%s\" is not a well-formed JSON export (%s); nothing added", fileName,
          error.c_str());
    return false;
  }
  CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
  // Every record is complete, children included, before it is handed to the manager under its own
  // name. An object without a name is passed on with an empty one.
  forEachItem(json, "armature_data", [&](const CCArmatureJsonDictionary& item) {
    CCArmatureData* armature = readArmatureJson(item);
    manager->addArmatureData(armature->name.c_str(), armature);
  });
  forEachItem(json, "animation_data", [&](const CCArmatureJsonDictionary& item) {
    CCAnimationData* animation = readAnimationJson(item);
    manager->addAnimationData(animation->name.c_str(), animation);
  });
  forEachItem(json, "texture_data", [&](const CCArmatureJsonDictionary& item) {
    CCTextureData* texture = readTextureJson(item);
    manager->addTextureData(texture->name.c_str(), texture);
  });
  return true;
}

// Bones are attached in the order of the export's list.
CCArmatureData* CCArmatureDataReader::readArmatureJson(const CCArmatureJsonDictionary& json) {
  CCArmatureData* armature = CCArmatureData::create();
  armature->name = stringOf(json, "name");
  forEachItem(json, "bone_data",
              [&](const CCArmatureJsonDictionary& item) { armature->addBoneData(readBoneJson(item)); });
  return armature;
}

CCBoneData* CCArmatureDataReader::readBoneJson(const CCArmatureJsonDictionary& json) {
  CCBoneData* bone = CCBoneData::create();
  readNodeJson(bone, json);
  bone->name = stringOf(json, "name");
  // The parent is kept as a name and not resolved here, so a bone may be listed before its parent.
  // A bone without the key gets an empty parent name.
  bone->parentName = stringOf(json, "parent");
  forEachItem(json, "display_data",
              [&](const CCArmatureJsonDictionary& item) { bone->addDisplayData(readDisplayJson(item)); });
  return bone;
}

CCDisplayData* CCArmatureDataReader::readDisplayJson(const CCArmatureJsonDictionary& json) {
  // The number picks the record class, and each class reads different keys: sprites and armatures
  // take a name, particles a plist, shaders a vertex and a fragment entry. A missing number means
  // a sprite.
  const int displayType = json.getInt("displayType", 0);
  CCDisplayData* display = nullptr;
  switch (displayType) {
    case 0: {
      CCSpriteDisplayData* sprite = CCSpriteDisplayData::create();
      sprite->displayName = stringOf(json, "name");
      display = sprite;
      break;
    }
    case 1: {
      CCArmatureDisplayData* armature = CCArmatureDisplayData::create();
      armature->displayName = stringOf(json, "name");
      display = armature;
      break;
    }
    case 2: {
      CCParticleDisplayData* particle = CCParticleDisplayData::create();
      particle->plist = stringOf(json, "plist");
      display = particle;
      break;
    }
    case 3: {
      CCShaderDisplayData* shader = CCShaderDisplayData::create();
      shader->vert = stringOf(json, "vert");
      shader->frag = stringOf(json, "frag");
      display = shader;
      break;
    }
    // An unlisted number still yields a record, so the result is never left null and the bone gets
    // one display for each object in its list.
    default:
      display = CCSpriteDisplayData::create();
      break;
  }
  // The number is stored as it was read, also for the default case: a 7 gives a sprite record
  // whose type is 7.
  display->displayType = displayType;
  return display;
}

CCAnimationData* CCArmatureDataReader::readAnimationJson(const CCArmatureJsonDictionary& json) {
  CCAnimationData* animation = CCAnimationData::create();
  animation->name = stringOf(json, "name");
  forEachItem(json, "mov_data",
              [&](const CCArmatureJsonDictionary& item) { animation->addMovement(readMovementJson(item)); });
  return animation;
}

CCMovementData* CCArmatureDataReader::readMovementJson(const CCArmatureJsonDictionary& json) {
  CCMovementData* movement = CCMovementData::create();
  // A movement loops unless the export says otherwise.
  movement->loop = json.getBool("lp", true);
  // The owner text comes from the JSON object, not the record, so it is ready before the record's
  // name is set.
  const std::string owner = ownerOf(json, "movement");
  movement->durationTween = durationOf(json, "drTW", 0, owner);
  movement->durationTo = durationOf(json, "to", 0, owner);
  movement->duration = durationOf(json, "dr", 0, owner);
  movement->tweenEasing = json.getInt("twE", 0);
  movement->name = stringOf(json, "name");
  forEachItem(json, "mov_bone_data", [&](const CCArmatureJsonDictionary& item) {
    movement->addMovementBoneData(readMovementBoneJson(item));
  });
  return movement;
}

// Reads the timeline of one bone within a movement. Its own fields are set first, then the key
// frames are added one at a time, each checked against the room still left in the timeline.
CCMovementBoneData* CCArmatureDataReader::readMovementBoneJson(const CCArmatureJsonDictionary& json) {
  CCMovementBoneData* timeline = CCMovementBoneData::create();
  const std::string owner = ownerOf(json, "bone timeline");
  // A delay is a part of the timeline, either way.
  timeline->delay = floatOf(json, "dl", 0, owner, -1, 1);
  timeline->scale = floatOf(json, "sc", 1.0, owner);
  timeline->name = stringOf(json, "name");
  const std::string frameOwner = "a key frame of " + owner;
  forEachItem(json, "frame_data", [&](const CCArmatureJsonDictionary& item) {
    CCFrameData* frame = readFrameJson(item);
    // The timeline is no longer than the longest movement.
    const double left = kMaxMovementFrames - static_cast<double>(timeline->duration);
    // The limit depends on the timeline's duration at this moment, so the check has to run before
    // the frame is added. At a duration of 10, a frame may last at most kMaxMovementFrames - 10; a
    // frame of length -5 is refused and lasts 1 instead.
    if (!acceptExportNumber(frame->duration, 0, left, "dr", frameOwner)) frame->duration = 1;
    timeline->addFrameData(frame);
  });
  return timeline;
}

// The duration is taken as read, because its limit depends on the frames before it;
// readMovementBoneJson applies that limit. A direct caller has to check it itself.
CCFrameData* CCArmatureDataReader::readFrameJson(const CCArmatureJsonDictionary& json) {
  CCFrameData* frame = CCFrameData::create();
  readNodeJson(frame, json);
  frame->duration = json.getInt("dr", 1);
  frame->tweenEasing = json.getInt("twE", 0);
  frame->displayIndex = json.getInt("dI", 0);
  frame->event = stringOf(json, "evt");
  return frame;
}

CCTextureData* CCArmatureDataReader::readTextureJson(const CCArmatureJsonDictionary& json) {
  CCTextureData* texture = CCTextureData::create();
  texture->name = stringOf(json, "name");
  const std::string owner = ownerOf(json, "texture");
  // Sizes and pivots may be any finite float; a missing one is 0.
  texture->width = floatOf(json, "width", 0, owner);
  texture->height = floatOf(json, "height", 0, owner);
  texture->pivotX = floatOf(json, "pX", 0, owner);
  texture->pivotY = floatOf(json, "pY", 0, owner);
  forEachItem(json, "contour_data",
              [&](const CCArmatureJsonDictionary& item) { texture->addContourData(readContourJson(item)); });
  return texture;
}

CCContourData* CCArmatureDataReader::readContourJson(const CCArmatureJsonDictionary& json) {
  CCContourData* contour = CCContourData::create();
  // Walks the list backwards, so the contour holds its points in reverse: A, B, C in the export
  // become C, B, A. An empty list starts at -1 and leaves the contour without points.
  for (int i = json.getArrayCount("vertex") - 1; i >= 0; --i) {
    if (const auto item = json.getArrayItem("vertex", i)) {
      const char* owner = "a contour point";
      contour->vertexList->addObject(
          CCContourVertex2::create(floatOf(*item, "x", 0, owner), floatOf(*item, "y", 0, owner)));
    }
  }
  return contour;
}

// Shared by bones and key frames, which use the same transform keys. The record must already
// exist; only its transform and colour fields are written.
void CCArmatureDataReader::readNodeJson(CCBaseData* record, const CCArmatureJsonDictionary& json) {
  // Bones have names, key frames none.
  const std::string owner = ownerOf(json, json.getString("name") ? "bone" : "a key frame");
  record->x = floatOf(json, "x", 0, owner);
  record->y = floatOf(json, "y", 0, owner);
  record->zOrder = json.getInt("z", 0);
  record->skewX = floatOf(json, "kX", 0, owner);
  record->skewY = floatOf(json, "kY", 0, owner);
  // Scale defaults to 1, not 0, so an export that omits it keeps the node at its natural size.
  record->scaleX = floatOf(json, "cX", 1.0, owner);
  record->scaleY = floatOf(json, "cY", 1.0, owner);
  // Only the first object of the colour list counts. Without one, the colour fields and hasColor
  // stay as the record was created. With one, absent channels are 255: an object holding just r =
  // 128 gives 128, 255, 255 at alpha 255.
  if (const auto color = json.getArrayItem("color", 0)) {
    record->a = color->getInt("a", 255);
    record->r = color->getInt("r", 255);
    record->g = color->getInt("g", 255);
    record->b = color->getInt("b", 255);
    record->hasColor = true;
  }
}

}  // namespace gx::extension
