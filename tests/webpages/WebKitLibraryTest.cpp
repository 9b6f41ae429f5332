// The browser engine's library, opened at run time.
#include "engine/platform/linux/WebKitLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace gx {
namespace {

// Covers three outcomes of loadWebKit: a full load, a library that cannot be opened, and one that
// opens but lacks a function. Both failures must give null, and each outcome must log its line.
TEST(WebKitLibraryTest, LoadsTheBrowserEngineOrSaysWhatIsMissing) {
  const struct {
    const char* library;
    bool loads;
    const char* logged;
  } cases[] = {
      {kWebKitLibrary, true, "GX: toolkit: browser engine libwebkit2gtk-4.1.so.0 loaded"},
      {"libgx-no-such-library.so.0", false, "GX: toolkit: cannot load the browser engine libgx-no-such-library.so.0: "},
      // A library that opens but is not the browser engine.
      {"libz.so.1", false, "GX: toolkit: the browser engine libz.so.1 has no function gdk_screen_get_default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    testing::internal::CaptureStdout();
    const std::unique_ptr<const WebKitFunctions> functions = loadWebKit(c.library);
    // Capturing ends before the checks, so that their own output is not swallowed.
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(functions != nullptr, c.loads);
    // A substring match: the text after the colon in the second case is left open.
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    if (functions) {
      EXPECT_NE(functions->webkit_web_view_new_with_context, nullptr);
      EXPECT_NE(functions->gtk_init_check, nullptr);
    }
  }
}

}  // namespace
}  // namespace gx
