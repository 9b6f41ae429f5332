#pragma once

#include <memory>
#include <string>

#include <json/value.h>

namespace gx::extension {

/// One JSON object of an armature export, read through typed getters that
/// give a default for every absent or mistyped key. The parsed root owns its
/// text; an item dictionary views its item inside the root it came from and
/// must not outlive it. No getter throws.
class CCArmatureJsonDictionary {
 public:
  CCArmatureJsonDictionary() = default;
  CCArmatureJsonDictionary(const CCArmatureJsonDictionary&) = delete;
  CCArmatureJsonDictionary& operator=(const CCArmatureJsonDictionary&) = delete;

  /// Empties the dictionary, then parses the text (comments dropped). False,
  /// with the dictionary left empty and the reason in `error`, when the text
  /// does not parse; an empty text parses to an empty dictionary.
  bool parse(const char* text, size_t length, std::string* error);

  /// The number as a 32-bit integer (a real truncated toward zero, true 1,
  /// false 0); the default when the key is absent, holds no number or one
  /// outside the 32-bit range.
  int getInt(const char* key, int defaultValue) const;
  /// The number as a double (true 1, false 0); else the default.
  double getFloat(const char* key, double defaultValue) const;
  /// The value when it is a JSON boolean; else the default.
  bool getBool(const char* key, bool defaultValue) const;
  /// The text when the value is a JSON string, else null. The text belongs
  /// to the dictionary.
  const char* getString(const char* key) const;
  /// The number of items of the array under the key; 0 for anything else.
  int getArrayCount(const char* key) const;
  /// A dictionary viewing the item at `index` of the array under the key,
  /// when that item is an object; else null.
  std::unique_ptr<CCArmatureJsonDictionary> getArrayItem(const char* key, int index) const;

 private:
  explicit CCArmatureJsonDictionary(const Json::Value* item) : m_value(item) {}
  /// The value under the key, when this dictionary is an object holding it.
  const Json::Value* member(const char* key) const;

  Json::Value m_root;
  const Json::Value* m_value = &m_root;
};

}  // namespace gx::extension
