/*
 * Builds, copies and destroys tagged values. Copying goes through copyFrom, which clones
 * containers recursively and retains the object. Assignment and destruction go through clear,
 * which gives that reference back.
 */
#include "engine/script/CCScriptValue.h"

#include "engine/core/CCObject.h"

namespace gx {

CCScriptValue::CCScriptValue(const char* text) : m_kind(kString), m_text(text ? text : "") {}

CCScriptValue::CCScriptValue(int value) : m_kind(kInteger), m_integer(value) {}

CCScriptValue::CCScriptValue(float value) : m_kind(kFloat), m_float(value) {}

CCScriptValue::CCScriptValue(bool value) : m_kind(kBoolean), m_boolean(value) {}

CCScriptValue::CCScriptValue(const CCScriptValueDict& dict)
    : m_kind(kDictionary), m_dict(std::make_unique<CCScriptValueDict>(dict)) {}

CCScriptValue::CCScriptValue(const CCScriptValueArray& array)
    : m_kind(kArray), m_array(std::make_unique<CCScriptValueArray>(array)) {}

CCScriptValue::CCScriptValue(CCObject* object, const char* typeName)
    : m_kind(kObject), m_text(typeName ? typeName : ""), m_object(object) {
  // A null object still makes a kObject value.
  if (m_object) m_object->retain();
}

CCScriptValue::CCScriptValue(const CCScriptValue& other) : m_kind(other.m_kind) { copyFrom(other); }

CCScriptValue& CCScriptValue::operator=(const CCScriptValue& other) {
  if (this != &other) {
    // Copy before clearing: `other` may live inside this value's dictionary or array.
    CCScriptValue copy(other);
    // The temporary holds its own reference, so releasing here cannot destroy an object both sides
    // share.
    clear();
    m_kind = copy.m_kind;
    copyFrom(copy);
  }
  return *this;
}

CCScriptValue::~CCScriptValue() { clear(); }

// Expects empty containers and no held object: it overwrites m_object without releasing it, and
// keeps an old dictionary or array when `other` has none.
void CCScriptValue::copyFrom(const CCScriptValue& other) {
  m_integer = other.m_integer;
  m_float = other.m_float;
  m_boolean = other.m_boolean;
  m_text = other.m_text;
  if (other.m_dict) m_dict = std::make_unique<CCScriptValueDict>(*other.m_dict);
  if (other.m_array) m_array = std::make_unique<CCScriptValueArray>(*other.m_array);
  m_object = other.m_object;
  if (m_object) m_object->retain();
}

// Leaves m_kind and the numbers stale for the caller to overwrite.
void CCScriptValue::clear() {
  m_dict.reset();
  m_array.reset();
  m_text.clear();
  if (m_object) m_object->release();
  m_object = nullptr;
}

}  // namespace gx
