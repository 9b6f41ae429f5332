#pragma once

#include <string>

namespace gx {

class CCObject;

/// The object's own class name as C++ knows it, without namespace
/// ("CCSprite"), for log lines.
std::string dynamicClassName(const CCObject* object);

/// A class that can tell a hash of its type name.
class TypeInfo {
 public:
  virtual ~TypeInfo() = default;
  /// The hash of the implementing class's type name (see typeNameHash);
  /// implementations compute it once and keep it.
  virtual unsigned int getClassTypeHash() = 0;

  /// h = 0; for each character c: h = (h * 16777619) XOR toupper(c), in
  /// unsigned 32-bit arithmetic.
  static unsigned int typeNameHash(const char* name);
};

}  // namespace gx
