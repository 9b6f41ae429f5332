// The process entry of the game client: the platform shell's launch, the
// main loop, and the teardown, run here in order rather than by static
// destructors.
//
// Exit status: 0 the run ended; 1 no GL surface or view could be made; 2 the
// command line or the game folder is wrong (logged; nothing runs); 3 after
// the run has ended, when an entry script failed to load or run, or when a
// run of --frames N logged any script error (a line gives their count).
#include <SDL2/SDL.h>
#include <malloc.h>

#include "Classes/AppController.h"
#include "Classes/AppDelegate.h"
#include "Classes/GameFolder.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/LaunchOptions.h"
#include "engine/platform/linux/StopSignals.h"

namespace {

// The process keeps the memory it frees. Mesa's software rasteriser takes
// blocks of 64 KB for every frame's bins (megabytes with thousands of
// sprites) and frees them when the frame is drawn; glibc then gives the top
// of the heap back to the kernel and takes it again in the next frame: a
// page fault for every 4 KB, a thousand a frame at 10,000 sprites. Fixing
// the trim threshold also fixes the threshold above which a block is mapped
// on its own, which would otherwise grow with the largest block freed so
// far: it is set to that growth's own limit, so that blocks of a few
// megabytes taken and freed every frame stay in the heap too.
void keepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
}

}  // namespace

int main(int argc, char* argv[]) {
  keepFreedMemory();
  gx::LaunchOptions options;
  if (!options.parse(argc, argv)) return 2;
  if (!options.gameDirectory.empty()) gx::DeviceFolders::setBundleDirectory(options.gameDirectory);
  if (!options.documentsDirectory.empty()) gx::DeviceFolders::setDocumentsDirectory(options.documentsDirectory);

  if (!gx::checkGameFolder(gx::DeviceFolders::bundleDirectory(), gx::DeviceFolders::documentsDirectory() + "/")) {
    return 2;
  }

  // Ctrl-C or SIGTERM, even during the launch, ends the run as quitting does.
  gx::StopSignals::install();
  auto* application = new gx::AppDelegate();
  int status = 1;
  int errors = 0;
  {
    gx::AppController controller(options);
    if (controller.didFinishLaunching()) status = controller.runMainLoop();
    // A fixed run is a check: any error the engine logged fails it. Errors
    // the game's own handler takes are the game's business.
    errors = application->scriptErrorCount();
    if (status == 0 && (application->entryScriptFailed() || (options.frames >= 0 && errors > 0))) status = 3;
    // Teardown: the script engine closes with the application object; the
    // director and the platform side go with the controller.
    delete application;
  }
  SDL_Quit();
  gx::StopSignals::uninstall();
  // The run's last line, where automation reads it.
  if (status == 3 && options.frames >= 0) {
    CCLog("%d script error%s logged in this run of %ld frames: exit status 3", errors, errors == 1 ? "" : "s",
          options.frames);
  }
  return status;
}
