#pragma once

#include "engine/core/CCObject.h"

namespace gx {

/// A reference-counted box of one signed 32-bit integer (integer dictionary
/// keys, touch slots). Cannot be copied.
class CCInteger : public CCObject {
 public:
  explicit CCInteger(int value) : m_value(value) {}

  /// A new box, autoreleased.
  static CCInteger* create(int value);

  int getValue() const { return m_value; }

 private:
  int m_value;
};

}  // namespace gx
