// The process entry of the game client: the platform shell's launch, the
// main loop, and the teardown, run here in order rather than by static
// destructors.
#include <SDL2/SDL.h>

#include "Classes/AppController.h"
#include "Classes/AppDelegate.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/LaunchOptions.h"

int main(int argc, char* argv[]) {
  gx::LaunchOptions options;
  if (!options.parse(argc, argv)) return 2;
  if (!options.gameDirectory.empty()) gx::DeviceFolders::setBundleDirectory(options.gameDirectory);
  if (!options.documentsDirectory.empty()) gx::DeviceFolders::setDocumentsDirectory(options.documentsDirectory);

  auto* application = new gx::AppDelegate();
  int status = 1;
  {
    gx::AppController controller(options);
    if (controller.didFinishLaunching()) status = controller.runMainLoop();
    // Teardown: the script engine closes with the application object; the
    // director and the platform side go with the controller.
    delete application;
  }
  SDL_Quit();
  return status;
}
