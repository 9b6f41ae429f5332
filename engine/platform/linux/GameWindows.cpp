#include "engine/platform/linux/GameWindows.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <glib-object.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/platform/linux/WebKitLibrary.h"

namespace gx {

namespace {

std::vector<GtkWidget*> s_shown;
GtkWidget* s_alertBox = nullptr;  // the alert box shown, one of s_shown
bool s_focusChanged = false;

// The toolkit's focus-in-event and focus-out-event handler.
gboolean focusChanged(GtkWidget* /*window*/, void* /*event*/, gpointer /*data*/) {
  s_focusChanged = true;
  return FALSE;
}

// A window may go while it is asked about: its error is no fault here.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// The process that made `window`, from the property each toolkit sets on
// its top-level windows; 0 when it has none.
long ownerOf(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == 0) return 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr && format == 32 && count == 1) {
    pid = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

/// The alert box goes to the top of the stack and takes the keyboard focus:
/// a window manager is asked to raise and activate it; without one the
/// toolkit raises it and sets the focus on the X server. The focus is asked
/// for as of now, later than the focus a page just took.
void raiseAlertBox() {
  const WebKitFunctions& wk = *webKit();
  GdkWindow* box = wk.gtk_widget_get_window(s_alertBox);
  wk.gdk_window_raise(box);
  wk.gdk_window_focus(box, GDK_CURRENT_TIME);
}

}  // namespace

void GameWindows::opened(GtkWidget* window, Kind kind) {
  if (std::find(s_shown.begin(), s_shown.end(), window) != s_shown.end()) return;
  s_shown.push_back(window);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(focusChanged), nullptr);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(focusChanged), nullptr);
  if (kind == Kind::AlertBox) {
    s_alertBox = window;
  } else if (s_alertBox != nullptr) {
    raiseAlertBox();  // a page shown over it, with the focus
  }
}

void GameWindows::closed(GtkWidget* window) {
  const auto found = std::find(s_shown.begin(), s_shown.end(), window);
  if (found == s_shown.end()) return;
  s_shown.erase(found);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(focusChanged), nullptr);
  // A window that closes with the focus leaves it on the root window (no
  // window manager) or wherever the window manager puts it.
  if (window == s_alertBox) {
    s_alertBox = nullptr;
  } else if (s_alertBox != nullptr) {
    raiseAlertBox();
  }
}

size_t GameWindows::count() { return s_shown.size(); }

bool GameWindows::takeFocusChange() {
  const bool changed = s_focusChanged;
  s_focusChanged = false;
  return changed;
}

bool GameWindows::haveFocus(SDL_Window* game) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (game == nullptr || !SDL_GetWindowWMInfo(game, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // The focus may sit in a child of a top-level window (the toolkit gives
  // it to one of its own): each window up to the root is asked.
  const long self = getpid();
  bool ours = false;
  while (focus != None && focus != PointerRoot) {
    if (ownerOf(display, focus) == self) {
      ours = true;
      break;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display, focus, &root, &parent, &children, &childCount)) break;
    if (children != nullptr) XFree(children);
    focus = parent == root ? None : parent;
  }
  XSetErrorHandler(previous);
  return ours;
}

}  // namespace gx
