#pragma once

// The layer bindings whose script form cannot reach the native as it
// stands: a multiplex's layer number from a script may be negative or not
// a number, which an unsigned index cannot tell from layer 0.

namespace gx {

class CCLayerMultiplex;

/// `switchTo` (`releaseShown` false) and `switchToAndReleaseMe` (true) from
/// a script: a layer number that is negative, not a number or infinite is
/// refused with a line naming it, and the shown layer stays; any other is
/// made whole and passed on (the multiplex refuses one past its layers).
void switchMultiplexLayer(CCLayerMultiplex* multiplex, double index, bool releaseShown);

}  // namespace gx
