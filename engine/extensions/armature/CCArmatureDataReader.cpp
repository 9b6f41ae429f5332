/*
 * Turns an armature export into skeleton, animation and texture records and hands them to the
 * shared data manager. addDataFromFile picks the parser by file extension and remembers the names
 * it has handled; for XML, readXmlText walks the document and one read function per kind of
 * element builds the record from its attributes and children. Skeletons must be stored before
 * animations are read, because a movement finds the parent of a bone through the stored skeleton
 * and passes the parent's frames along for the conversion of the child's. An absent optional
 * attribute leaves the default of the record in place.
 */
#include "engine/extensions/armature/CCArmatureDataReader.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/CCArray.h"
#include "engine/core/CCFileUtils.h"
#include "engine/extensions/armature/ArmatureExportNumbers.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCArmatureTransform.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/platform/CCCommon.h"

namespace gx::extension {

using tinyxml2::XMLElement;

namespace {

/// Names loaded since the last purge, in the order loaded.
std::vector<std::string>& loadedFiles() {
  // A function-local static is built on first use, so the list is ready even for a load during
  // static initialisation.
  static std::vector<std::string> files;
  return files;
}

/// The version a document without "version" is read with.
constexpr float kDefaultVersion = 2.0f;
constexpr float kDegreesToRadians = 0.017453292f;

/// Reads a whole file through the file utilities; false when nothing came back.
bool readWholeFile(const char* fileName, std::vector<char>* text) {
  unsigned long size = 0;
  unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(fileName, "r", &size);
  if (!bytes) return false;
  // The bytes are copied and the buffer, which belongs to the caller of getFileData, is freed
  // here. The copy has no terminating zero, so its size has to travel with it.
  text->assign(bytes, bytes + size);
  delete[] bytes;
  return true;
}

// Chooses between two attribute spellings by document version: version 2 and later use the first
// name, and 1.4, for example, the second.
const char* positionName(float version, const char* current, const char* older) {
  return version >= kDefaultVersion ? current : older;
}

/// The element as a log line names it: its tag and name, or its tag inside
/// its named parent.
std::string ownerOf(const XMLElement* element) {
  // The name goes in just before the closing bracket of the tag. An element without a name asks
  // its parent in turn, so a frame is described through the bone and movement above it, and the
  // recursion ends at the first named ancestor or at the root.
  std::string owner = std::string("<") + element->Name() + ">";
  const char* name = element->Attribute("name");
  if (name) return owner.insert(owner.size() - 1, std::string(" \"") + name + "\"");
  const XMLElement* parent = element->Parent() ? element->Parent()->ToElement() : nullptr;
  return parent ? owner + " in " + ownerOf(parent) : owner;
}

/// Reads a float attribute when present and a number within [low, high];
/// otherwise (logged when present) the target keeps its value.
bool readNumber(const XMLElement* element, const char* attribute, float* target, float low = -FLT_MAX,
                float high = FLT_MAX) {
  // The value is read into a local first so that a rejected number never touches the target. The
  // result tells callers whether the target was written, which they need before converting it in
  // place.
  float value = 0;
  if (element->QueryFloatAttribute(attribute, &value) != tinyxml2::XML_SUCCESS) return false;
  if (!acceptExportNumber(value, low, high, attribute, ownerOf(element))) return false;
  *target = value;
  return true;
}

/// Reads a length in frames when present and within what a movement can last.
void readDuration(const XMLElement* element, const char* attribute, int* target) {
  // A length that is not an integer or lies outside the allowed range leaves the target's default.
  int value = 0;
  if (element->QueryIntAttribute(attribute, &value) != tinyxml2::XML_SUCCESS) return;
  if (acceptExportNumber(value, 0, kMaxMovementFrames, attribute, ownerOf(element))) *target = value;
}

/// "NaN" means no easing (10000); otherwise the integer value, if any.
void readEasing(const XMLElement* element, int* tweenEasing) {
  const char* text = element->Attribute("twE");
  // Has to be tested as text: the integer query would fail on it and leave the default instead of
  // setting "no easing".
  if (text && std::strcmp(text, "NaN") == 0) {
    *tweenEasing = 10000;
  } else {
    element->QueryIntAttribute("twE", tweenEasing);
  }
}

/// The integer part of percent × 2.55 + offset, within the range of int.
int channel(int percent, int offset) {
  // Percent 50 with offset 10 gives 137.5 and so 137. The sum is clamped while still a double,
  // since converting a double outside the range of int is undefined. The result is not limited to
  // 0 to 255.
  const double value = percent * 2.55 + offset;
  return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

/// The colour of a frame, channel by channel.
void readColorTransform(const XMLElement* element, CCFrameData* frame) {
  int alpha = 0, red = 0, green = 0, blue = 100;
  int alphaPercent = 100, redPercent = 100, greenPercent = 100, bluePercent = 0;
  element->QueryIntAttribute("a", &alpha);
  element->QueryIntAttribute("r", &red);
  element->QueryIntAttribute("g", &green);
  element->QueryIntAttribute("b", &blue);
  element->QueryIntAttribute("aM", &alphaPercent);
  element->QueryIntAttribute("rM", &redPercent);
  element->QueryIntAttribute("gM", &greenPercent);
  element->QueryIntAttribute("bM", &bluePercent);
  frame->a = channel(alphaPercent, alpha);
  frame->r = channel(redPercent, red);
  frame->g = channel(greenPercent, green);
  frame->b = channel(bluePercent, blue);
  // Set whenever the element is present, even if it carries no attributes.
  frame->hasColor = true;
}

/// Position (y negated) and skews (degrees to radians, y turned the other
/// way) of a frame element.
void readPose(const XMLElement* element, float version, CCBaseData* record) {
  readNumber(element, positionName(version, "gx_x", "x"), &record->x);
  // The sign is turned only when a value was really read, so a missing attribute does not flip the
  // default.
  if (readNumber(element, positionName(version, "gx_y", "y"), &record->y)) record->y = -record->y;
}

// A kX of 90 becomes about 1.5708 and a kY of 90 about -1.5708. As with the position, a default is
// not converted.
void readSkews(const XMLElement* element, CCBaseData* record) {
  if (readNumber(element, "kX", &record->skewX)) record->skewX *= kDegreesToRadians;
  if (readNumber(element, "kY", &record->skewY)) record->skewY *= -kDegreesToRadians;
}

/// The element's "name", or null after a log line naming what lacks it.
const char* requiredName(const XMLElement* element) {
  // Callers skip the element on null, because its record is stored or looked up by this name.
  const char* name = element->Attribute("name");
  if (!name) CCLog("CCArmatureDataReader: an element <%s> without \"name\" is skipped", element->Name());
  return name;
}

}  // namespace

// Names are compared exactly as given, so two spellings of one path count as two files. Null is
// ignored.
void CCArmatureDataReader::addDataFromFile(const char* fileName) {
  if (!fileName) return;
  std::vector<std::string>& files = loadedFiles();
  const std::string name = fileName;
  if (std::find(files.begin(), files.end(), name) != files.end()) return;
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  // Stays true for an extension that matches neither branch, so such a name is remembered without
  // being read. The match is case-sensitive.
  bool loaded = true;
  if (extension == ".xml") {
    loaded = addDataFromXML(fileName);
  } else if (extension == ".json" || extension == ".ExportJson") {
    loaded = addDataFromJson(fileName);
  }
  // A failed load is not remembered, so the same name can be tried again later.
  if (loaded) files.push_back(name);
}

// Returns false both when the file gives no bytes and when its text is not well-formed.
bool CCArmatureDataReader::addDataFromXML(const char* fileName) {
  std::vector<char> text;
  if (!readWholeFile(fileName, &text)) return false;
  return readXmlText(text.data(), text.size(), fileName);
}

// Forgets only the names; records already stored in the manager stay there.
void CCArmatureDataReader::purge() { loadedFiles().clear(); }

bool CCArmatureDataReader::readXmlText(const char* bytes, size_t count, const char* fileName) {
  tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
  // Empty input is given its error directly, without handing the parser a pointer that may be
  // null. The root is checked separately because a document can parse without containing an
  // element.
  const tinyxml2::XMLError result = count > 0 ? document.Parse(bytes, count) : tinyxml2::XML_ERROR_EMPTY_DOCUMENT;
  const XMLElement* root = document.RootElement();
  if (result != tinyxml2::XML_SUCCESS || !root) {
    CCLog("CCArmatureDataReader: \"%s\" is not a well-formed XML export (%s); nothing added", fileName,
          tinyxml2::XMLDocument::ErrorIDToName(result));
    // Parsing is finished before the first record is stored, so malformed text leaves the manager
    // unchanged.
    return false;
  }
  float version = kDefaultVersion;
  readNumber(root, "version", &version);
  CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();

  // This section must come first: readAnimationElement looks up the skeleton of the same name in
  // the manager. An element skipped for lack of a name does not make the load fail.
  if (const XMLElement* armatures = root->FirstChildElement("armatures")) {
    for (const XMLElement* e = armatures->FirstChildElement("armature"); e; e = e->NextSiblingElement("armature")) {
      if (CCArmatureData* armature = readArmatureElement(e)) manager->addArmatureData(armature->name.c_str(), armature);
    }
  }
  if (const XMLElement* animations = root->FirstChildElement("animations")) {
    for (const XMLElement* e = animations->FirstChildElement("animation"); e;
         e = e->NextSiblingElement("animation")) {
      if (CCAnimationData* animation = readAnimationElement(e, version)) {
        manager->addAnimationData(animation->name.c_str(), animation);
      }
    }
  }
  if (const XMLElement* atlas = root->FirstChildElement("TextureAtlas")) {
    for (const XMLElement* e = atlas->FirstChildElement("SubTexture"); e; e = e->NextSiblingElement("SubTexture")) {
      CCTextureData* texture = readTextureElement(e, version);
      manager->addTextureData(texture->name.c_str(), texture);
    }
  }
  return true;
}

CCArmatureData* CCArmatureDataReader::readArmatureElement(const XMLElement* element) {
  const char* name = requiredName(element);
  if (!name) return nullptr;
  CCArmatureData* armature = CCArmatureData::create();
  armature->name = name;
  for (const XMLElement* e = element->FirstChildElement("b"); e; e = e->NextSiblingElement("b")) {
    if (CCBoneData* bone = readBoneElement(e)) armature->addBoneData(bone);
  }
  return armature;
}

CCBoneData* CCArmatureDataReader::readBoneElement(const XMLElement* element) {
  const char* name = requiredName(element);
  if (!name) return nullptr;
  CCBoneData* bone = CCBoneData::create();
  bone->name = name;
  // Only the parent's name is kept, so a bone may appear before its parent in the document.
  // readMovementElement uses it to find the parent's timeline.
  if (const char* parent = element->Attribute("parent")) bone->parentName = parent;
  element->QueryIntAttribute("z", &bone->zOrder);
  for (const XMLElement* e = element->FirstChildElement("d"); e; e = e->NextSiblingElement("d")) {
    bone->addDisplayData(readDisplayElement(e));
  }
  return bone;
}

// Never returns null, which is why readBoneElement adds the result unchecked. Any non-zero
// isArmature makes a nested armature; an absent one makes a sprite.
CCDisplayData* CCArmatureDataReader::readDisplayElement(const XMLElement* element) {
  int isArmature = 0;
  element->QueryIntAttribute("isArmature", &isArmature);
  const char* name = element->Attribute("name");
  if (isArmature != 0) {
    CCArmatureDisplayData* display = CCArmatureDisplayData::create();
    if (name) display->displayName = name;
    return display;
  }
  CCSpriteDisplayData* display = CCSpriteDisplayData::create();
  if (name) display->displayName = name;
  return display;
}

CCAnimationData* CCArmatureDataReader::readAnimationElement(const XMLElement* element, float version) {
  const char* name = requiredName(element);
  if (!name) return nullptr;
  CCAnimationData* animation = CCAnimationData::create();
  // May be null when no skeleton of this name is stored. The movements are still read, but no bone
  // then has a known parent and the frames keep the values of the file.
  CCArmatureData* armature = CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData(name);
  animation->name = name;
  for (const XMLElement* e = element->FirstChildElement("mov"); e; e = e->NextSiblingElement("mov")) {
    if (CCMovementData* movement = readMovementElement(e, armature, version)) animation->addMovement(movement);
  }
  return animation;
}

CCMovementData* CCArmatureDataReader::readMovementElement(const XMLElement* element, CCArmatureData* armature,
                                                          float version) {
  const char* name = requiredName(element);
  if (!name) return nullptr;
  CCMovementData* movement = CCMovementData::create();
  movement->name = name;
  readDuration(element, "dr", &movement->duration);
  readDuration(element, "to", &movement->durationTo);
  readDuration(element, "drTW", &movement->durationTween);
  int loop = 1;
  // The record's own default is overwritten only when the attribute holds an integer.
  if (element->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS) movement->loop = loop != 0;
  readEasing(element, &movement->tweenEasing);

  for (const XMLElement* e = element->FirstChildElement("b"); e; e = e->NextSiblingElement("b")) {
    const char* boneName = requiredName(e);
    // The first timeline of a bone wins; a later element with the same name in this movement is
    // skipped.
    if (!boneName || movement->getMovementBoneData(boneName)) continue;
    const XMLElement* parentElement = nullptr;
    CCBoneData* bone = armature ? armature->getBoneData(boneName) : nullptr;
    if (bone && !bone->parentName.empty()) {
      // Searches from the first sibling again, because the parent's timeline may stand before or
      // after the child's. If the movement has none for the parent, parentElement stays null and
      // the frames are not converted.
      for (const XMLElement* p = element->FirstChildElement("b"); p; p = p->NextSiblingElement("b")) {
        const char* parentName = p->Attribute("name");
        if (parentName && bone->parentName == parentName) {
          parentElement = p;
          break;
        }
      }
    }
    movement->addMovementBoneData(readMovementBoneElement(e, parentElement, version));
  }
  return movement;
}

// Builds the timeline of one bone and pairs its frames with those of the parent by time. A
// positive delay is shifted down by one whole part: 0.25 becomes -0.75 and 1 becomes 0, while
// -0.25 stays as it is.
CCMovementBoneData* CCArmatureDataReader::readMovementBoneElement(const XMLElement* element,
                                                                  const XMLElement* parentElement, float version) {
  CCMovementBoneData* timeline = CCMovementBoneData::create();
  readNumber(element, "sc", &timeline->scale);
  // A delay is a part of the timeline, either way.
  if (readNumber(element, "dl", &timeline->delay, -1, 1) && timeline->delay > 0) timeline->delay -= 1;
  // Gathered up front so that the loop below can move through the parent's frames at its own pace,
  // as the two timelines need not be cut at the same times.
  std::vector<const XMLElement*> parentFrames;
  if (parentElement) {
    for (const XMLElement* f = parentElement->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
      parentFrames.push_back(f);
    }
  }
  if (const char* name = element->Attribute("name")) timeline->name = name;

  // Times are summed wide: durations come from the file unbounded.
  long long ownTime = 0;
  long long parentStart = 0;
  int parentDuration = 0;
  size_t i = 0;
  const XMLElement* parentFrame = nullptr;
  for (const XMLElement* f = element->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
    if (parentElement) {
      // Moves on to the parent frame that covers the start of this frame. With parent frames of 10
      // and 5, a child frame starting at 4 stays with the first, covering 0 to 9, and one starting
      // at 12 moves to the second, covering 10 to 14. When the parent's frames run out, the last
      // one stays in use.
      while (i < parentFrames.size() &&
             (!parentFrame || ownTime < parentStart || ownTime >= parentStart + parentDuration)) {
        // Adds the length of the frame being left, so it must come before the new length is read.
        // On the first pass that length is still 0 and the start stays at 0.
        parentStart += parentDuration;
        parentFrame = parentFrames[i];
        parentFrame->QueryIntAttribute("dr", &parentDuration);
        ++i;
      }
    }
    CCFrameData* frame = readFrameElement(f, parentFrame, version);
    // The timeline is no longer than the longest movement.
    if (!acceptExportNumber(frame->duration, 0, static_cast<double>(kMaxMovementFrames - ownTime), "dr",
                            ownerOf(f))) {
      frame->duration = 1;  // as without "dr"
    }
    timeline->addFrameData(frame);
    // Uses the duration after the check above, so the next frame starts where the stored one ends.
    ownTime += frame->duration;
  }
  return timeline;
}

CCFrameData* CCArmatureDataReader::readFrameElement(const XMLElement* element, const XMLElement* parentFrameElement,
                                                    float version) {
  CCFrameData* frame = CCFrameData::create();
  if (const char* text = element->Attribute("mov")) frame->movement = text;
  if (const char* text = element->Attribute("evt")) frame->event = text;
  if (const char* text = element->Attribute("sd")) frame->sound = text;
  if (const char* text = element->Attribute("sdE")) frame->soundEffect = text;
  readPose(element, version, frame);
  readNumber(element, "cX", &frame->scaleX);
  readNumber(element, "cY", &frame->scaleY);
  readSkews(element, frame);
  // Not limited here; readMovementBoneElement checks it against the room left in the timeline.
  element->QueryIntAttribute("dr", &frame->duration);
  element->QueryIntAttribute("dI", &frame->displayIndex);
  element->QueryIntAttribute("z", &frame->zOrder);
  if (const XMLElement* color = element->FirstChildElement("colorTransform")) readColorTransform(color, frame);
  readEasing(element, &frame->tweenEasing);

  if (parentFrameElement) {
    // The parent's pose is read again from its element, because the parent's stored frame may
    // already have been converted relative to its own parent. Only position and skews are taken
    // over; the record's other values keep their defaults.
    CCBaseData* parent = CCBaseData::create();
    readPose(parentFrameElement, version, parent);
    readSkews(parentFrameElement, parent);
    CCArmatureTransform::transformFromParent(frame, parent);
  }
  return frame;
}

CCTextureData* CCArmatureDataReader::readTextureElement(const XMLElement* element, float version) {
  CCTextureData* texture = CCTextureData::create();
  if (const char* name = element->Attribute("name")) texture->name = name;
  float pivotX = 0, pivotY = 0, width = 0, height = 0;
  readNumber(element, positionName(version, "gx_pX", "pX"), &pivotX);
  readNumber(element, positionName(version, "gx_pY", "pY"), &pivotY);
  readNumber(element, "width", &width);
  readNumber(element, "height", &height);
  // The pivot becomes a fraction of the size, with y counted from the opposite edge: 10 and 5 in a
  // 40 by 20 texture give 0.25 and 0.75. A size of 0 would divide by zero, so the default pivot
  // stays.
  if (width != 0) texture->pivotX = pivotX / width;
  if (height != 0) texture->pivotY = (height - pivotY) / height;
  for (const XMLElement* e = element->FirstChildElement("con"); e; e = e->NextSiblingElement("con")) {
    texture->addContourData(readContourElement(e));
  }
  return texture;
}

CCContourData* CCArmatureDataReader::readContourElement(const XMLElement* element) {
  CCContourData* contour = CCContourData::create();
  for (const XMLElement* e = element->FirstChildElement("con_vt"); e; e = e->NextSiblingElement("con_vt")) {
    CCContourVertex2* vertex = CCContourVertex2::create(0, 0);
    readNumber(e, "x", &vertex->x);
    readNumber(e, "y", &vertex->y);
    // Can be turned without checking whether y was read, since the vertex was created at 0. The
    // vertices keep the order of the document.
    vertex->y = -vertex->y;
    contour->vertexList->addObject(vertex);
  }
  return contour;
}

}  // namespace gx::extension
