#include <gtest/gtest.h>
#include <GLES2/gl2.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "support/GLTestContext.h"
#include "support/TestDisplay.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/SdlMessageBox.h"
#include "engine/platform/linux/WindowGLSurface.h"

namespace gx::test {
namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }

/// The top-level window named `title`, or 0. A window may go between the
/// listing and the reading of its name (a box closing, another test's
/// window): the X error that brings is ignored, where Xlib's own handler
/// would end the process.
Window findWindow(Display* display, const std::string& title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  XSync(display, False);
  XErrorHandler previous = XSetErrorHandler(ignoreXError);
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) count = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    // The name may be in any text encoding (SDL2 sets UTF-8): compare bytes.
    XTextProperty name{};
    if (XGetWMName(display, children[i], &name) && name.value) {
      if (title == std::string(reinterpret_cast<const char*>(name.value), name.nitems)) found = children[i];
      XFree(name.value);
    }
  }
  if (children) XFree(children);
  XSync(display, False);
  XSetErrorHandler(previous);
  return found;
}

/// Asks the window to close, as a window manager's close button does.
void closeWindow(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

/// Waits at most `limit` for the top-level window named `title`, doing
/// `step` meanwhile; 0 when it never came.
template <typename Step>
Window waitForWindow(Display* display, const std::string& title, std::chrono::seconds limit, Step step) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Window window = 0;
  while (!(window = findWindow(display, title)) && std::chrono::steady_clock::now() < deadline) step();
  return window;
}

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

/// Ends whatever alert box a test leaves open, and waits (bounded) for the
/// alerts' threads to see it.
struct AlertsEndWithTheTest {
  ~AlertsEndWithTheTest() {
    SdlMessageBox::closeAll();
    EXPECT_TRUE(SdlMessageBox::waitUntilClosed(std::chrono::seconds(10))) << "an alert's process outlived SIGKILL";
    CCSetMessageBoxPresenter(nullptr);
  }
};

constexpr std::chrono::seconds kBoxLimit{30};

TEST(MessageBoxWindowTest, AnAlertShowsBesideTheWindowAndFramesGoOn) {
  TestDisplay testDisplay;
  if (!testDisplay.ready()) GTEST_SKIP() << "no display and no virtual X server (Xvfb) to start";
  // The shared context keeps the GL driver loaded until the leak check at
  // exit: unloaded with the window, the driver's own leftovers would have
  // no name the check's suppressions could match.
  ASSERT_NE(sharedGLContext(), nullptr);
  auto surface = WindowGLSurface::create("frames", 64, 64);
  ASSERT_NE(surface, nullptr);
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(display, nullptr);
  long frames = 0;
  auto drawFrame = [&] {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    surface->present();
    ++frames;
  };

  const AlertsEndWithTheTest alertsEnd;
  auto closed = std::make_shared<bool>(false);
  CCSetMessageBoxPresenter(SdlMessageBox::show);
  testing::internal::CaptureStdout();
  CCMessageBox("The game was saved.", "Notice", [closed] { *closed = true; });
  EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: [Notice] The game was saved."), std::string::npos);

  // Frames go on while the box comes up and while it stays.
  const Window box = waitForWindow(display.get(), "Notice", kBoxLimit, drawFrame);
  ASSERT_NE(box, 0u) << "no window named \"Notice\" within " << kBoxLimit.count() << " s: the alert never appeared";
  const long shownAt = frames;
  for (int i = 0; i < 30; ++i) drawFrame();
  EXPECT_EQ(frames, shownAt + 30);
  EXPECT_EQ(SdlMessageBox::openCount(), 1);
  EXPECT_EQ(findWindow(display.get(), "Notice"), box) << "still up";

  closeWindow(display.get(), box);
  ASSERT_TRUE(SdlMessageBox::waitUntilClosed(kBoxLimit))
      << "the alert was still open " << kBoxLimit.count() << " s after its window was asked to close";
  EXPECT_EQ(SdlMessageBox::openCount(), 0);
  EXPECT_FALSE(*closed) << "the close is told on the main thread";
  MainThreadQueue::sharedQueue()->runPending();
  EXPECT_TRUE(*closed);
}

TEST(MessageBoxWindowTest, AnAlertGoesWithTheProcessThatShowedIt) {
  TestDisplay testDisplay;
  if (!testDisplay.ready()) GTEST_SKIP() << "no display and no virtual X server (Xvfb) to start";
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  ASSERT_NE(display, nullptr);
  // A game that ends with its alert open: status 0 once the box was up.
  EXPECT_EXIT(
      {
        SdlMessageBox::show("Left open", "The game ends under this alert.", nullptr);
        Display* own = XOpenDisplay(nullptr);
        const bool shown = own && waitForWindow(own, "Left open", kBoxLimit, pause) != 0;
        std::_Exit(shown ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (findWindow(display.get(), "Left open") && std::chrono::steady_clock::now() < deadline) pause();
  EXPECT_EQ(findWindow(display.get(), "Left open"), 0u) << "the box outlived its game by 10 s";
}

TEST(MessageBoxWindowTest, WithoutAPresenterTheAlertIsALogLine) {
  CCSetMessageBoxPresenter(nullptr);
  testing::internal::CaptureStdout();
  CCMessageBox(nullptr, "Title");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: [Title] \n");
  EXPECT_EQ(SdlMessageBox::openCount(), 0);
}

}  // namespace
}  // namespace gx::test
