/*
 * Creates autoreleased integer boxes; a caller keeping one must retain it.
 */
#include "engine/core/CCInteger.h"

namespace gx {

CCInteger* CCInteger::create(int value) {
  CCInteger* integer = new CCInteger(value);
  integer->autorelease();
  return integer;
}

}  // namespace gx
