// X errors on the toolkit's connection: none ends the process, and the
// first of each kind (error and request) is logged.
// Xlib's macros (None, Bool) come after GoogleTest's headers.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "XDisplay.h"
#include "engine/platform/linux/WebKitLibrary.h"

namespace gx::test {
namespace {

size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// Requests no other test makes, on a window id the toolkit's connection
// never used: each fails with BadWindow.
TEST(ToolkitXErrorsTest, TheFirstErrorOfEachKindIsLoggedAndNoneEndsTheProcess) {
  ASSERT_TRUE(XDisplay::running());
  const WebKitFunctions* wk = webKit();
  ASSERT_NE(wk, nullptr);
  Display* display = wk->gdk_x11_display_get_xdisplay(wk->gdk_display_get_default());
  const Window never = XAllocID(display);
  testing::internal::CaptureStdout();
  XMapSubwindows(display, never);
  XMapSubwindows(display, never);
  XCirculateSubwindowsUp(display, never);
  XSync(display, False);
  XMapSubwindows(display, never);
  XSync(display, False);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(log, "GX: X error 3 (BadWindow"), 2u) << log;
  EXPECT_EQ(count(log, "(X_MapSubwindows)"), 1u) << log;
  EXPECT_EQ(count(log, "(X_CirculateWindow)"), 1u) << log;
  char id[32];
  std::snprintf(id, sizeof id, "resource 0x%lx", static_cast<unsigned long>(never));
  EXPECT_NE(log.find(id), std::string::npos) << log;
}

}  // namespace
}  // namespace gx::test
