#pragma once

#include <functional>

namespace gx::test {

/// Every test starts from the process's clean start: the test programs'
/// main (TestMain.cpp) calls cleanStart() before each test and once more
/// after it, whatever its fixture. Fixtures that give the engine objects
/// they own (a GL view member, a recording kit) call it at the end of their
/// TearDown as well, while those objects still live: EngineTest and GLTest
/// do, so deriving from one of them is enough. A test may therefore change
/// any shared object (director, caches, file utilities, settings, device
/// answers, environment) without restoring it, and must never rely on what
/// an earlier test left behind: it sets up everything it reads.
///
/// What the clean start does, in order:
///  - runs the steps added with addCleanStartStep (the layers above the
///    engine: the sound layer, effects...);
///  - purges the script-engine manager (closing an installed Lua state);
///  - purges the director: scenes exited and cleaned up, its GL view
///    ended and let go (not deleted: the test owns it), its scheduler,
///    action manager and touch dispatcher emptied, and with it the label
///    font, animation, sprite-frame, texture and shader caches, the file
///    utilities (search paths, full-path cache), the configuration, the
///    user defaults and the notification center;
///  - purges the armature system (its data and frame caches);
///  - forgets the device's test settings (carrier, idiom, scale, folders)
///    and the clocks' test sources (wall, frame and calendar clocks);
///  - puts the engine's global defaults back: texture pixel format and PVR
///    alpha, the menu items' font, the drawing colour (white);
///  - restores the environment variables and the working folder the
///    program started with;
///  - when the tests' GL context exists: drains GL errors (the engine's
///    record and GL's own) and puts GL's state and the engine's state
///    cache back to their defaults.
///
/// A suite's SetUpTestSuite runs before the clean start of its first test:
/// set environment variables and engine settings in SetUp (or in the test
/// program's CTest environment), not there.
///
/// A new kind of shared state belongs here (or in a step), not in a
/// fixture's TearDown. Fixtures keep only what is theirs alone (temporary
/// folders, recording kits they installed).
void cleanStart();

/// Adds a step to every later cleanStart(), run before the engine's purges.
/// For test programs that link a layer above the engine; call it from a
/// static initialiser of that program's own sources, e.g.
///   const bool registered = addCleanStartStep([] { CSound::purgeSharedSound(); });
/// (as tests/classes/ClassesCleanStart.cpp does). Returns true so that it
/// can initialise such a constant.
bool addCleanStartStep(std::function<void()> step);

/// Records the environment and the working folder that cleanStart restores
/// (the test main calls it first thing).
void rememberStartingProcess();

}  // namespace gx::test
