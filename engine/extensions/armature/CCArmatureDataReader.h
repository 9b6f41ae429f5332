#pragma once

#include <cstddef>

namespace tinyxml2 {
class XMLElement;
}  // namespace tinyxml2

namespace gx::extension {

class CCAnimationData;
class CCBaseData;
class CCArmatureData;
class CCArmatureJsonDictionary;
class CCBoneData;
class CCContourData;
class CCDisplayData;
class CCFrameData;
class CCMovementBoneData;
class CCMovementData;
class CCTextureData;

/// Reads armature exports (XML, or JSON named ".json" or ".ExportJson") into
/// the records of the shared data manager, each file name once until purged.
class CCArmatureDataReader {
 public:
  /// Loads the file unless a file of exactly that name was loaded since the
  /// last purge. The decoder is chosen by the text from the last "." on
  /// (".xml", ".json", ".ExportJson", case-sensitive); a name without a
  /// decoder counts as loaded. A file that cannot be read or parsed adds
  /// nothing, logs and is not counted, so a later call tries again.
  static void addDataFromFile(const char* fileName);
  /// Reads and decodes one XML export; false when it cannot be read or parsed.
  static bool addDataFromXML(const char* fileName);
  /// Reads and decodes one JSON export; false when it cannot be read or parsed.
  static bool addDataFromJson(const char* fileName);
  /// Forgets every loaded name.
  static void purge();

  /// Decodes one XML document into the data manager; false (nothing added,
  /// one log line naming `fileName`) when it does not parse.
  static bool readXmlText(const char* bytes, size_t count, const char* fileName);
  /// Decodes one JSON text into the data manager; false (nothing added, one
  /// log line naming `fileName`) when it does not parse.
  static bool readJsonText(const char* bytes, size_t count, const char* fileName);

  // XML element decoders. Each returns a new autoreleased record; those of
  // named elements return null (with a log line) for an element without a
  // name. `version` is the format version of the element's document.
  static CCArmatureData* readArmatureElement(const tinyxml2::XMLElement* element);
  static CCBoneData* readBoneElement(const tinyxml2::XMLElement* element);
  static CCDisplayData* readDisplayElement(const tinyxml2::XMLElement* element);
  static CCAnimationData* readAnimationElement(const tinyxml2::XMLElement* element, float version);
  static CCMovementData* readMovementElement(const tinyxml2::XMLElement* element, CCArmatureData* armature,
                                             float version);
  static CCMovementBoneData* readMovementBoneElement(const tinyxml2::XMLElement* element,
                                                     const tinyxml2::XMLElement* parentElement, float version);
  static CCFrameData* readFrameElement(const tinyxml2::XMLElement* element,
                                       const tinyxml2::XMLElement* parentFrameElement, float version);
  static CCTextureData* readTextureElement(const tinyxml2::XMLElement* element, float version);
  static CCContourData* readContourElement(const tinyxml2::XMLElement* element);

  // JSON object decoders: each returns a new autoreleased record.
  static CCArmatureData* readArmatureJson(const CCArmatureJsonDictionary& json);
  static CCBoneData* readBoneJson(const CCArmatureJsonDictionary& json);
  static CCDisplayData* readDisplayJson(const CCArmatureJsonDictionary& json);
  static CCAnimationData* readAnimationJson(const CCArmatureJsonDictionary& json);
  static CCMovementData* readMovementJson(const CCArmatureJsonDictionary& json);
  static CCMovementBoneData* readMovementBoneJson(const CCArmatureJsonDictionary& json);
  static CCFrameData* readFrameJson(const CCArmatureJsonDictionary& json);
  static CCTextureData* readTextureJson(const CCArmatureJsonDictionary& json);
  static CCContourData* readContourJson(const CCArmatureJsonDictionary& json);
  /// Reads the transform keys of a bone or frame object into `record`.
  static void readNodeJson(CCBaseData* record, const CCArmatureJsonDictionary& json);
};

}  // namespace gx::extension
