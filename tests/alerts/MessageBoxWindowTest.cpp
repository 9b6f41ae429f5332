// Alerts in boxes of the game's own beside its window, on a virtual X display.
// Xlib's macros (None, Bool) come after GoogleTest's headers.
#include <gtest/gtest.h>
#include <GLES2/gl2.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../webpages/XDisplay.h"
#include "BoxesOnScreen.h"
#include "support/ChildProcess.h"
#include "support/CleanStart.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/AlertView.h"
#include "engine/platform/linux/GameWindows.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/MessageBoxWindow.h"
#include "engine/platform/linux/RunLoop.h"
#include "engine/platform/linux/WebPageWindow.h"
#include "engine/platform/linux/WindowGLSurface.h"

namespace gx::test {
namespace {

// Every test starts and ends without a presenter, a box or a posted close.
[[maybe_unused]] const bool s_cleanStart = addCleanStartStep([] {
  CCSetMessageBoxPresenter(nullptr);
  MessageBoxWindow::closeAll();
  MainThreadQueue::sharedQueue()->clear();
  WebPageWindow::choose(WebPagePresentation::Recording);
});

/// Ends this program with a message when `seconds` pass before it is
/// disarmed: a frame loop or a present that blocks fails the run instead of
/// hanging it.
class Watchdog {
 public:
  Watchdog(double seconds, std::string what)
      : m_thread([this, seconds, what = std::move(what)] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (!m_done.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_disarmed; })) {
            std::fprintf(stderr, "FAILED: %s within %.0f s\n", what.c_str(), seconds);
            XDisplay::stop();  // else the server keeps this run's output open
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_disarmed = true;
    }
    m_done.notify_all();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_disarmed = false;
  std::thread m_thread;
};

TEST(MessageBoxWindowTest, FramesGoOnWhileTheBoxShowsAndTheCloseIsToldOnTheMainThread) {
  auto surface = WindowGLSurface::create("game", 64, 64);
  ASSERT_NE(surface, nullptr);
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  // From the alert on: showing it, drawing frames, closing it.
  std::unique_ptr<Watchdog> watchdog =
      std::make_unique<Watchdog>(90, "the frame loop did not run while an alert box showed and closed");
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  auto closed = std::make_shared<int>(0);
  CCMessageBox("The game was saved.", "Notice", [closed] { ++*closed; });

  // The main run loop draws and presents a frame per refresh; 30 frames
  // after the box is up on the X server, once it takes answers, the box is
  // asked to close there.
  long frames = 0, shownAt = -1, closedAt = -1;
  bool closeAsked = false;
  Window box = 0;
  RunLoop& loop = RunLoop::main();
  loop.setPacing(RunLoop::Pacing::FixedStep, 60.0);
  loop.setRefreshObserver([&](long) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    surface->present();
    ++frames;
    if (shownAt < 0 && (box = findWindow(display.get(), "Notice")) != 0) shownAt = frames;
    if (!closeAsked && shownAt >= 0 && frames >= shownAt + 30 && MessageBoxWindow::shownTakesAnswers()) {
      askToClose(display.get(), box);
      closeAsked = true;
    }
    if (closedAt < 0 && shownAt >= 0 && MessageBoxWindow::heldCount() == 0) closedAt = frames;
    if (closedAt >= 0 && frames == closedAt + 30) loop.stop();
  });
  const long refreshes = loop.run(100000);
  watchdog.reset();
  loop.setRefreshObserver(nullptr);
  loop.setPacing(RunLoop::Pacing::Paced, 60.0);

  ASSERT_GE(shownAt, 0) << "the box never came up on the X server";
  ASSERT_GE(closedAt, 0) << "the box never closed after the X server asked it to";
  EXPECT_GE(closedAt - shownAt, 30) << "frames went on while the box showed";
  EXPECT_EQ(refreshes, frames);
  EXPECT_EQ(findWindow(display.get(), "Notice"), 0u) << "the box is gone from the X server";
  EXPECT_EQ(*closed, 0) << "the close waits for the main thread queue";
  MainThreadQueue::sharedQueue()->runPending();
  EXPECT_EQ(*closed, 1);
}

TEST(MessageBoxWindowTest, ASocketTheGameClosesWhileABoxShowsCanBeBoundAgain) {
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  // A listening socket as a script's socket library makes it: no close-on-exec.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  CCMessageBox("Listening.", "Server");
  ASSERT_NE(waitForBox(display.get(), "Server"), 0u) << "no box within " << kBoxSeconds << " s";
  close(listener);
  const int again = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(again, 0);
  EXPECT_EQ(bind(again, reinterpret_cast<sockaddr*>(&address), length), 0)
      << "port " << ntohs(address.sin_port) << ": " << std::strerror(errno);
  close(again);
  EXPECT_TRUE(MessageBoxWindow::pressShownButton());
}

/// What the log lines of `output` say after their "GX: ", joined.
std::string loggedText(const std::string& output) {
  std::string text;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    if (output.compare(start, 4, "GX: ") == 0) text += output.substr(start + 4, end - start - 4);
    start = end + 1;
  }
  return text;
}

TEST(MessageBoxWindowTest, ALongAlertShowsWhatABoxHoldsAndIsWholeInTheLog) {
  // 200,000 bytes: two-byte characters around one-byte ones, so that the
  // log lines' cuts fall inside characters unless made between them.
  std::string message;
  while (message.size() < 200000) message += "\xc3\xa9" "abc";
  message.resize(200000);
  const std::string title(300, 'T');
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  testing::internal::CaptureStdout();
  CCMessageBox(message.c_str(), title.c_str());
  const std::string output = testing::internal::GetCapturedStdout();
  // The alert's lines come first; the box's opening may log after them.
  const std::string logged = loggedText(output);
  const std::string whole = "[" + title + "] " + message;
  const auto differ = std::mismatch(whole.begin(), whole.end(), logged.begin(), logged.end());
  EXPECT_TRUE(differ.first == whole.end()) << "logged " << logged.size() << " bytes for an alert of " << whole.size()
                                       << ", differing from byte " << (differ.first - whole.begin());

  // The box: the first characters and an ellipsis.
  const std::string shown = MessageBoxWindow::shownMessage();
  ASSERT_FALSE(shown.empty()) << output.substr(0, 300);
  const size_t characters = MessageBoxWindow::kMostMessageCharacters;
  std::string expected;  // 4 characters in 5 bytes
  for (size_t i = 0; i < characters / 4; ++i) expected += "\xc3\xa9" "abc";
  EXPECT_EQ(shown, expected + "\u2026");
  EXPECT_EQ(MessageBoxWindow::shownTitle(), std::string(MessageBoxWindow::kMostTitleCharacters, 'T') + "\u2026");
  EXPECT_TRUE(MessageBoxWindow::pressShownButton());
  EXPECT_EQ(MessageBoxWindow::heldCount(), 0u);
}

TEST(MessageBoxWindowTest, ABoxShowsItsMessageAsTextTheToolkitTakes) {
  const size_t most = MessageBoxWindow::kMostMessageCharacters;
  const struct {
    const char* name;
    std::string message;
    std::string shown;
  } cases[] = {
      {"empty", "", ""},
      {"a byte that is no UTF-8", "caf\xe9 ok", "caf\ufffd ok"},
      {"as many characters as a box shows", std::string(most, 'm'), std::string(most, 'm')},
      {"one more", std::string(most + 1, 'm'), std::string(most, 'm') + "\u2026"},
  };
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCMessageBox(c.message.c_str(), "Text");
    EXPECT_EQ(MessageBoxWindow::shownMessage(), c.shown);
    EXPECT_TRUE(MessageBoxWindow::pressShownButton());
  }
}

TEST(MessageBoxWindowTest, AlertsShowOneAtATimeInOrderUpToTheBound) {
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  const size_t asked = MessageBoxWindow::kMostHeld + 1;
  std::vector<size_t> pressed;
  testing::internal::CaptureStdout();
  for (size_t i = 1; i <= asked; ++i) {
    CCMessageBox("One of many.", ("Alert " + std::to_string(i)).c_str(), [&pressed, i] { pressed.push_back(i); });
  }
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("GX: alert \"Alert " + std::to_string(asked) + "\" not shown: " +
                        std::to_string(MessageBoxWindow::kMostHeld) + " alerts wait already"),
            std::string::npos)
      << output;
  EXPECT_EQ(MessageBoxWindow::heldCount(), MessageBoxWindow::kMostHeld);

  // The X server shows the first box alone, and the next only once it closes.
  ASSERT_NE(waitForBox(display.get(), "Alert 1"), 0u) << "no box within " << kBoxSeconds << " s";
  EXPECT_EQ(findWindow(display.get(), "Alert 2"), 0u);
  EXPECT_EQ(GameWindows::count(), 1u);
  ASSERT_TRUE(MessageBoxWindow::pressShownButton());
  ASSERT_NE(waitForBox(display.get(), "Alert 2"), 0u) << "no second box within " << kBoxSeconds << " s";
  EXPECT_EQ(findWindow(display.get(), "Alert 1"), 0u);
  EXPECT_EQ(GameWindows::count(), 1u);

  for (size_t i = 2; i <= MessageBoxWindow::kMostHeld; ++i) {
    ASSERT_EQ(MessageBoxWindow::shownTitle(), "Alert " + std::to_string(i));
    ASSERT_TRUE(MessageBoxWindow::pressShownButton());
  }
  EXPECT_FALSE(MessageBoxWindow::pressShownButton()) << "no box left";
  EXPECT_EQ(GameWindows::count(), 0u);
  MainThreadQueue::sharedQueue()->runPending();
  std::vector<size_t> inOrder;
  for (size_t i = 1; i <= MessageBoxWindow::kMostHeld; ++i) inOrder.push_back(i);
  EXPECT_EQ(pressed, inOrder) << "each closed box told once, in order; the one past the bound never";
}

TEST(MessageBoxWindowTest, AnAlertViewWhoseBoxCannotShowPressesNoButton) {
  // A toolkit that cannot open stays so for the process: a process of its own.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct Delegate : AlertViewDelegate {
          int presses = 0;
          void alertViewClickedButtonAtIndex(int) override { ++presses; }
        } delegate;
        unsetenv("DISPLAY");
        CCSetMessageBoxPresenter(MessageBoxWindow::show);
        AlertView::show("Network Error", "Unable to load the page.", {"OK"}, &delegate);
        MainThreadQueue::sharedQueue()->runPending();
        WebPageWindow::pumpEvents();
        MainThreadQueue::sharedQueue()->runPending();
        const bool kept = AlertView::openAlerts().size() == 1 && MessageBoxWindow::heldCount() == 0;
        std::fprintf(stderr, "presses %d, alert kept %d\n", delegate.presses, kept);
        // exit, not _Exit: the display started for this process stops with it.
        std::exit(delegate.presses == 0 && kept ? 0 : 1);
      },
      testing::ExitedWithCode(0), "presses 0, alert kept 1");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(MessageBoxWindowTest, ABoxClosedAfterThePresenterWentTellsNobody) {
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  auto closed = std::make_shared<int>(0);
  CCMessageBox("Shown.", "Going", [closed] { ++*closed; });
  CCMessageBox("Waiting.", "Behind", [closed] { ++*closed; });
  const Window box = waitForBox(display.get(), "Going");
  ASSERT_NE(box, 0u) << "no box within " << kBoxSeconds << " s";
  ASSERT_TRUE(waitUntilAnswerable());

  // As the game ends: the close is on its way when the presenter goes.
  askToClose(display.get(), box);
  CCSetMessageBoxPresenter(nullptr);
  MessageBoxWindow::closeAll();
  XDisplay::waitUntil([] { return false; }, 0.5);  // the close arrives and is handled
  EXPECT_EQ(MainThreadQueue::sharedQueue()->runPending(), 0u);
  EXPECT_EQ(*closed, 0);
  EXPECT_EQ(findWindow(display.get(), "Going"), 0u);
  EXPECT_EQ(findWindow(display.get(), "Behind"), 0u) << "the waiting one never shows";
  EXPECT_EQ(GameWindows::count(), 0u);
}

TEST(MessageBoxWindowTest, AGameEndingUnderAnOpenBoxEndsCleanly) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        XConnection display = connectToDisplay();
        CCSetMessageBoxPresenter(MessageBoxWindow::show);
        CCMessageBox("The game ends under this alert.", "Left open", [] { std::exit(3); });
        CCMessageBox("Never shown.", "Behind", [] { std::exit(4); });
        const Window box = display ? waitForBox(display.get(), "Left open") : 0;
        if (box == 0 || !waitUntilAnswerable()) std::exit(2);
        askToClose(display.get(), box);  // arrives while the game ends
        // The game's teardown (as the application controller's), then the
        // toolkit's events, the close among them, and the main thread queue
        // handled: nobody is told, the waiting box never shows, and the
        // process ends under the sanitizers' checks at exit.
        CCSetMessageBoxPresenter(nullptr);
        MessageBoxWindow::closeAll();
        handleEventsFor(0.5);
        MainThreadQueue::sharedQueue()->runPending();
        std::exit(findWindow(display.get(), "Behind") == 0 ? 0 : 5);  // the sanitizers' checks run at exit
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(MessageBoxWindowTest, BoxesShowWhenTheGameIsStartedThroughTheDynamicLoader) {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  // Started through the loader, the leak checker names every library after
  // the loader and its suppressions match none: that run checks no leaks.
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string command = "ASAN_OPTIONS='" + std::string(options != nullptr ? options : "") +
                              ":detect_leaks=0' /lib64/ld-linux-x86-64.so.2 " + self +
                              " --gtest_filter=MessageBoxWindowTest.AlertsShowOneAtATimeInOrderUpToTheBound 2>&1";
  const ShellRun run = runShell(command, std::chrono::seconds(120));
  EXPECT_FALSE(run.timedOut) << "the run through the loader did not end within 120 s";
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(MessageBoxWindowTest, TheSecondClickOfADoubleClickDoesNotAnswerTheNextBox) {
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  CCMessageBox("One of two.", "First");
  CCMessageBox("One of two.", "Second");  // a box of the same size, at the same place
  const Window first = waitForBox(display.get(), "First");
  ASSERT_NE(first, 0u) << "no box within " << kBoxSeconds << " s";
  ASSERT_TRUE(waitUntilAnswerable());
  int x = 0, y = 0;
  okButtonPoint(placeOf(display.get(), first), x, y);

  // The first click answers the first box. The second reaches the second
  // box the moment the X server shows it, as a double-click's second click
  // would on a quick machine: its quiet time, which starts as it shows,
  // has barely begun, however slowly the box came (no event is handled
  // between the box showing and the click).
  ASSERT_TRUE(clickAt(display.get(), x, y));
  ASSERT_NE(waitForBox(display.get(), "Second"), 0u) << "the first click opened no second box";
  ASSERT_TRUE(clickAt(display.get(), x, y));
  handleEventsFor(0.2);  // the click handled
  EXPECT_EQ(MessageBoxWindow::shownTitle(), "Second") << "the second click answered the box it opened";
  EXPECT_NE(findWindow(display.get(), "Second"), 0u);

  // Once its quiet time is over, a click at the same point answers it.
  ASSERT_TRUE(waitUntilAnswerable());
  ASSERT_TRUE(clickAt(display.get(), x, y));
  EXPECT_TRUE(XDisplay::waitUntil([] { return MessageBoxWindow::heldCount() == 0; }, kBoxSeconds));
}

TEST(MessageBoxWindowTest, ABoxTakesTheFocusAndEnterOrEscapeClosesIt) {
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  for (const char* key : {"Return", "Escape"}) {
    SCOPED_TRACE(key);
    // The focus is elsewhere (the game's window) when the alert comes; no
    // window manager hands it over.
    const unsigned long other = XDisplay::focusOtherWindow(0, 0);
    ASSERT_NE(other, 0u);
    auto closed = std::make_shared<int>(0);
    CCMessageBox("Press a key.", "Keys", [closed] { ++*closed; });
    ASSERT_NE(waitForBox(display.get(), "Keys"), 0u) << "no box within " << kBoxSeconds << " s";
    ASSERT_TRUE(waitUntilAnswerable());
    EXPECT_EQ(runWhileHandlingEvents(std::string("xdotool key ") + key), 0);
    EXPECT_TRUE(XDisplay::waitUntil([] { return MessageBoxWindow::heldCount() == 0; }, kBoxSeconds));
    MainThreadQueue::sharedQueue()->runPending();
    EXPECT_EQ(*closed, 1);
    XDisplay::destroyWindow(other);
    if (MessageBoxWindow::heldCount() != 0) MessageBoxWindow::closeAll();
  }
}

/// The pixels of `window` as the X server has them.
std::vector<char> pixelsOf(Display* display, Window window) {
  const Place place = placeOf(display, window);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(place.width),
                            static_cast<unsigned>(place.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<char> pixels(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return pixels;
}

TEST(MessageBoxWindowTest, ABoxIsADialogWithItsTitleAsItsHeading) {
  XConnection display = connectToDisplay();
  ASSERT_NE(display, nullptr);
  CCSetMessageBoxPresenter(MessageBoxWindow::show);
  // Two alerts alike but for their titles: without a window manager a title
  // shows only inside the box.
  std::vector<std::vector<char>> pictures;
  for (const char* title : {"Notice", "Warning"}) {
    SCOPED_TRACE(title);
    CCMessageBox("The same message.", title);
    const Window box = waitForBox(display.get(), title);
    ASSERT_NE(box, 0u) << "no box within " << kBoxSeconds << " s";
    ASSERT_TRUE(waitUntilAnswerable());
    handleEventsFor(0.3);  // the button drawn as taking clicks

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    const Atom property = XInternAtom(display.get(), "_NET_WM_WINDOW_TYPE", False);
    ASSERT_EQ(XGetWindowProperty(display.get(), box, property, 0, 1, False, XA_ATOM, &type, &format, &count,
                                 &after, &value),
              Success);
    const Atom dialog = XInternAtom(display.get(), "_NET_WM_WINDOW_TYPE_DIALOG", False);
    EXPECT_TRUE(count == 1 && *reinterpret_cast<Atom*>(value) == dialog) << "the window manager sees no dialog";
    if (value != nullptr) XFree(value);

    pictures.push_back(pixelsOf(display.get(), box));
    ASSERT_FALSE(pictures.back().empty());
    ASSERT_TRUE(MessageBoxWindow::pressShownButton());
  }
  EXPECT_TRUE(pictures[0] != pictures[1]) << "the boxes look the same: neither shows its title";
}

TEST(MessageBoxWindowTest, WithoutAPresenterTheAlertIsALogLine) {
  testing::internal::CaptureStdout();
  CCMessageBox(nullptr, "Title");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: [Title] \n");
  EXPECT_EQ(MessageBoxWindow::heldCount(), 0u);
}

}  // namespace
}  // namespace gx::test
