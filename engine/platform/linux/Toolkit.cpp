#include "engine/platform/linux/Toolkit.h"

#include <set>
#include <string>
#include <tuple>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/FontLookup.h"
#include "engine/platform/linux/GameContextKept.h"
#include "engine/platform/linux/WebKitLibrary.h"

// Xlib's internal header, for its per-connection error step, defines
// macros of its own: it comes last.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace gx {

namespace {

bool s_open = false;

using ErrorSeen = Bool (*)(Display*, XErrorEvent*, xError*);
// Xlib's own step for each error code on the toolkit's connection, which
// hands the error on to the error handler.
ErrorSeen s_handedOn[256] = {};

/// Logs the first X error of each kind (error and request) on the
/// toolkit's connection. Xlib takes this step for every error on that
/// connection before any error handler, whichever the toolkit has set.
Bool errorSeen(Display* display, XErrorEvent* error, xError* wire) {
  static std::set<std::tuple<int, int, int>> logged;
  if (logged.emplace(error->error_code, error->request_code, error->minor_code).second) {
    // Both read Xlib's own tables: nothing is asked of the server here.
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    char request[128] = "";
    const std::string code = std::to_string(error->request_code);
    XGetErrorDatabaseText(display, "XRequest", code.c_str(), "an extension's request", request, sizeof request);
    CCLog("X error %d (%s) on request %d.%d (%s), resource 0x%lx: later ones of this kind are not logged",
          error->error_code, text, error->request_code, error->minor_code, request, error->resourceid);
  }
  const ErrorSeen next = s_handedOn[wire->errorCode];
  return next != nullptr ? next(display, error, wire) : True;
}

const char kStyle[] =
    "#gx-web-toolbar { background-color: #000000; background-image: none; }"
    "#gx-web-toolbar label { color: #ffffff; }"
    "#gx-web-toolbar button { background: none; border: none; box-shadow: none; color: #ffffff; }"
    "#gx-web-close { background: none; border: none; box-shadow: none; color: #666666; }"
    "#gx-alert-title { font-weight: bold; }";

}  // namespace

bool Toolkit::open() {
  if (s_open) return true;
  const GameContextKept kept;
  const WebKitFunctions* wk = webKit();
  if (wk == nullptr) return false;
  // The toolkit lays its text out through fontconfig too.
  FontLookup::sharedFromNowOn();
  // The game's window is an X window (through Xwayland on a Wayland
  // desktop): its own windows open on the same X display, where they can
  // be placed over it and the focus among them can be asked.
  wk->gdk_set_allowed_backends("x11");
  if (!wk->gtk_init_check(nullptr, nullptr)) {
    CCLog("toolkit: the display cannot be opened");
    return false;
  }
  // Another program may destroy one of the game's own windows at any
  // moment (automation, kiosk and streaming tools do): a request the
  // toolkit or the browser engine made on it before hearing of its end
  // then fails, and the toolkit ends the process at an X error that no
  // error trap of its own covers. One trap held open for the life of the
  // process covers every request on the toolkit's display; the traps the
  // toolkit sets around its own calls still see their errors. The first
  // error of each kind is logged.
  wk->gdk_x11_display_error_trap_push(wk->gdk_display_get_default());
  Display* display = wk->gdk_x11_display_get_xdisplay(wk->gdk_display_get_default());
  for (int code = 1; code < 256; ++code) s_handedOn[code] = XESetWireToError(display, code, errorSeen);
  GtkCssProvider* css = wk->gtk_css_provider_new();
  wk->gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
  wk->gtk_style_context_add_provider_for_screen(wk->gdk_screen_get_default(), reinterpret_cast<GtkStyleProvider*>(css),
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  s_open = true;
  return true;
}

bool Toolkit::isOpen() { return s_open; }

void Toolkit::pumpEvents() {
  if (!s_open) return;
  const GameContextKept kept;
  for (int i = 0; i < 256 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

}  // namespace gx
