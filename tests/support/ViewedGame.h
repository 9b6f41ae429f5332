#pragma once

namespace gx::test {

/// Ends a test's game drawn through the platform view (`EAGLView`) and the
/// shared GL view: the director, the autorelease pool, the script engine,
/// both views and the matrix stacks go, in that order.
void endViewedGame();

}  // namespace gx::test
