#pragma once

#include "engine/core/CCAffineTransform.h"

namespace gx::extension {

class CCBaseData;

/// Converts a pose (position, skews, scales of a record) to an affine matrix
/// and back, and re-expresses one pose relative to another.
class CCArmatureTransform {
 public:
  /// a = scaleX·cos(skewY), b = scaleX·sin(skewY), c = scaleY·sin(skewX),
  /// d = scaleY·cos(skewX), tx = x, ty = y.
  static CCAffineTransform dataToMatrix(const CCBaseData* record);
  /// Writes the position, skews and (positive) scales the matrix holds.
  static void matrixToData(const CCAffineTransform& matrix, CCBaseData* record);
  /// Replaces the record's pose by its pose relative to `parent`. A parent
  /// whose matrix cannot be inverted (a scale of 0) leaves the record as it was.
  static void transformFromParent(CCBaseData* record, const CCBaseData* parent);
};

}  // namespace gx::extension
