// An alert box and the game's pages on a virtual X display without a window
// manager: the box stays above a page opened after it and keeps the keys,
// and a box or page that another program destroys is closed.
// Xlib's macros (None, Bool) come after GoogleTest's headers.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "../webpages/XDisplay.h"
#include "BoxesOnScreen.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/GameWindows.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/MessageBoxWindow.h"
#include "engine/platform/linux/WebPageWindow.h"

namespace gx::test {
namespace {

constexpr int kScreenWidth = 1024;  // the test program's display
constexpr int kScreenHeight = 768;
constexpr int kToolbarHeight = 40;

/// The viewable top-level windows of the X server, lowest first.
std::vector<Window> stacking(Display* display) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> viewable;
  XSync(display, False);
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return viewable;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
      viewable.push_back(children[i]);
    }
  }
  if (children != nullptr) XFree(children);
  return viewable;
}

/// The viewable top-level window covering the whole screen: the page.
Window screenCoveringWindow(Display* display) {
  for (Window window : stacking(display)) {
    const Place place = placeOf(display, window);
    if (place.x == 0 && place.y == 0 && place.width == kScreenWidth && place.height == kScreenHeight) return window;
  }
  return 0;
}

/// A page of `view` covering the screen, its done button at the toolbar's
/// left end (pressing it sets `donePressed`), shown; `pageWindow` its
/// window once it shows, 0 when it never did.
std::unique_ptr<WebPageWindow> showCoveringPage(Display* display, WebView& view, bool& donePressed,
                                                Window& pageWindow) {
  std::unique_ptr<WebPageWindow> page = WebPageWindow::create(&view, CCRect(0, 0, kScreenWidth, kScreenHeight));
  if (page == nullptr) return page;
  page->addToolbar(CCRect(0, 0, kScreenWidth, kToolbarHeight), "Done", "Page", [&donePressed] { donePressed = true; });
  page->show();
  XDisplay::waitUntil([&] { return (pageWindow = screenCoveringWindow(display)) != 0; }, kBoxSeconds);
  return page;
}

/// How far up the stack `window` is; -1 when it is not viewable.
long heightInStack(Display* display, Window window) {
  const std::vector<Window> windows = stacking(display);
  for (size_t i = 0; i < windows.size(); ++i) {
    if (windows[i] == window) return static_cast<long>(i);
  }
  return -1;
}

TEST(BoxAbovePagesTest, APageOpenedOverABoxLeavesItAboveWithTheKeys) {
  const struct {
    const char* name;
    bool pageClosedWithTheFocus;  // else Return is typed while both show
  } cases[] = {
      {"Return typed while the page shows", false},
      {"Return typed after the page, clicked into, closed by its done button", true},
  };
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  WebPageWindow::choose(WebPagePresentation::Window);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto closed = std::make_shared<int>(0);
    CCMessageBox("Above the page.", "Box", [closed] { ++*closed; });
    const Window box = waitForBox(display.get(), "Box");
    ASSERT_NE(box, 0u) << "no box within " << kBoxSeconds << " s";
    ASSERT_TRUE(waitUntilAnswerable());

    WebView view;
    bool donePressed = false;
    Window pageWindow = 0;
    std::unique_ptr<WebPageWindow> page = showCoveringPage(display.get(), view, donePressed, pageWindow);
    ASSERT_NE(pageWindow, 0u) << "the page never showed";
    handleEventsFor(0.3);  // whatever the page's showing still brings
    EXPECT_GT(heightInStack(display.get(), box), heightInStack(display.get(), pageWindow))
        << "the page covers the box";

    if (c.pageClosedWithTheFocus) {
      // As a window manager gives the focus to a window clicked into.
      ASSERT_TRUE(XDisplay::focusWindowAt(kScreenWidth / 8, kScreenHeight - 8));
      ASSERT_EQ(runWhileHandlingEvents("xdotool mousemove 24 " + std::to_string(kToolbarHeight / 2) + " click 1"), 0);
      ASSERT_TRUE(XDisplay::waitUntil([&] { return donePressed; }, kBoxSeconds)) << "the done button took no click";
      page.reset();
    }
    EXPECT_EQ(runWhileHandlingEvents("xdotool key Return"), 0);
    EXPECT_TRUE(XDisplay::waitUntil([] { return MessageBoxWindow::heldCount() == 0; }, kBoxSeconds))
        << "Return did not reach the box";
    MainThreadQueue::sharedQueue()->runPending();
    EXPECT_EQ(*closed, 1);
    page.reset();
    MessageBoxWindow::closeAll();
  }
}

// Destroyed outright (XDestroyWindow, as automation and kiosk tools do), a
// box is closed as by the window manager's close and the one waiting shows;
// a page is closed as by its done button and is gone for good. The requests
// the toolkit made on either before it heard of the end fail: no such X
// error ends this process.
TEST(BoxAbovePagesTest, ABoxAndAPageThatAnotherProgramDestroysAreClosed) {
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  WebPageWindow::choose(WebPagePresentation::Window);
  auto closed = std::make_shared<std::vector<std::string>>();
  CCMessageBox("Destroyed outright.", "First", [closed] { closed->push_back("First"); });
  CCMessageBox("Shown next.", "Second", [closed] { closed->push_back("Second"); });
  const Window first = waitForBox(display.get(), "First");
  ASSERT_NE(first, 0u) << "no box within " << kBoxSeconds << " s";
  WebView view;
  bool donePressed = false;
  Window pageWindow = 0;
  std::unique_ptr<WebPageWindow> page = showCoveringPage(display.get(), view, donePressed, pageWindow);
  ASSERT_NE(pageWindow, 0u) << "the page never showed";

  XDestroyWindow(display.get(), first);
  XSync(display.get(), False);
  ASSERT_NE(waitForBox(display.get(), "Second"), 0u) << "the box waiting behind the destroyed one";
  EXPECT_EQ(GameWindows::count(), 2u) << "the destroyed box forgotten";
  MainThreadQueue::sharedQueue()->runPending();
  EXPECT_EQ(*closed, std::vector<std::string>{"First"});

  XDestroyWindow(display.get(), pageWindow);
  XSync(display.get(), False);
  ASSERT_TRUE(XDisplay::waitUntil([&] { return donePressed; }, kBoxSeconds)) << "the page's done block";
  EXPECT_TRUE(page->gone());
  EXPECT_FALSE(page->visible());
  EXPECT_EQ(GameWindows::count(), 1u) << "the destroyed page forgotten";
  // Nothing reaches the gone window: a show, a load, a move, a close.
  page->show();
  page->load("http://127.0.0.1:1/");
  page->setFrame(CCRect(0, 0, kScreenWidth / 2, kScreenHeight / 2));
  EXPECT_FALSE(page->isLoading());
  page->hide();
  page.reset();
  EXPECT_EQ(GameWindows::count(), 1u);

  ASSERT_TRUE(waitUntilAnswerable());
  ASSERT_TRUE(MessageBoxWindow::pressShownButton());
  MainThreadQueue::sharedQueue()->runPending();
  EXPECT_EQ(*closed, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(GameWindows::count(), 0u);
}

}  // namespace
}  // namespace gx::test
