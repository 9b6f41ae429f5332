#include "engine/platform/linux/GameWindows.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XI2.h>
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

// Where a hand-over stands: a window of the game's that held the focus
// closed or went, and the focus is on its way to another of them or back
// to the game's window.
enum class HandOver {
  /// None under way.
  Ended,
  /// The focus has not been seen in a window since.
  Pending,
  /// It has come back to a window of the game's, but a window manager
  /// that names the active window has yet to name one of the game's: what
  /// the manager does with the focus until then (a compositor may put it
  /// in no window first) is still the hand-over.
  Returned,
};
HandOver s_handOver = HandOver::Ended;

// The X extension of input devices, whose focus events the toolkit may
// take instead of the core ones; 0 until asked (once), -1 when absent.
int s_inputOpcode = 0;

// Sees every X event of a shown window before the toolkit does. The X
// server's own focus events are watched, not the toolkit's, which tells
// only when a window starts or stops taking keys: one that takes them
// from the root window under the pointer tells nothing when the focus
// goes from it to there.
GdkFilterReturn focusChanged(GdkXEvent* native, GdkEvent* /*event*/, gpointer /*data*/) {
  const XEvent* event = static_cast<const XEvent*>(native);
  if (event->type == FocusIn || event->type == FocusOut) s_focusChanged = true;
  if (event->type == GenericEvent && event->xcookie.extension == s_inputOpcode &&
      (event->xcookie.evtype == XI_FocusIn || event->xcookie.evtype == XI_FocusOut)) {
    s_focusChanged = true;
  }
  return GDK_FILTER_CONTINUE;
}

// A window may go while it is asked about: its error is no fault here.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// `window`'s property `name` of one 32-bit value of `type`, in `value`;
// false when it has none (or the window has gone: the caller ignores the
// error).
bool property32(Display* display, Window window, const char* name, Atom type, long& value) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == 0) return false;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, window, atom, 0, 1, False, type, &actualType, &format, &count, &after,
                                        &data) == Success &&
                     data != nullptr && actualType == type && format == 32 && count == 1;
  if (found) value = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return found;
}

// The process that made `window`, from the property each toolkit sets on
// its top-level windows; 0 when it has none.
long ownerOf(Display* display, Window window) {
  long pid = 0;
  return property32(display, window, "_NET_WM_PID", XA_CARDINAL, pid) ? pid : 0;
}

// Frames the game has run, and the one in which the focus last came back
// to its windows from a hand-over.
unsigned long s_frames = 0;
unsigned long s_returnedAt = 0;
// Whether a window manager named the active window when last asked: then
// it, not the game, gives a focus that came back to the game's windows back.
bool s_managerNamesActive = false;
// The window such a manager named active as the hand-over began (the one
// that closed, as a rule); 0: none.
long s_namedAtHandOver = 0;
// Without a window manager, a focus put in no window within this many
// frames of the game's window taking it back is still the hand-over: a
// compositor that names no active window answers at once, while another
// program taking the focus comes later (a third of a second at 60 Hz).
constexpr unsigned long kSettlingFrames = 20;

/// Whether a window manager names the active window on the root window
/// (its check window alive, as managers that follow the desktop
/// conventions keep it), and which in `active` (0: none); noted for
/// `handedBack` (a few round trips).
bool managerNamesActive(Display* display, long& active) {
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  const Window root = DefaultRootWindow(display);
  long check = 0;
  long checkOfCheck = 0;
  active = 0;
  s_managerNamesActive = property32(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, check) &&
                         property32(display, Window(check), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, checkOfCheck) &&
                         checkOfCheck == check && property32(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW, active);
  XSetErrorHandler(previous);
  return s_managerNamesActive;
}

/// Whether `window` is one of this process's (one round trip; a window
/// that has gone is not).
bool ours(Display* display, long window) {
  if (window == 0) return false;
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  const bool found = ownerOf(display, Window(window)) == getpid();
  XSetErrorHandler(previous);
  return found;
}

/// Whether the focus that came back to the game's windows is where the
/// window manager means it to stay: a manager that names the active window
/// names one of this process's; with no such manager, the game has run
/// `kSettlingFrames` frames since it came back (a few round trips).
bool settled(Display* display) {
  long active = 0;
  if (!managerNamesActive(display, active)) return s_frames - s_returnedAt >= kSettlingFrames;
  return ours(display, active);
}

/// Whether a focus in no window is still the hand-over under way (a few
/// round trips). A manager that names the active window still names the
/// one it named as the hand-over began, or one of the game's: a compositor
/// holds the focus in no window on its way back to the game, while naming
/// another window (or none) is the player leaving. Without such a manager,
/// the focus has not been seen in a window since, or the game has run fewer
/// than `kSettlingFrames` frames since it came back.
bool stillHandedOn(Display* display) {
  if (s_handOver == HandOver::Ended) return false;
  long active = 0;
  if (managerNamesActive(display, active)) return active == s_namedAtHandOver || ours(display, active);
  return s_handOver == HandOver::Pending || s_frames - s_returnedAt < kSettlingFrames;
}

/// The focus is in a window of the game's: a hand-over ends once it has
/// settled there.
void focusSeenInTheGame(Display* display) {
  if (s_handOver == HandOver::Ended) return;
  if (s_handOver == HandOver::Pending) s_returnedAt = s_frames;
  s_handOver = settled(display) ? HandOver::Ended : HandOver::Returned;
}

/// `window` goes to the top of the stack and takes the keyboard focus: a
/// window manager is asked to raise and activate it; without one the
/// toolkit raises it and sets the focus on the X server. The focus is asked
/// for as of now, later than the focus a page just took.
void activate(GtkWidget* window) {
  const WebKitFunctions& wk = *webKit();
  GdkWindow* shown = wk.gtk_widget_get_window(window);
  wk.gdk_window_raise(shown);
  wk.gdk_window_focus(shown, GDK_CURRENT_TIME);
}

/// Whether the display's keyboard focus is in a window that `matches`, or
/// in a window inside one (the toolkit may give it to a child of its
/// top-level window): each window up to the root is asked (a few round
/// trips).
template <typename Match>
bool focusWithin(Display* display, Match matches) {
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  bool found = false;
  while (focus != None && focus != PointerRoot) {
    if (matches(focus)) {
      found = true;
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
  return found;
}

/// Whether the keyboard focus is in no window: none, the pointer's root
/// or the root window (one round trip).
bool focusInNoWindow(Display* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == None || focus == PointerRoot || focus == DefaultRootWindow(display);
}

/// `game`'s X connection; null when it is not an X window.
Display* displayOf(SDL_Window* game) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (game == nullptr || !SDL_GetWindowWMInfo(game, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

/// Whether the keyboard focus is in `window`, asked of the X server through
/// the toolkit's connection.
bool holdsFocus(GtkWidget* window) {
  const WebKitFunctions& wk = *webKit();
  GdkWindow* shown = wk.gtk_widget_get_window(window);
  if (shown == nullptr) return false;
  Display* display = wk.gdk_x11_display_get_xdisplay(wk.gtk_widget_get_display(window));
  const Window own = wk.gdk_x11_window_get_xid(shown);
  return focusWithin(display, [own](Window focus) { return focus == own; });
}

/// Forgets a window that closes or went, and hands the focus on: to the
/// alert box when one shows, else to the top-most window left when `window`
/// held the focus (`heldFocus`); a focus it held is being handed on until
/// it is found in a window.
void forget(std::vector<GtkWidget*>::iterator found, bool heldFocus);

/// Whether another program destroyed one of the shown windows before the
/// toolkit heard of it (one round trip each).
bool oneWent(Display* display) {
  const WebKitFunctions& wk = *webKit();
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  bool went = false;
  for (GtkWidget* window : s_shown) {
    GdkWindow* shown = wk.gtk_widget_get_window(window);
    XWindowAttributes attributes;
    if (shown != nullptr && !XGetWindowAttributes(display, wk.gdk_x11_window_get_xid(shown), &attributes)) {
      went = true;
      break;
    }
  }
  XSetErrorHandler(previous);
  return went;
}

/// The toolkit destroys a window's widget when another program destroyed
/// the window: that window is closed. Whether it held the focus can no
/// longer be asked; the focus is handed on when it is in no window now.
void destroyedOutside(GtkWidget* window, gpointer /*data*/) {
  const auto found = std::find(s_shown.begin(), s_shown.end(), window);
  if (found == s_shown.end()) return;
  const WebKitFunctions& wk = *webKit();
  forget(found, focusInNoWindow(wk.gdk_x11_display_get_xdisplay(wk.gtk_widget_get_display(window))));
}

void forget(std::vector<GtkWidget*>::iterator found, bool heldFocus) {
  GtkWidget* window = *found;
  s_shown.erase(found);
  const WebKitFunctions& wk = *webKit();
  if (GdkWindow* shown = wk.gtk_widget_get_window(window)) wk.gdk_window_remove_filter(shown, focusChanged, nullptr);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(destroyedOutside), nullptr);
  if (window == s_alertBox) s_alertBox = nullptr;
  // To another of them, or back to the game's window when none is left.
  if (heldFocus) {
    s_handOver = HandOver::Pending;
    managerNamesActive(wk.gdk_x11_display_get_xdisplay(wk.gtk_widget_get_display(window)), s_namedAtHandOver);
  }
  if (s_alertBox != nullptr) {
    activate(s_alertBox);
  } else if (heldFocus && !s_shown.empty()) {
    activate(s_shown.back());
  }
}

}  // namespace

void GameWindows::opened(GtkWidget* window, Kind kind) {
  if (std::find(s_shown.begin(), s_shown.end(), window) != s_shown.end()) return;
  s_shown.push_back(window);
  const WebKitFunctions& wk = *webKit();
  if (s_inputOpcode == 0) {
    int event = 0;
    int error = 0;
    Display* display = wk.gdk_x11_display_get_xdisplay(wk.gtk_widget_get_display(window));
    if (!XQueryExtension(display, "XInputExtension", &s_inputOpcode, &event, &error)) s_inputOpcode = -1;
  }
  if (GdkWindow* shown = wk.gtk_widget_get_window(window)) wk.gdk_window_add_filter(shown, focusChanged, nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(destroyedOutside), nullptr);
  if (kind == Kind::AlertBox) {
    s_alertBox = window;
  } else if (s_alertBox != nullptr) {
    activate(s_alertBox);  // a page shown over it, with the focus
  }
}

void GameWindows::closed(GtkWidget* window) {
  const auto found = std::find(s_shown.begin(), s_shown.end(), window);
  if (found == s_shown.end()) return;
  // Asked while the window still shows: once it goes, the focus it held
  // falls to the root window unless a window manager moves it.
  forget(found, holdsFocus(window));
}

size_t GameWindows::count() { return s_shown.size(); }

bool GameWindows::takeFocusChange() {
  const bool changed = s_focusChanged;
  s_focusChanged = false;
  return changed;
}

GameWindows::Focus GameWindows::focus(SDL_Window* game) {
  Display* display = displayOf(game);
  if (display == nullptr) return Focus::Away;
  const long self = getpid();
  if (focusWithin(display, [display, self](Window focus) { return ownerOf(display, focus) == self; })) {
    focusSeenInTheGame(display);
    return Focus::Game;
  }
  if (focusInNoWindow(display) && (stillHandedOn(display) || oneWent(display))) return Focus::HandedOn;
  s_handOver = HandOver::Ended;
  return Focus::Away;
}

bool GameWindows::handingOver() { return s_handOver != HandOver::Ended; }

bool GameWindows::handedBack() { return s_handOver == HandOver::Returned && s_managerNamesActive; }

void GameWindows::frameRan() { ++s_frames; }

void GameWindows::focusReturned(SDL_Window* game) {
  Display* display = displayOf(game);
  if (display == nullptr) {
    s_handOver = HandOver::Ended;
    return;
  }
  focusSeenInTheGame(display);
}

}  // namespace gx
