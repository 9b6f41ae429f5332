/*
 * Screens numbers from armature exports, logging each refusal.
 */
#include "engine/extensions/armature/ArmatureExportNumbers.h"

#include <cmath>

#include "engine/platform/CCCommon.h"

namespace gx::extension {

bool acceptExportNumber(double value, double low, double high, const char* attribute, const std::string& owner) {
  // Tested first because NaN compares false with both bounds and would pass the range check below,
  // whose ends are themselves accepted.
  if (!std::isfinite(value)) {
    CCLog("CCArmatureDataReader: \"%s\" of %s is %.10g, not a finite number; taken as absent", attribute,
          owner.c_str(), value);
    return false;
  }
  if (value < low || value > high) {
    CCLog("CCArmatureDataReader: \"%s\" of %s is %.10g, outside %.10g to %.10g; taken as absent", attribute,
          owner.c_str(), value, low, high);
    return false;
  }
  return true;
}

}  // namespace gx::extension
