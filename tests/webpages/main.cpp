// The page-window tests run on a virtual X display of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "XDisplay.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/Toolkit.h"
#include "engine/platform/linux/WebPageStorage.h"
#include "engine/platform/linux/WebPageWindow.h"
#include "support/TemporaryFolder.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The browser engine keeps its files in the folders of its first page for
  // the whole run, and writes there at any time: one folder for the run,
  // not a test's own, which goes while the engine may still write.
  const gx::test::TemporaryFolder engineFiles;
  if (!gx::test::XDisplay::start(1280, 1024)) {
    std::fprintf(stderr, "no virtual X display: the page-window tests need Xvfb\n");
    return 1;
  }
  gx::DeviceFolders::setCachesDirectory(engineFiles / "Caches");
  gx::DeviceFolders::setDocumentsDirectory(engineFiles / "Documents");
  if (!gx::Toolkit::open() || gx::WebPageStorage::context() == nullptr) {
    std::fprintf(stderr, "the browser engine cannot be opened\n");
    gx::test::XDisplay::stop();
    return 1;
  }
  gx::DeviceFolders::setCachesDirectory("");
  gx::DeviceFolders::setDocumentsDirectory("");
  gx::WebPageWindow::choose(gx::WebPagePresentation::Window);
  int result = RUN_ALL_TESTS();
  const std::string launchers = gx::test::XDisplay::busLauncherRuns();
  if (!launchers.empty()) {
    std::fprintf(stderr, "a bus launcher was looked for, the display's session bus unused:\n%s", launchers.c_str());
    result = 1;
  }
  gx::WebPageWindow::choose(gx::WebPagePresentation::Recording);
  gx::test::XDisplay::stop();
  return result;
}
