/*
 * Converts between a pose with separate scales and skews and the affine matrix it stands for.
 * Making a pose relative to a parent uses both directions: the two poses become matrices, the
 * parent's is inverted, and the product is split back into the record.
 */
#include "engine/extensions/armature/CCArmatureTransform.h"

#include <cmath>

#include "engine/extensions/armature/CCDatas.h"

namespace gx::extension {

CCAffineTransform CCArmatureTransform::dataToMatrix(const CCBaseData* record) {
  const double skewX = record->skewX;
  const double skewY = record->skewY;
  return CCAffineTransformMake(static_cast<float>(record->scaleX * std::cos(skewY)),
                               static_cast<float>(record->scaleX * std::sin(skewY)),
                               static_cast<float>(record->scaleY * std::sin(skewX)),
                               static_cast<float>(record->scaleY * std::cos(skewX)), record->x, record->y);
}

void CCArmatureTransform::matrixToData(const CCAffineTransform& matrix, CCBaseData* record) {
  const CCPoint yAxis = CCPointApplyAffineTransform(CCPoint(0, 1), matrix);
  const CCPoint xAxis = CCPointApplyAffineTransform(CCPoint(1, 0), matrix);
  const float yAxisX = yAxis.x - matrix.tx;
  const float yAxisY = yAxis.y - matrix.ty;
  const float xAxisX = xAxis.x - matrix.tx;
  const float xAxisY = xAxis.y - matrix.ty;
  // The y axis lies at the angle π/2 - skewX, so a skewX of 0.5 is seen as 1.0708 and comes back
  // as 0.5.
  record->skewX = -(std::atan2(yAxisY, yAxisX) - 1.5707964f);
  record->skewY = std::atan2(xAxisY, xAxisX);
  // A length has no sign: a scaleX of -1 with skewY 0 returns as scaleX 1 with skewY turned by
  // half a turn, which is the same matrix.
  record->scaleX = std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b);
  record->scaleY = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d);
  record->x = matrix.tx;
  record->y = matrix.ty;
}

void CCArmatureTransform::transformFromParent(CCBaseData* record, const CCBaseData* parent) {
  const CCAffineTransform p = dataToMatrix(parent);
  const float det = p.a * p.d - p.b * p.c;
  if (det == 0 || !std::isfinite(det)) return;
  const CCAffineTransform inverse =
      CCAffineTransformMake(p.d / det, -p.b / det, -p.c / det, p.a / det, (p.c * p.ty - p.d * p.tx) / det,
                            (p.b * p.tx - p.a * p.ty) / det);
  // Concat applies its first matrix first: the record's pose, then the undoing of the parent's.
  matrixToData(CCAffineTransformConcat(dataToMatrix(record), inverse), record);
}

}  // namespace gx::extension
