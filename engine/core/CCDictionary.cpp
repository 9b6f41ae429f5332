/*
 * Stores objects under text or integer keys, with a hash map per key kind for lookup and a doubly
 * linked list for insertion order. The first object stored fixes m_keyKind, and a key of the other
 * kind is converted before the lookup. Changes go through append and removeElement, which update
 * map and list together, so a stored element must stand in both. Each element owns one reference:
 * setObject takes it, store and append carry it in, and removeElement gives it up.
 */
#include "engine/core/CCDictionary.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/core/CCArray.h"
#include "engine/core/CCInteger.h"
#include "engine/core/CCString.h"
#include "engine/core/PropertyListReader.h"
#include "engine/platform/CCCommon.h"

namespace gx {

// The maps hold plain pointers, so destroying them alone would free neither the elements nor their
// objects.
CCDictionary::~CCDictionary() { removeAllObjects(); }

CCDictionary* CCDictionary::create() {
  CCDictionary* dictionary = new CCDictionary();
  dictionary->autorelease();
  return dictionary;
}

CCDictionary* CCDictionary::newWithContentsOfFile(const std::string& fileName) {
  return PropertyListReader::newDictionary(fileName);
}

CCDictionary* CCDictionary::createWithContentsOfFile(const std::string& fileName) {
  CCDictionary* dictionary = newWithContentsOfFile(fileName);
  dictionary->autorelease();
  return dictionary;
}

CCDictionary* CCDictionary::createWithDictionary(CCDictionary* other) {
  if (other == nullptr) {
    CCLog("CCDictionary::createWithDictionary: no dictionary to copy");
    return nullptr;
  }
  CCObject* copy = other->copy();
  copy->autorelease();
  return static_cast<CCDictionary*>(copy);
}

// Parses the text, prints the number again and compares the two, so each integer has one accepted
// spelling. "12" passes; "12a" is read as 12, prints as "12" and fails, and the empty text reads
// as 0 and fails against "0". A rejected key may still have changed number, so callers use it only
// after a true result.
bool CCDictionary::integerKey(const std::string& key, int& number) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(key.c_str(), &end, 10);
  // Where long is wider than int, 3000000000 parses without an error, so the range is tested
  // before the cast narrows the value.
  if (errno != 0 || value < INT_MIN || value > INT_MAX) return false;
  number = static_cast<int>(value);
  // Only the text an integer key reads as: no sign, space or zero in front
  // that would make two texts one key.
  return std::to_string(number) == key;
}

CCDictElement* CCDictionary::findText(std::string_view key) const {
  const auto found = m_textElements.find(key);
  return found == m_textElements.end() ? nullptr : found->second;
}

CCDictElement* CCDictionary::findInt(int key) const {
  const auto found = m_intElements.find(key);
  return found == m_intElements.end() ? nullptr : found->second;
}

void CCDictionary::append(CCDictElement* element) {
  element->m_previous = m_last;
  if (m_last != nullptr) {
    m_last->m_next = element;
  } else {
    m_first = element;
  }
  m_last = element;
  if (element->m_isIntKey) {
    m_intElements.emplace(element->m_intKey, element);
  } else {
    // The map's key is a view into the element's own string, so the element must outlive this
    // entry.
    m_textElements.emplace(element->m_strKey, element);
  }
}

void CCDictionary::appendKey(CCArray* keys, const CCDictElement* element) const {
  CCObject* key = m_keyKind == kKeyKindInteger
                      ? static_cast<CCObject*>(new CCInteger(element->m_intKey))
                      : static_cast<CCObject*>(new CCString(element->m_strKey));
  keys->addObject(key);
  // The array holds its own reference to the key; this drops the one from new.
  key->release();
}

CCArray* CCDictionary::allKeys() {
  if (m_first == nullptr) {
    return nullptr;
  }
  CCArray* keys = CCArray::createWithCapacity(count());
  for (const CCDictElement* element = m_first; element != nullptr; element = element->m_next) {
    appendKey(keys, element);
  }
  return keys;
}

CCArray* CCDictionary::allKeysForObject(CCObject* object) {
  if (m_first == nullptr) {
    return nullptr;
  }
  CCArray* keys = CCArray::create();
  for (const CCDictElement* element = m_first; element != nullptr; element = element->m_next) {
    if (element->m_object == object) {
      appendKey(keys, element);
    }
  }
  return keys;
}

CCObject* CCDictionary::objectForKey(const std::string& key) {
  if (m_keyKind == kKeyKindUndecided) {
    return nullptr;
  }
  if (m_keyKind == kKeyKindInteger) {
    int number = 0;
    // The text "7" finds the object under 7. The call cannot bounce back, because the int overload
    // converts to text only when the kind is text.
    return integerKey(key, number) ? objectForKey(number) : nullptr;
  }
  const CCDictElement* element = findText(key);
  return element != nullptr ? element->m_object : nullptr;
}

CCObject* CCDictionary::objectForKey(int key) {
  if (m_keyKind == kKeyKindText) {
    return objectForKey(std::to_string(key));
  }
  if (m_keyKind == kKeyKindUndecided) {
    return nullptr;
  }
  const CCDictElement* element = findInt(key);
  return element != nullptr ? element->m_object : nullptr;
}

namespace {

CCString* asString(CCObject* object) {
  // The cast also gives null for a null object, so an absent key and an object of another type
  // share the fallback below.
  if (auto* string = dynamic_cast<CCString*>(object)) {
    return string;
  }
  CCString* empty = new CCString();
  empty->autorelease();
  return empty;
}

}  // namespace

CCString* CCDictionary::valueForKey(const std::string& key) { return asString(objectForKey(key)); }

CCString* CCDictionary::valueForKey(int key) { return asString(objectForKey(key)); }

void CCDictionary::setObject(CCObject* object, const std::string& key) {
  if (object == nullptr) {
    CCLog("CCDictionary::setObject: null object not stored under \"%s\"", key.c_str());
    return;
  }
  if (m_keyKind == kKeyKindUndecided) {
    m_keyKind = kKeyKindText;
  }
  if (m_keyKind == kKeyKindInteger) {
    int number = 0;
    if (!integerKey(key, number)) {
      CCLog("CCDictionary::setObject: the text key \"%s\" is not stored in a dictionary of integer keys",
            key.c_str());
      return;
    }
    setObject(object, number);
    return;
  }
  CCDictElement* existing = findText(key);
  if (existing == nullptr || existing->m_object != object) {
    // The element's reference is taken before store releases the old object, which may hold the
    // only other one.
    object->retain();
    store(existing, new CCDictElement(key, object));
  }
}

void CCDictionary::setObject(CCObject* object, int key) {
  if (object == nullptr) {
    CCLog("CCDictionary::setObject: null object not stored under %d", key);
    return;
  }
  if (m_keyKind == kKeyKindUndecided) {
    m_keyKind = kKeyKindInteger;
  }
  if (m_keyKind == kKeyKindText) {
    setObject(object, std::to_string(key));
    return;
  }
  CCDictElement* existing = findInt(key);
  if (existing == nullptr || existing->m_object != object) {
    object->retain();
    store(existing, new CCDictElement(key, object));
  }
}

void CCDictionary::store(CCDictElement* existing, CCDictElement* created) {
  if (existing == nullptr) {
    append(created);
    return;
  }
  // The old object stays alive until the new element is in: it may own the
  // new object.
  CCObject* old = existing->m_object;
  old->retain();
  // Removal has to come before the append: emplace keeps an entry that already exists, so the new
  // element would not get into the map, and removing the old one afterwards would erase the key
  // altogether.
  removeElement(existing);
  append(created);
  old->release();
}

void CCDictionary::removeObjectForKey(const std::string& key) {
  int number = 0;
  if (m_keyKind == kKeyKindText) {
    removeElement(findText(key));
  } else if (m_keyKind == kKeyKindInteger && integerKey(key, number)) {
    removeElement(findInt(number));
  }
}

void CCDictionary::removeObjectForKey(int key) {
  if (m_keyKind == kKeyKindText) {
    removeElement(findText(std::to_string(key)));
  } else if (m_keyKind == kKeyKindInteger) {
    removeElement(findInt(key));
  }
}

void CCDictionary::removeObjectsForKeys(CCArray* keys) {
  if (keys == nullptr) {
    return;
  }
  for (unsigned int i = 0; i < keys->count(); ++i) {
    CCObject* entry = keys->objectAtIndex(i);
    auto* key = dynamic_cast<CCString*>(entry);
    if (key == nullptr) {
      CCLog("CCDictionary::removeObjectsForKeys: key %u is not a string, skipped", i);
      continue;
    }
    removeObjectForKey(key->getString());
  }
}

void CCDictionary::removeElement(CCDictElement* element) {
  if (element == nullptr) {
    return;
  }
  if (element->m_isIntKey) {
    m_intElements.erase(element->m_intKey);
  } else {
    // Erased before the element is deleted, while the string behind the map's key still exists.
    m_textElements.erase(element->m_strKey);
  }
  // A missing neighbour means the element stands at an end, so m_first or m_last moves instead;
  // removing the only element sets both to null.
  if (element->m_previous != nullptr) {
    element->m_previous->m_next = element->m_next;
  } else {
    m_first = element->m_next;
  }
  if (element->m_next != nullptr) {
    element->m_next->m_previous = element->m_previous;
  } else {
    m_last = element->m_previous;
  }
  CCObject* object = element->m_object;
  delete element;
  // Release last: the object's destructor may look at this dictionary.
  object->release();
}

void CCDictionary::removeAllObjects() {
  // The head is read again on each pass, so an element added by a released object's destructor is
  // removed as well.
  while (m_first != nullptr) {
    removeElement(m_first);
  }
}

CCObject* CCDictionary::copyWithZone(CCZone*) {
  CCDictionary* copy = new CCDictionary();
  for (const CCDictElement* element = m_first; element != nullptr; element = element->m_next) {
    CCObject* objectCopy = element->m_object->copy();
    if (objectCopy == nullptr) {
      if (element->m_isIntKey) {
        CCLog("CCDictionary::copyWithZone: object under %d cannot be copied, left out",
              element->m_intKey);
      } else {
        CCLog("CCDictionary::copyWithZone: object under \"%s\" cannot be copied, left out",
              element->m_strKey.c_str());
      }
      continue;
    }
    if (element->m_isIntKey) {
      copy->setObject(objectCopy, element->m_intKey);
    } else {
      copy->setObject(objectCopy, element->m_strKey);
    }
    // setObject took a reference of its own, so the one that came with the copy is dropped.
    objectCopy->release();
  }
  // Set outright because setObject may not have run: the copy of an emptied dictionary, or of one
  // whose objects were all left out, would otherwise be undecided.
  copy->m_keyKind = m_keyKind;
  return copy;
}

}  // namespace gx
