/*
 * Holds a parsed JSON tree and answers typed lookups on it. The getters share one key lookup,
 * which gives null unless the current value is an object holding the key, and they check the JSON
 * type before converting, so a mismatch ends in a default rather than a JsonCpp exception. Array
 * items come back as new dictionaries that point into the same tree, so parsing the root again
 * invalidates them.
 */
#include "engine/extensions/armature/CCArmatureJsonDictionary.h"

#include <json/reader.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>

namespace gx::extension {

namespace {

bool isNumber(const Json::Value& value) { return value.isNumeric() || value.isBool(); }

}  // namespace

bool CCArmatureJsonDictionary::parse(const char* text, size_t length, std::string* error) {
  m_root = Json::Value();
  m_value = &m_root;
  if (!text || length == 0) return true;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  Json::Value root;
  bool parsed = false;
  // JsonCpp returns false for bad syntax but throws when the nesting is too deep, so both routes
  // must end in false.
  try {
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    parsed = reader->parse(text, text + length, &root, error);
  } catch (const std::exception& exception) {
    *error = exception.what();
    parsed = false;
  }
  // A failed parse may leave a partial tree in the local root; m_root takes only a complete one.
  if (parsed) m_root.swap(root);
  return parsed;
}

const Json::Value* CCArmatureJsonDictionary::member(const char* key) const {
  if (!m_value->isObject()) return nullptr;
  return m_value->find(key, key + std::strlen(key));
}

int CCArmatureJsonDictionary::getInt(const char* key, int defaultValue) const {
  const Json::Value* value = member(key);
  if (!value || !isNumber(*value)) return defaultValue;
  if (value->isBool()) return value->asBool() ? 1 : 0;
  if (value->isInt()) return value->asInt();
  // A real is cut before the range test: 2.7 gives 2 and -2.7 gives -2. A whole number beyond the
  // int range, such as 3000000000, skips this branch and gets the default.
  if (value->isDouble() && !value->isIntegral()) {
    const double number = std::trunc(value->asDouble());
    if (number >= INT32_MIN && number <= INT32_MAX) return static_cast<int>(number);
  }
  return defaultValue;
}

double CCArmatureJsonDictionary::getFloat(const char* key, double defaultValue) const {
  const Json::Value* value = member(key);
  if (!value || !isNumber(*value)) return defaultValue;
  if (value->isBool()) return value->asBool() ? 1.0 : 0.0;
  return value->asDouble();
}

bool CCArmatureJsonDictionary::getBool(const char* key, bool defaultValue) const {
  const Json::Value* value = member(key);
  return value && value->isBool() ? value->asBool() : defaultValue;
}

const char* CCArmatureJsonDictionary::getString(const char* key) const {
  const Json::Value* value = member(key);
  return value && value->isString() ? value->asCString() : nullptr;
}

int CCArmatureJsonDictionary::getArrayCount(const char* key) const {
  const Json::Value* value = member(key);
  return value && value->isArray() ? static_cast<int>(value->size()) : 0;
}

std::unique_ptr<CCArmatureJsonDictionary> CCArmatureJsonDictionary::getArrayItem(const char* key, int index) const {
  const Json::Value* value = member(key);
  if (!value || !value->isArray() || index < 0 || static_cast<Json::ArrayIndex>(index) >= value->size()) {
    return nullptr;
  }
  const Json::Value& item = (*value)[static_cast<Json::ArrayIndex>(index)];
  if (!item.isObject()) return nullptr;
  return std::unique_ptr<CCArmatureJsonDictionary>(new CCArmatureJsonDictionary(&item));
}

}  // namespace gx::extension
