#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

// The toolkit's X11 functions called here, declared as its X11 header
// declares them: that header would bring Xlib's macros to every includer.
extern "C" {
struct _XDisplay;
_XDisplay* gdk_x11_display_get_xdisplay(GdkDisplay* display);
unsigned long gdk_x11_window_get_xid(GdkWindow* window);
void gdk_x11_display_error_trap_push(GdkDisplay* display);
}

namespace gx {

/// The browser engine's library, opened on first use rather than linked:
/// loading it and the toolkit it brings costs every launch a noticeable
/// time, and most runs never open a web page or an alert box.
constexpr const char* kWebKitLibrary = "libwebkit2gtk-4.1.so.0";

// Every toolkit and browser engine function the page windows and alert boxes call.
#define GX_WEBKIT_FUNCTIONS(F)                                                                  \
  F(gdk_screen_get_default) F(gdk_set_allowed_backends)                                         \
  F(gtk_box_new) F(gtk_box_pack_start) F(gtk_box_set_center_widget) F(gtk_button_clicked)       \
  F(gtk_button_new_with_label) F(gtk_button_set_relief) F(gtk_container_add)                    \
  F(gtk_css_provider_load_from_data) F(gtk_css_provider_new) F(gtk_fixed_move) F(gtk_fixed_new) \
  F(gtk_fixed_put) F(gtk_init_check) F(gtk_label_new) F(gtk_label_set_ellipsize)                \
  F(gtk_overlay_add_overlay) F(gtk_overlay_new) F(gtk_style_context_add_provider_for_screen)    \
  F(gtk_true) F(gtk_widget_destroy) F(gtk_widget_hide) F(gtk_widget_set_halign)                 \
  F(gtk_widget_set_margin_start) F(gtk_widget_set_margin_top) F(gtk_widget_set_name)            \
  F(gtk_widget_set_sensitive) F(gtk_widget_set_size_request) F(gtk_widget_set_valign)           \
  F(gtk_widget_show_all) F(gtk_window_move) F(gtk_window_new) F(gtk_window_present)             \
  F(gtk_window_resize) F(gtk_window_set_decorated) F(gtk_window_set_keep_above)                 \
  F(gtk_window_set_resizable) F(gtk_window_set_skip_taskbar_hint)                               \
  F(gtk_container_set_border_width) F(gtk_label_get_text) F(gtk_label_set_line_wrap)            \
  F(gtk_label_set_max_width_chars) F(gtk_window_get_title) F(gtk_window_set_position)           \
  F(gtk_window_set_title)                                                                       \
  F(gdk_device_get_position) F(gdk_display_get_default_seat) F(gdk_display_get_monitor)         \
  F(gdk_display_get_monitor_at_point) F(gdk_monitor_get_workarea) F(gdk_seat_get_pointer)       \
  F(gdk_window_focus) F(gdk_window_raise) F(gtk_label_set_justify)                              \
  F(gdk_x11_display_get_xdisplay) F(gdk_x11_window_get_xid) F(gdk_x11_display_error_trap_push)  \
  F(gdk_display_get_default) F(gtk_label_set_line_wrap_mode) F(gdk_window_add_filter)           \
  F(gdk_window_remove_filter)                                                                   \
  F(gtk_label_set_width_chars) F(gtk_scrolled_window_new)                                       \
  F(gtk_scrolled_window_set_max_content_height)                                                 \
  F(gtk_scrolled_window_set_policy) F(gtk_scrolled_window_set_propagate_natural_height)         \
  F(gtk_scrolled_window_set_propagate_natural_width) F(gtk_widget_get_display)                  \
  F(gtk_widget_get_preferred_height) F(gtk_widget_get_window) F(gtk_widget_grab_focus)          \
  F(gtk_window_set_type_hint) F(gtk_scrolled_window_set_overlay_scrolling)                      \
  F(gtk_widget_get_preferred_width) F(gtk_widget_translate_coordinates)                         \
  F(gtk_widget_get_allocated_width) F(gtk_widget_get_allocated_height) F(gtk_widget_get_parent) \
  F(gtk_scrolled_window_get_vscrollbar) F(gtk_widget_get_mapped)                                \
  F(jsc_value_to_string)                                                                        \
  F(webkit_authentication_request_authenticate) F(webkit_authentication_request_get_security_origin) \
  F(webkit_authentication_request_is_for_proxy) F(webkit_security_origin_get_host)              \
  F(webkit_security_origin_get_port) F(webkit_security_origin_get_protocol)                     \
  F(webkit_security_origin_unref)                                                               \
  F(webkit_authentication_request_is_retry)                                                     \
  F(webkit_authentication_request_set_can_save_credentials)                                     \
  F(webkit_credential_free) F(webkit_credential_new)                                            \
  F(webkit_web_context_new_ephemeral) F(webkit_web_context_new_with_website_data_manager)       \
  F(webkit_website_data_manager_new)                                                            \
  F(webkit_navigation_action_get_request) F(webkit_navigation_policy_decision_get_navigation_action) \
  F(webkit_network_error_quark) F(webkit_policy_decision_ignore) F(webkit_policy_decision_use)  \
  F(webkit_policy_error_quark) F(webkit_uri_request_get_uri)                                    \
  F(webkit_web_context_allow_tls_certificate_for_host) F(webkit_web_view_evaluate_javascript)   \
  F(webkit_web_view_evaluate_javascript_finish) F(webkit_web_view_get_context)                  \
  F(webkit_web_view_get_uri) F(webkit_web_view_get_website_data_manager)                        \
  F(webkit_web_view_load_uri) F(webkit_web_view_new_with_context) F(webkit_web_view_stop_loading) \
  F(webkit_website_data_get_name) F(webkit_website_data_manager_fetch)                          \
  F(webkit_website_data_manager_fetch_finish) F(webkit_website_data_manager_remove)             \
  F(webkit_website_data_manager_remove_finish) F(webkit_website_data_unref)

/// The functions above, found in the loaded library; each member has the
/// type and the name of the function it points to.
struct WebKitFunctions {
#define GX_WEBKIT_POINTER(name) decltype(&::name) name = nullptr;
  GX_WEBKIT_FUNCTIONS(GX_WEBKIT_POINTER)
#undef GX_WEBKIT_POINTER
};

/// Opens `library` and finds every function above in it (and the libraries
/// it depends on). Null, with a "GX: " log line naming the library and what
/// is missing, when it cannot be opened or lacks a function. A library that
/// opened and has them all is never closed.
std::unique_ptr<const WebKitFunctions> loadWebKit(const char* library);

/// `loadWebKit(kWebKitLibrary)`, tried once: later calls give the same
/// answer. Main thread only.
const WebKitFunctions* webKit();

}  // namespace gx
