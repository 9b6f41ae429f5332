// Alert boxes laid out on screens from 320 pixels wide: inside the screen,
// the heading in view, the message beside its scroll bar, the button on it.
// Xlib's macros (None, Bool) come after GoogleTest's headers.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../webpages/XDisplay.h"
#include "BoxesOnScreen.h"
#include "support/ChildProcess.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/MessageBoxWindow.h"

namespace gx::test {
namespace {

using Area = MessageBoxWindow::Area;

// Both sizes must be zero: this is how the layout reports a part the box does not show, such as
// the scroll bar of a short message.
bool isEmpty(const Area& area) { return area.width == 0 && area.height == 0; }
// One past the last column: an area at x 10 and 5 wide gives 15. Two areas that only touch
// therefore pass a <= check between this and the other's x.
int right(const Area& area) { return area.x + area.width; }
int bottom(const Area& area) { return area.y + area.height; }

::testing::AssertionResult inside(const Area& part, const Place& box) {
  // Areas are measured from the box's own corner, so the box's position on the screen plays no
  // part. Edges may touch: in a box 300 wide, a part at x 20 passes with width 280 and fails with
  // 281.
  if (part.x >= 0 && part.y >= 0 && right(part) <= box.width && bottom(part) <= box.height) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << part.x << ", " << part.y << ") " << part.width << " x "
                                       << part.height << " in a box of " << box.width << " x " << box.height;
}

// Run on the program's own screen, and again by the test below on smaller ones.
TEST(BoxLayoutTest, ABoxFitsTheScreenWithItsButtonOnIt) {
  // The cases strain one thing each: a word with no place to break, sheer height, an unbroken run
  // inside a sentence, and a heading that has to wrap or widen.
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "Line.\n";
  const struct {
    const char* name;
    std::string title;
    std::string message;
  } cases[] = {
      {"a word of 2,400 characters", "Long", std::string(2400, 'w')},
      {"300 lines", "Long", lines},
      {"an address of 300 characters in a sentence", "Long",
       "The page https://example.com/" + std::string(280, 'p') + " cannot be opened."},
      {"a title of 120 characters over a short message", std::string(120, 'T'), "Short."},
  };
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  // The size comes from the server, so the same body checks whatever screen its process was
  // started on.
  const int screenWidth = DisplayWidth(display.get(), DefaultScreen(display.get()));
  const int screenHeight = DisplayHeight(display.get(), DefaultScreen(display.get()));
  SCOPED_TRACE(std::to_string(screenWidth) + " x " + std::to_string(screenHeight) + " screen");
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCMessageBox(c.message.c_str(), c.title.c_str());
    // The search compares whole titles, so the case of 120 characters also needs the window's name
    // to carry all of them; a shortened name would let this wait run out.
    const Window box = waitForBox(display.get(), c.title);
    ASSERT_NE(box, 0u) << "no box within " << kBoxSeconds << " s";
    // During its quiet time the box would disregard the click that ends this round.
    ASSERT_TRUE(waitUntilAnswerable());
    const Place place = placeOf(display.get(), box);
    EXPECT_GE(place.x, 0);
    EXPECT_GE(place.y, 0);
    EXPECT_LE(place.x + place.width, screenWidth) << place.width << " pixels wide";
    EXPECT_LE(place.y + place.height, screenHeight) << place.height << " pixels high";

    // The heading above the message's view; every column of the message in
    // the view, the scroll bar beside it.
    const MessageBoxWindow::Layout layout = MessageBoxWindow::shownLayout();
    EXPECT_FALSE(isEmpty(layout.heading));
    EXPECT_TRUE(inside(layout.heading, place));
    EXPECT_TRUE(inside(layout.view, place));
    EXPECT_LE(bottom(layout.heading), layout.view.y) << "the heading is in the message's view";
    // Just the left and right edges are compared, because a long message is meant to reach past
    // the view's bottom.
    EXPECT_GE(layout.message.x, layout.view.x);
    EXPECT_LE(right(layout.message), right(layout.view)) << "the message's last columns are out of view";
    // A message exactly as high as the view does not scroll, so no bar is expected for it.
    const bool scrolls = layout.message.height > layout.view.height;
    EXPECT_EQ(!isEmpty(layout.scrollBar), scrolls) << "a scroll bar shows when, and only when, the message scrolls";
    if (scrolls) {
      EXPECT_TRUE(inside(layout.scrollBar, place));
      EXPECT_LE(right(layout.view), layout.scrollBar.x) << "the scroll bar covers the message";
      // Scrolled down, the message moves under a heading that stays.
      ASSERT_TRUE(wheelDownAt(display.get(), place.x + layout.view.x + layout.view.width / 2,
                              place.y + layout.view.y + layout.view.height / 2, 5));
      // The layout taken before the wheel turned is the reference: scrolling down moves the
      // message up, so its y falls. The wait is needed because the toolkit handles the wheel
      // events some time after they are sent.
      EXPECT_TRUE(XDisplay::waitUntil(
          [&] { return MessageBoxWindow::shownLayout().message.y < layout.message.y; }, kBoxSeconds))
          << "the wheel did not scroll the message";
      const Area heading = MessageBoxWindow::shownLayout().heading;
      EXPECT_EQ(heading.y, layout.heading.y) << "the heading scrolled with the message";
      EXPECT_EQ(heading.height, layout.heading.height);
    }

    int x = 0, y = 0;
    okButtonPoint(place, x, y);
    ASSERT_TRUE(clickAt(display.get(), x, y));
    // The next round needs this box gone, since alerts show one at a time and a box left open
    // would keep the following one waiting.
    ASSERT_TRUE(XDisplay::waitUntil([] { return MessageBoxWindow::heldCount() == 0; }, kBoxSeconds))
        << "a click on its button at (" << x << ", " << y << ") did not close it";
  }
}

TEST(BoxLayoutTest, BoxesFitScreensFrom320PixelsWide) {
  char self[4096];
  // readlink writes no terminator, so one byte is kept back for the one added below.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  // The toolkit opens once a process, on one display: a process each, side
  // by side. The narrowest screen, the lowest, and a small phone's.
  const char* const screens[] = {"320x480", "480x320", "480x640"};
  // Sized before the threads start: each writes its own element, and the vector never reallocates
  // under them, so no lock is needed.
  std::vector<ShellRun> runs(std::size(screens));
  std::vector<std::thread> runners;
  for (size_t i = 0; i < std::size(screens); ++i) {
    // The filter names just the other test, which keeps a child from starting children of its own.
    // Standard error is joined to the output so that a failure message below shows both.
    const std::string command = "GX_TEST_SCREEN=" + std::string(screens[i]) + " " + self +
                                " --gtest_filter=BoxLayoutTest.ABoxFitsTheScreenWithItsButtonOnIt 2>&1";
    // The index and the command are captured by value because the loop moves on while the thread
    // runs.
    runners.emplace_back([&runs, i, command] { runs[i] = runShell(command, std::chrono::seconds(180)); });
  }
  // All threads are joined before a result is read, and before an assertion could leave the
  // function.
  for (std::thread& runner : runners) runner.join();
  for (size_t i = 0; i < std::size(screens); ++i) {
    SCOPED_TRACE(screens[i]);
    EXPECT_FALSE(runs[i].timedOut) << "the run did not end within 180 s";
    EXPECT_EQ(runs[i].status, 0) << runs[i].output;
    // A filter that matches no test also exits with 0, so the status alone would not show that the
    // test ran.
    EXPECT_NE(runs[i].output.find("[  PASSED  ] 1 test"), std::string::npos) << runs[i].output;
  }
}

}  // namespace
}  // namespace gx::test
