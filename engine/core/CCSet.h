#pragma once

#include <set>

#include "engine/core/CCObject.h"

namespace gx {

/// A set of objects (touch sets, paused targets); each member holds one
/// reference. Iteration runs in ascending address order.
class CCSet : public CCObject {
 public:
  using Members = std::set<CCObject*>;
  using const_iterator = Members::const_iterator;

  CCSet() = default;
  /// The same members, each retained once more.
  CCSet(const CCSet& other);
  /// Releases every member in iteration order.
  ~CCSet() override;

  CCSet& operator=(const CCSet&) = delete;

  /// A new set with the same members (one reference, not autoreleased).
  CCSet* copy() const;
  CCSet* mutableCopy() const;

  unsigned int count() const { return static_cast<unsigned int>(m_members.size()); }
  /// Retains and adds the object; nothing for null. Adding a member again
  /// changes nothing (it keeps its one reference).
  void addObject(CCObject* object);
  /// Removes and releases a member; a non-member is left untouched.
  void removeObject(CCObject* object);
  /// True when this very object is a member.
  bool containsObject(CCObject* object) const;

  const_iterator begin() const { return m_members.begin(); }
  const_iterator end() const { return m_members.end(); }

 private:
  Members m_members;
};

}  // namespace gx
