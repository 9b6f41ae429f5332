#pragma once

#include <string>

namespace gx {

class CCDictionary;
class CCObject;

/// One entry of a `CCDictionary`: a text or an integer key and the object it
/// holds (one reference). Elements are linked in insertion order.
class CCDictElement {
 public:
  /// The whole text key; empty for integer elements.
  const std::string& getStrKey() const { return m_strKey; }
  /// The integer key; 0 for text elements.
  int getIntKey() const { return m_intKey; }
  CCObject* getObject() const { return m_object; }
  bool hasIntKey() const { return m_isIntKey; }

 private:
  friend class CCDictionary;

  CCDictElement(const std::string& key, CCObject* object)
      : m_strKey(key), m_object(object) {}
  CCDictElement(int key, CCObject* object)
      : m_intKey(key), m_isIntKey(true), m_object(object) {}

  std::string m_strKey;
  int m_intKey = 0;
  bool m_isIntKey = false;
  CCObject* m_object;
  CCDictElement* m_previous = nullptr;
  CCDictElement* m_next = nullptr;
};

}  // namespace gx
