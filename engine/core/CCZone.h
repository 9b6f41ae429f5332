#pragma once

namespace gx {

class CCObject;

/// The target record of a copy: the object a `copyWithZone` should fill, or
/// null when the copy operation is to make a new object.
class CCZone {
 public:
  explicit CCZone(CCObject* object = nullptr) : m_pCopyObject(object) {}

  CCObject* m_pCopyObject = nullptr;
};

}  // namespace gx
