/*
 * Turns a script's floating-point layer number into the unsigned index that both multiplex
 * switches take.
 */
#include "engine/script/bindings/LayerBindingEscapes.h"

#include <cmath>
#include <limits>

#include "engine/nodes/CCLayerMultiplex.h"
#include "engine/platform/CCCommon.h"

namespace gx {

void switchMultiplexLayer(CCLayerMultiplex* multiplex, double index, bool releaseShown) {
  const char* operation = releaseShown ? "switchToAndReleaseMe" : "switchTo";
  // Written as a negation so that NaN, which fails every comparison, is refused too.
  if (!(index >= 0) || std::isinf(index)) {
    CCLog("CCLayerMultiplex::%s: %g is no layer number; the shown layer stays", operation, index);
    return;
  }
  // Beyond the largest index every number names no layer alike.
  constexpr unsigned int kLast = std::numeric_limits<unsigned int>::max();
  // Clamping comes first because converting an out-of-range double is undefined; 2.7 becomes 2.
  const unsigned int whole = index >= kLast ? kLast : static_cast<unsigned int>(index);
  if (releaseShown) {
    multiplex->switchToAndReleaseMe(whole);
  } else {
    multiplex->switchTo(whole);
  }
}

}  // namespace gx
