#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace gx::test {

/// One run of the seeded sweep of bound functions (tests/script/lua/sweep/
/// sweep.lua) over some generated script modules.
struct BindingSweep {
  /// Manifests whose rows are swept when the config lists their table.
  std::vector<std::string> manifests;
  /// Manifests of other modules, read only for their classes' bases (an
  /// argument of kind CCNode takes a maker of any class derived from it).
  std::vector<std::string> knownManifests;
  /// The tables file: swept tables, one maker per class, skipped rows...
  std::string config;
  /// Calls per seed unless GX_SWEEP_CALLS asks for another number.
  long defaultCalls = 0;
};

/// The seeds to sweep, as test parameter names: GX_SWEEP_SEED alone when
/// set, else 1, 2 and 3.
std::vector<std::string> sweepSeedNames();

/// Runs the sweep for `seed` on `L`, whose modules are open and whose
/// makers' helpers are registered, with `workingFolder` as the working folder
/// (calls that write files by relative path write there). A call raising
/// anything but a string, an error of the sweep itself or too few calls is
/// a test failure. If the process dies in a call (a sanitizer report), the
/// seed and the call are printed first.
void runBindingSweep(lua_State* L, int seed, const BindingSweep& sweep, const std::string& workingFolder);

}  // namespace gx::test
