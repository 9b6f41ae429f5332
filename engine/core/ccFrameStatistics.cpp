/*
 * Defines the storage of the per-frame work counters, which start at zero.
 */
#include "engine/core/ccFrameStatistics.h"

namespace gx {

unsigned int ccDrawCallCount = 0;
unsigned int ccVisibilityTestCount = 0;
unsigned int ccSequenceUpdateCount = 0;
unsigned int ccSpawnUpdateCount = 0;
unsigned int ccPeakSampleCount = 0;

}  // namespace gx
