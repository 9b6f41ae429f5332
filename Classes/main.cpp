// The process entry of the game client: the platform shell's launch, the
// main loop, and the teardown, run here in order rather than by static
// destructors.
//
// Exit status: 0 the run ended, or --help wrote the usage on standard output
// and nothing ran; 1 no GL surface or view could be made; 2 the command line
// is wrong (the error and the usage on standard error) or the game folder is
// (one line on standard error); nothing runs; 3 after the run has ended,
// when an entry script failed to load or run, or when a run of --frames N
// logged any script error (a line gives their count); 4 the script host
// could not go on (no Lua state, or an error outside any protected call);
// 5 the run ended without script errors but its last screenshot could not be
// written (a line says so). A stop signal that comes a second or more after
// the first kills the process at once, whatever the run is doing: killed by
// that signal.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Classes/AppController.h"
#include "Classes/AppDelegate.h"
#include "Classes/GameFolder.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/LaunchOptions.h"
#include "engine/platform/linux/StopSignals.h"

int main(int argc, char* argv[]) {
  // A script's print reaches a pipe or a file line by line as the game runs,
  // as the engine's log lines do, and in order with them: one stream.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  gx::LaunchOptions options;
  if (!options.parse(argc, argv)) {
    std::fprintf(stderr, "gxclient: %s\n%s\n", options.error.c_str(), gx::LaunchOptions::usage());
    return 2;
  }
  if (options.help) {
    std::printf("%s\n", gx::LaunchOptions::usage());
    return 0;
  }
  if (!options.gameDirectory.empty()) gx::DeviceFolders::setBundleDirectory(options.gameDirectory);
  if (!options.documentsDirectory.empty()) gx::DeviceFolders::setDocumentsDirectory(options.documentsDirectory);

  const std::string wrongFolder =
      gx::checkGameFolder(gx::DeviceFolders::bundleDirectory(), gx::DeviceFolders::documentsDirectory() + "/");
  if (!wrongFolder.empty()) {
    std::fprintf(stderr, "gxclient: cannot start: %s\n", wrongFolder.c_str());
    return 2;
  }

  // Ctrl-C or SIGTERM, even during the launch, ends the run as quitting does;
  // one a second or more later, a run that does not end. The handling stays
  // to the process's exit: a signal of the same stop never cuts the teardown.
  gx::StopSignals::install();
  auto* application = new gx::AppDelegate();
  int status = 1;
  int errors = 0;
  {
    gx::AppController controller(options);
    if (controller.didFinishLaunching()) status = controller.runMainLoop();
    // A fixed run is a check: any error the engine logged fails it, those of
    // the finalizers that run as the Lua state closes included. Errors the
    // game's own handler takes are the game's business.
    application->closeScripts();
    errors = application->scriptErrorCount();
    // A script error says more about the run than a screenshot not written.
    const bool ended = status == 0 || status == gx::AppController::kExitScreenshotNotWritten;
    if (ended && (application->entryScriptFailed() || (options.frames >= 0 && errors > 0))) status = 3;
    // Teardown: the script engine closes with the application object; the
    // director and the platform side go with the controller.
    delete application;
  }
  SDL_Quit();
  const gx::StopSignals::Repeats repeats = gx::StopSignals::repeats();
  if (repeats.count > 0) {
    CCLog("%d more stop signal%s within 1 s of the first, taken as the same stop (the last: signal %d (%s), "
          "%ld ms after it)",
          repeats.count, repeats.count == 1 ? "" : "s", repeats.lastSignal, strsignal(repeats.lastSignal),
          repeats.lastAfterMilliseconds);
  }
  // The run's last line, where automation reads it.
  if (status == 3 && options.frames >= 0) {
    CCLog("%d script error%s logged in this run of %ld frames: exit status 3", errors, errors == 1 ? "" : "s",
          options.frames);
  }
  if (status == gx::AppController::kExitScreenshotNotWritten) {
    CCLog("the last screenshot was not written: exit status %d", status);
  }
  return status;
}
