/*
 * Keeps membership and references in step: one retain per successful insert, one release per
 * member removed or left at destruction.
 */
#include "engine/core/CCSet.h"

#include <utility>

namespace gx {

CCSet::CCSet(const CCSet& other) : CCObject(), m_members(other.m_members) {
  for (CCObject* member : m_members) {
    member->retain();
  }
}

CCSet::~CCSet() {
  // Detach first: a member's destructor must not see a half-released set.
  Members members;
  members.swap(m_members);
  for (CCObject* member : members) {
    member->release();
  }
}

CCSet* CCSet::copy() const { return new CCSet(*this); }

CCSet* CCSet::mutableCopy() const { return new CCSet(*this); }

void CCSet::addObject(CCObject* object) {
  // `second` is false for a duplicate, so adding an object twice still retains it once.
  if (object != nullptr && m_members.insert(object).second) {
    object->retain();
  }
}

void CCSet::removeObject(CCObject* object) {
  // Erased first, as the release may destroy the object; null is never a member.
  if (m_members.erase(object) > 0) {
    object->release();
  }
}

bool CCSet::containsObject(CCObject* object) const { return m_members.count(object) > 0; }

}  // namespace gx
