// The game layer's shared objects in the clean start of the test programs
// that link it (see support/CleanStart.h).
#include "Classes/effects/Effects.h"
#include "Classes/sound/CSound.h"
#include "Classes/sound/FMODEventCache.h"
#include "support/CleanStart.h"

namespace gx::test {
namespace {

// The sound layer before the event cache it plays from.
const bool registered = addCleanStartStep([] {
  Effects::purgeSharedEffects();
  CSound::purgeSharedSound();
  FMODEventCache::purgeSharedCache();
});

}  // namespace
}  // namespace gx::test
