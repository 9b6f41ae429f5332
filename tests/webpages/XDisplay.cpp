#include "XDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/platform/linux/WebPageWindow.h"

namespace gx::test {

namespace {

pid_t s_server = -1;
Display* s_display = nullptr;
std::string s_oldDisplay;
bool s_hadDisplay = false;

}  // namespace

bool XDisplay::start(int width, int height) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  s_server = fork();
  if (s_server == 0) {
    close(pipeFds[0]);
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  if (s_server < 0) {
    close(pipeFds[0]);
    return false;
  }
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (number.empty()) {
    std::fprintf(stderr, "Xvfb did not start (is the xvfb package installed?)\n");
    stop();
    return false;
  }
  const char* old = std::getenv("DISPLAY");
  s_hadDisplay = old != nullptr;
  if (old != nullptr) s_oldDisplay = old;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  // The documented switch of the web engine's sandbox, for this test run only.
  setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
  // No accessibility bus on the virtual display.
  setenv("NO_AT_BRIDGE", "1", 1);
  s_display = XOpenDisplay(nullptr);
  return s_display != nullptr;
}

void XDisplay::stop() {
  if (s_display != nullptr) XCloseDisplay(s_display);
  s_display = nullptr;
  if (s_server > 0) {
    kill(s_server, SIGTERM);
    waitpid(s_server, nullptr, 0);
  }
  s_server = -1;
  if (s_hadDisplay) {
    setenv("DISPLAY", s_oldDisplay.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
  unsetenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS");
  unsetenv("NO_AT_BRIDGE");
}

bool XDisplay::running() { return s_display != nullptr; }

int64_t XDisplay::pixel(int x, int y) {
  if (s_display == nullptr) return -1;
  const Window root = DefaultRootWindow(s_display);
  XWindowAttributes attributes;
  XGetWindowAttributes(s_display, root, &attributes);
  if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) return -1;
  XImage* image = XGetImage(s_display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  const unsigned long value = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return static_cast<int64_t>(value & 0xffffff);
}

bool XDisplay::click(int x, int y) {
  const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  return std::system(command.c_str()) == 0;
}

bool XDisplay::waitUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    WebPageWindow::pumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace gx::test
