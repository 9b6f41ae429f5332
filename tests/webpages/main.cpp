// The page-window tests run on a virtual X display of their own.
#include <gtest/gtest.h>

#include "XDisplay.h"
#include "engine/platform/linux/WebPageWindow.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gx::test::XDisplay::start(1280, 1024)) {
    std::fprintf(stderr, "no virtual X display: the page-window tests need Xvfb\n");
    return 1;
  }
  gx::WebPageWindow::choose(gx::WebPagePresentation::Window);
  const int result = RUN_ALL_TESTS();
  gx::WebPageWindow::choose(gx::WebPagePresentation::Recording);
  gx::test::XDisplay::stop();
  return result;
}
