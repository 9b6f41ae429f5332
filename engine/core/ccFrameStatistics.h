#pragma once

namespace gx {

// Process-wide counters of the work done while one frame is built. Drawing
// and action code adds to them; the director zeroes them at the end of every
// frame, whether statistics are shown or not, so they never hold more than
// one frame's work. Main thread only.

/// One per GL draw call.
extern unsigned int ccDrawCallCount;
/// Sprite culling tests.
extern unsigned int ccVisibilityTestCount;
/// Steps of sequence actions that passed the culling gate.
extern unsigned int ccSequenceUpdateCount;
/// Steps of spawn actions.
extern unsigned int ccSpawnUpdateCount;
/// Samples whose running maximum the statistics display shows.
extern unsigned int ccPeakSampleCount;

}  // namespace gx
