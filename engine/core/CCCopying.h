#pragma once

namespace gx {

class CCObject;
class CCZone;

/// The copy protocol: classes that can be copied override `copyWithZone`,
/// filling the object the zone names or making a new one. The copy holds one
/// reference and is not autoreleased.
class CCCopying {
 public:
  /// Returns null here: the object cannot be copied.
  virtual CCObject* copyWithZone(CCZone* zone);
  virtual ~CCCopying() = default;
};

}  // namespace gx
