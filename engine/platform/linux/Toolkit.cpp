#include "engine/platform/linux/Toolkit.h"

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/FontLookup.h"
#include "engine/platform/linux/GameContextKept.h"
#include "engine/platform/linux/WebKitLibrary.h"

namespace gx {

namespace {

bool s_open = false;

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
  // toolkit sets around its own calls still see their errors.
  wk->gdk_x11_display_error_trap_push(wk->gdk_display_get_default());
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
