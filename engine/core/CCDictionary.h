#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/CCDictElement.h"
#include "engine/core/CCObject.h"

namespace gx {

class CCArray;
class CCString;

/// The engine's keyed container: objects under text keys or under integer
/// keys, iterated in insertion order. Each element holds one reference. The
/// first `setObject` decides the key kind. On a text-keyed dictionary an
/// integer key stands for its decimal text (stored, looked up and removed
/// so), so property-list data can be indexed by number; on an integer-keyed
/// dictionary a text key that is an integer's decimal text ("7", "-12")
/// stands for that integer, and any other text key finds nothing and is not
/// stored (logged). Text keys are kept whole, whatever their length, and may
/// hold any byte.
///
/// Iteration: `for (CCDictElement* element : *dictionary)`. The element the
/// loop stands on may be removed with `removeElement` inside the loop; other
/// elements may not.
class CCDictionary : public CCObject {
 public:
  enum KeyKind { kKeyKindUndecided = 0, kKeyKindText = 1, kKeyKindInteger = 2 };

  class Iterator {
   public:
    explicit Iterator(CCDictElement* element)
        : m_element(element), m_next(element ? element->m_next : nullptr) {}
    CCDictElement* operator*() const { return m_element; }
    Iterator& operator++() {
      m_element = m_next;
      m_next = m_element ? m_element->m_next : nullptr;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return m_element != other.m_element; }

   private:
    CCDictElement* m_element;
    CCDictElement* m_next;
  };

  CCDictionary() = default;
  /// Removes every element, releasing its object.
  ~CCDictionary() override;

  /// A new empty dictionary, autoreleased.
  static CCDictionary* create();
  /// A copy of `other` (new copies of its objects), autoreleased.
  static CCDictionary* createWithDictionary(CCDictionary* other);
  /// The dictionary of a property-list file (see PropertyListReader), one
  /// reference, not autoreleased. A missing or malformed file gives an empty
  /// dictionary (logged), never null.
  static CCDictionary* newWithContentsOfFile(const std::string& fileName);
  /// newWithContentsOfFile, autoreleased.
  static CCDictionary* createWithContentsOfFile(const std::string& fileName);

  unsigned int count() const { return static_cast<unsigned int>(m_textElements.size() + m_intElements.size()); }
  KeyKind getKeyKind() const { return m_keyKind; }

  /// The keys in insertion order, as `CCString`s (text-keyed) or `CCInteger`s
  /// (integer-keyed), in a new autoreleased array; null when empty.
  CCArray* allKeys();
  /// The keys of the elements holding this very object, in insertion order;
  /// null when the dictionary is empty, an empty array when none holds it.
  CCArray* allKeysForObject(CCObject* object);

  /// The object under the key, or null.
  CCObject* objectForKey(const std::string& key);
  CCObject* objectForKey(int key);
  /// The `CCString` under the key; a new empty string (autoreleased) when the
  /// key is absent or holds another kind of object. Never null.
  CCString* valueForKey(const std::string& key);
  CCString* valueForKey(int key);

  /// Stores the object under the key. Storing another object under a present
  /// key releases the old one and moves the key to the end of the insertion
  /// order; storing the same object again changes nothing. A null object is
  /// not stored (logged).
  void setObject(CCObject* object, const std::string& key);
  void setObject(CCObject* object, int key);

  /// Removes the element under the key, if any.
  void removeObjectForKey(const std::string& key);
  void removeObjectForKey(int key);
  /// Removes the elements under the texts of the given `CCString`s, in order.
  void removeObjectsForKeys(CCArray* keys);
  /// Removes the element and releases its object; nothing for null.
  void removeElement(CCDictElement* element);
  /// Removes every element in insertion order; the key kind stays.
  void removeAllObjects();

  /// A new dictionary (one reference, not autoreleased) with a copy of every
  /// object under the same key, in the same order. An object that cannot be
  /// copied is left out, logged.
  CCObject* copyWithZone(CCZone* zone) override;

  Iterator begin() const { return Iterator(m_first); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  /// Whether `key` is the decimal text of an int, as `std::to_string`
  /// writes it; its value in `number`.
  static bool integerKey(const std::string& key, int& number);
  CCDictElement* findText(std::string_view key) const;
  CCDictElement* findInt(int key) const;
  void append(CCDictElement* element);
  /// Puts `created` (its object already retained) in place of `existing`,
  /// at the end of the insertion order.
  void store(CCDictElement* existing, CCDictElement* created);
  void appendKey(CCArray* keys, const CCDictElement* element) const;

  std::unordered_map<std::string_view, CCDictElement*> m_textElements;
  std::unordered_map<int, CCDictElement*> m_intElements;
  CCDictElement* m_first = nullptr;
  CCDictElement* m_last = nullptr;
  KeyKind m_keyKind = kKeyKindUndecided;
};

}  // namespace gx
