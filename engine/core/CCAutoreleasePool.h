#pragma once

#include "engine/core/CCObject.h"

namespace gx {

class CCArray;

/// One autorelease pool: holds the references that `autorelease` handed
/// over, one entry per call, and gives them back when cleared. Objects reach
/// a pool through `CCPoolManager::addObject`.
class CCAutoreleasePool : public CCObject {
 public:
  CCAutoreleasePool();
  /// Releases every object still in the pool.
  ~CCAutoreleasePool() override;

  /// Appends the object (taking over one of its references) and counts it as
  /// pending.
  void addObject(CCObject* object);
  /// Takes the object out as many times as its autorelease count says, first
  /// occurrences first, without releasing it. The count is left unchanged.
  void removeObject(CCObject* object);
  /// Takes out at most `limit` entries of the object, without releasing it;
  /// returns how many were taken out.
  unsigned int removeEntries(CCObject* object, unsigned int limit);
  /// Drains the pool: every entry gives its reference back (an object that
  /// stands n times loses n from its autorelease count and gets n releases).
  void clear();

  /// The number of entries (an object autoreleased twice stands twice).
  unsigned int count() const;

 private:
  CCArray* m_managedObjects;
};

}  // namespace gx
