/*
 * Shows web pages in undecorated toolkit windows kept above the game, and turns the browser
 * engine's signals into calls on the view's delegate. create opens the toolkit on demand; load
 * starts a navigation, and the signal handlers then keep the loading and failed flags and report
 * how it ended. pumpEvents must be called repeatedly, since it handles the toolkit's events and
 * moves the windows along with the game. A window destroyed from outside loses its widget
 * pointers, and the methods that touch widgets then do nothing. Delegate calls and button blocks
 * may delete the object, so handlers make them last or check a shared flag afterwards.
 */
#include "engine/platform/linux/WebPageWindow.h"

#include <algorithm>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/AddressLogin.h"
#include "engine/platform/linux/GameContextKept.h"
#include "engine/platform/linux/GameWindows.h"
#include "engine/platform/linux/Toolkit.h"
#include "engine/platform/linux/WebAddress.h"
#include "engine/platform/linux/WebKitLibrary.h"
#include "engine/platform/linux/WebPageStorage.h"

namespace gx {

namespace {

// The delegate gets this code for loads that were cancelled or interrupted by a policy decision;
// they are not logged as failures.
constexpr int kCancelledLoad = -999;
constexpr int kFailedLoad = -1004;
// Sent only by tlsFailed, when the certificate is not accepted through the configured authorities
// either.
constexpr int kUntrustedServer = -1202;

// create makes windows only while this is Window; a toolkit that does not open turns it to
// Headless for later pages too.
WebPagePresentation s_presentation = WebPagePresentation::Recording;
std::function<CCPoint()> s_hostOrigin;
// Not owning: the constructor adds the window and the destructor removes it. A window destroyed
// from outside stays listed until its object is deleted, and place ignores it.
std::vector<WebPageWindow*> s_windows;

// The browser engine's functions; valid once the toolkit is open, which
// every window and every toolkit event follows.
const WebKitFunctions& wk() { return *webKit(); }

// The toolkit's own checked casts live in the library; the objects here
// are known to be of the type cast to.
template <typename To, typename From>
To* as(From* object) {
  return reinterpret_cast<To*>(object);
}

CCPoint hostOrigin() { return s_hostOrigin ? s_hostOrigin() : CCPoint(0, 0); }

// The cast drops the fraction towards zero: 10.9 gives 10 and -10.9 gives -10.
int px(float value) { return static_cast<int>(value); }

// The page the browser engine shows in place of an address it refuses to
// load at all.
bool isEmptyPage(const char* uri) { return uri == nullptr || std::string(uri) == "about:blank"; }

/// A completion block carried through the toolkit's asynchronous calls,
/// with the window's cancellable: a window that goes cancels them, and
/// their blocks are dropped unrun.
template <typename Block>
struct Pending {
  // Takes its own reference to the cancellable, because the callback can come after the window has
  // released its one. The text is the cookie domain for clearCookies and empty for evaluate.
  Pending(Block block, GCancellable* windowCancellable, std::string text)
      : done(std::move(block)), cancellable(G_CANCELLABLE(g_object_ref(windowCancellable))), domain(std::move(text)) {}
  ~Pending() { g_object_unref(cancellable); }
  // A copy would release the same cancellable reference twice.
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  Block done;
  GCancellable* cancellable;
  std::string domain;
};

}  // namespace

// The state behind one window, shared by its methods and the signal handlers. The widget pointers
// are borrowed from the toolkit's widget tree and become null together when the window is
// destroyed from outside; the cancellable and the authorities are references that the destructor
// releases.
struct WebPageWindow::Widgets {
  GtkWidget* window = nullptr;
  GtkWidget* overlay = nullptr;
  GtkWidget* fixed = nullptr;
  GtkWidget* page = nullptr;
  GtkWidget* doneButton = nullptr;
  // One for all asynchronous calls of this window; cancelling it drops their blocks at once.
  GCancellable* cancellable = nullptr;
  // Null means that no authorities are configured, and tlsFailed then refuses each certificate it
  // is asked about.
  GTlsDatabase* authorities = nullptr;
  std::function<void()> onDone;
  /// The address of the load under way, as the engine started it.
  std::string started;
  /// The game asked for a load (`load`) that has committed nothing yet.
  bool asked = false;
  /// The user name and password of the address the game asked for last,
  /// given to its server (scheme, host, port) when it asks for a login.
  AddressLogin login;
  bool loading = false;
  // Set by whatever ends a load badly and cleared when the next load starts; while it is set, the
  // finish event is not reported as a success.
  bool failed = false;
  bool shown = false;
  /// Whether this window still exists: delegate calls may delete it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

namespace {

using Widgets = WebPageWindow::Widgets;

void pressed(GtkButton* /*button*/, gpointer data) {
  // The block may delete the window, and with it the block: run a copy.
  auto* widgets = static_cast<Widgets*>(data);
  std::function<void()> block = widgets->onDone;
  if (block) block();
}

}  // namespace

// The signal handlers, connected in the window's constructor with the WebPageWindow as `data`.
// They are static because the toolkit calls plain functions. For the handlers that answer a
// gboolean, TRUE tells the engine that the signal is dealt with and FALSE leaves it to the
// engine's default.
class WebPageSignals {
 public:
  static gboolean decidePolicy(WebKitWebView* page, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer data) {
    auto* self = static_cast<WebPageWindow*>(data);
    // Only navigation and new-window decisions carry a navigation action, so the cast below would
    // be wrong for a response.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action =
        wk().webkit_navigation_policy_decision_get_navigation_action(as<WebKitNavigationPolicyDecision>(decision));
    const std::string url = wk().webkit_uri_request_get_uri(wk().webkit_navigation_action_get_request(action));
    // The delegate may delete the window, which destroys the page widget; these references keep
    // both objects valid until the decision has been answered.
    g_object_ref(decision);
    g_object_ref(page);
    // The flag is copied out as a shared pointer because `self` and its widgets may be gone after
    // shouldStartLoad; from there on, `self` is used only when the flag still reads true.
    const std::shared_ptr<bool> alive = self->m_widgets->alive;
    WebViewDelegate* delegate = self->m_view->delegate();
    // Without a delegate each address is allowed.
    const bool allowed = delegate == nullptr || delegate->shouldStartLoad(url);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      // No second window: a page asking for one gets the address here.
      wk().webkit_policy_decision_ignore(decision);
      if (allowed && *alive) wk().webkit_web_view_load_uri(page, url.c_str());
    } else if (allowed) {
      if (*alive) self->m_view->setCurrentURL(url);
      // The decision is answered even when the window has gone, since returning TRUE promises the
      // engine an answer.
      wk().webkit_policy_decision_use(decision);
    } else {
      wk().webkit_policy_decision_ignore(decision);
    }
    g_object_unref(page);
    g_object_unref(decision);
    return TRUE;
  }

  static void loadChanged(WebKitWebView* page, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebPageWindow*>(data);
    Widgets& widgets = *self->m_widgets;
    if (event == WEBKIT_LOAD_STARTED) {
      widgets.loading = true;
      widgets.failed = false;
      // The address is remembered here because at commit the engine may already name the empty
      // page instead.
      const char* uri = wk().webkit_web_view_get_uri(page);
      widgets.started = uri ? uri : "";
      return;
    }
    if (event == WEBKIT_LOAD_COMMITTED) {
      // An address the engine will not load at all (a port on its blocked
      // list) reports no failure: the empty page is committed in place of
      // the load the game asked for. A page that goes to the empty page
      // itself committed before, and nothing failed.
      const bool asked = widgets.asked;
      // Cleared at the first commit, so a later move to the empty page is not taken for a refusal.
      // For example, a refused address leaves `started` at that address while the empty page is
      // committed, which is a failure; a game that asks for about:blank itself has `started` empty
      // as well, and nothing is reported.
      widgets.asked = false;
      if (asked && isEmptyPage(wk().webkit_web_view_get_uri(page)) && !isEmptyPage(widgets.started.c_str())) {
        failLoad(self, widgets.started, "the browser engine refuses to load this address (a port it blocks, for one)");
      }
      return;
    }
    if (event != WEBKIT_LOAD_FINISHED) return;
    // This comes after failed loads too, so `loading` is cleared first and the flag test then
    // keeps a failure from also being reported as finished.
    widgets.loading = false;
    if (widgets.failed) return;
    const char* uri = wk().webkit_web_view_get_uri(page);
    if (WebViewDelegate* delegate = self->m_view->delegate()) delegate->didFinishLoad(uri ? uri : "");
  }

  /// Every way a page fails to show ends here: the log line and the
  /// delegate's failed load, which tells the player.
  static void failLoad(WebPageWindow* self, const std::string& uri, const char* reason) {
    // Set before the delegate is called, since the delegate may delete the window and nothing of
    // it is read afterwards.
    self->m_widgets->failed = true;
    CCLog("web page failed: %s: %s", loggedAddress(uri).c_str(), reason);
    if (WebViewDelegate* delegate = self->m_view->delegate()) delegate->didFailLoad(kFailedLoad, uri);
  }

  static gboolean loadFailed(WebKitWebView* /*page*/, WebKitLoadEvent /*event*/, gchar* uri, GError* error,
                             gpointer data) {
    auto* self = static_cast<WebPageWindow*>(data);
    // Two errors count as cancelled: a load that was stopped, and one that a policy decision
    // interrupted. Any other error goes through failLoad and gets logged.
    const bool cancelled = g_error_matches(error, wk().webkit_network_error_quark(), WEBKIT_NETWORK_ERROR_CANCELLED) ||
                           g_error_matches(error, wk().webkit_policy_error_quark(),
                                           WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
    if (!cancelled) {
      failLoad(self, uri, error->message);
      return TRUE;  // the delegate tells the player; no engine error page
    }
    self->m_widgets->failed = true;
    if (WebViewDelegate* delegate = self->m_view->delegate()) delegate->didFailLoad(kCancelledLoad, uri);
    return TRUE;
  }

  /// The process that draws the page ended (it crashed or ran out of
  /// memory): the page stays empty, as a page that failed to load.
  static void pageProcessEnded(WebKitWebView* page, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<WebPageWindow*>(data);
    // Cleared here instead of waiting for a finish event, so isLoading already answers false when
    // the delegate hears of the failure.
    self->m_widgets->loading = false;
    const char* uri = wk().webkit_web_view_get_uri(page);
    failLoad(self, uri ? uri : self->m_widgets->started,
             reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "the browser engine's page process ran out of memory"
                                                                 : "the browser engine's page process ended");
  }

  /// The server of the address the game asked for gets that address's user
  /// name and password when it asks, kept in memory only (no persistence);
  /// a wrong login, a proxy or another server gets the browser engine's
  /// own dialog. The browser engine may store no login either way.
  static gboolean authenticate(WebKitWebView* /*page*/, WebKitAuthenticationRequest* request, gpointer data) {
    const Widgets& widgets = *static_cast<WebPageWindow*>(data)->m_widgets;
    wk().webkit_authentication_request_set_can_save_credentials(request, FALSE);
    // A retry means the engine has already tried a login and the server refused it; sending the
    // same one again could only repeat that.
    if (!widgets.login.named || wk().webkit_authentication_request_is_retry(request) ||
        wk().webkit_authentication_request_is_for_proxy(request)) {
      return FALSE;
    }
    WebKitSecurityOrigin* origin = wk().webkit_authentication_request_get_security_origin(request);
    const char* scheme = origin != nullptr ? wk().webkit_security_origin_get_protocol(origin) : nullptr;
    const char* host = origin != nullptr ? wk().webkit_security_origin_get_host(origin) : nullptr;
    // A missing scheme or host counts as another server. The origin is released only after this
    // comparison, because both strings belong to it.
    const bool forTheServer = scheme != nullptr && host != nullptr &&
                              widgets.login.isFor(scheme, host, wk().webkit_security_origin_get_port(origin));
    if (origin != nullptr) wk().webkit_security_origin_unref(origin);
    if (!forTheServer) return FALSE;
    WebKitCredential* credential = wk().webkit_credential_new(
        widgets.login.user.c_str(), widgets.login.password.c_str(), WEBKIT_CREDENTIAL_PERSISTENCE_NONE);
    wk().webkit_authentication_request_authenticate(request, credential);
    wk().webkit_credential_free(credential);
    return TRUE;
  }

  /// A certificate the system does not trust is accepted when it chains to
  /// the configured authorities and names the host; the page then loads
  /// again. Anything else fails the load.
  static gboolean tlsFailed(WebKitWebView* page, gchar* uri, GTlsCertificate* certificate,
                            GTlsCertificateFlags /*errors*/, gpointer data) {
    auto* self = static_cast<WebPageWindow*>(data);
    Widgets& widgets = *self->m_widgets;
    // Set whichever way the check ends, so a finish event of this load reports nothing. When the
    // certificate is accepted, the start of the second load clears it again.
    widgets.failed = true;
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    const std::string host = parsed != nullptr && g_uri_get_host(parsed) != nullptr ? g_uri_get_host(parsed) : "";
    // The parser gives -1 for an address that names no port, which becomes 443; an address ending
    // in :8443 keeps 8443.
    const int port = parsed != nullptr && g_uri_get_port(parsed) > 0 ? g_uri_get_port(parsed) : 443;
    if (parsed != nullptr) g_uri_unref(parsed);
    bool trusted = false;
    if (widgets.authorities != nullptr && !host.empty()) {
      // The identity makes the check cover the host name as well as the chain; without it, a
      // certificate for any other host from the same authorities would pass.
      GSocketConnectable* identity = g_network_address_new(host.c_str(), static_cast<guint16>(port));
      const GTlsCertificateFlags flags =
          g_tls_database_verify_chain(widgets.authorities, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER,
                                      identity, nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, nullptr);
      g_object_unref(identity);
      // Each bit of the flags names one problem, so only zero means that chain, dates and name all
      // hold.
      trusted = flags == 0;
    }
    if (trusted) {
      // This has to come before the reload, which would otherwise fail in the same way. The
      // exception is kept in the context that the page views share, for this certificate and host.
      wk().webkit_web_context_allow_tls_certificate_for_host(wk().webkit_web_view_get_context(page), certificate, host.c_str());
      wk().webkit_web_view_load_uri(page, uri);
      return TRUE;
    }
    CCLog("web page refused: %s: the server's certificate is not trusted", loggedAddress(uri).c_str());
    if (WebViewDelegate* delegate = self->m_view->delegate()) delegate->didFailLoad(kUntrustedServer, uri);
    return TRUE;
  }

  /// Another program destroyed the window (the toolkit destroys its widgets
  /// after this): nothing of it is touched again, its pending calls are
  /// dropped, and the page closes as by its done button.
  static void windowDestroyed(GtkWidget* window, gpointer data) {
    auto* self = static_cast<WebPageWindow*>(data);
    Widgets& w = *self->m_widgets;
    // After the first run `window` is null, so a repeated destroy signal ends here and the block
    // is not run twice.
    if (window != w.window) return;
    CCLog("web page closed: another program destroyed its window: %s", loggedAddress(self->m_view->currentURL()).c_str());
    g_cancellable_cancel(w.cancellable);
    // Handlers are disconnected by the pointer they were connected with: the window object for the
    // page, the widgets structure for the button.
    g_signal_handlers_disconnect_by_data(w.page, self);
    if (w.doneButton != nullptr) g_signal_handlers_disconnect_by_data(w.doneButton, &w);
    // gone reads `window`, so from here on the public methods leave the widgets alone. This
    // precedes the block, which may call some of them.
    w.window = w.overlay = w.fixed = w.page = w.doneButton = nullptr;
    w.loading = false;
    w.shown = false;
    // The block may delete this window: run a copy.
    std::function<void()> block = w.onDone;
    if (block) block();
  }
};

void WebPageWindow::choose(WebPagePresentation presentation) {
  s_presentation = presentation;
  if (presentation == WebPagePresentation::Window) {
    CCLog("web pages: shown in windows of their own over the game");
  } else if (presentation == WebPagePresentation::Headless) {
    CCLog("web pages: no display; pages are logged and closed");
  }
}

WebPagePresentation WebPageWindow::presentation() { return s_presentation; }

void WebPageWindow::setHostOrigin(std::function<CCPoint()> origin) { s_hostOrigin = std::move(origin); }

// Toolkit events run first, because their handlers may delete windows and so change the list; the
// loop starts only when that is over.
void WebPageWindow::pumpEvents() {
  if (!Toolkit::isOpen()) return;
  Toolkit::pumpEvents();
  for (WebPageWindow* window : s_windows) window->place();
}

// Answers null when windows are not the chosen presentation, when there is no view, or when the
// toolkit does not open; the caller has to handle a page without a window.
std::unique_ptr<WebPageWindow> WebPageWindow::create(WebView* view, const CCRect& frame) {
  if (s_presentation != WebPagePresentation::Window || view == nullptr) return nullptr;
  const GameContextKept kept;  // making the page starts the browser engine
  if (!Toolkit::open()) {
    CCLog("web pages: pages are logged and closed from now on");
    s_presentation = WebPagePresentation::Headless;
    return nullptr;
  }
  return std::unique_ptr<WebPageWindow>(new WebPageWindow(view, frame));
}

// Nests the widgets as window, overlay, fixed, page: the fixed container places page and toolbar
// by coordinates, and the overlay lets a close button float above them. Nothing is visible until
// show is called.
WebPageWindow::WebPageWindow(WebView* view, const CCRect& frame)
    : m_view(view), m_frame(frame), m_widgets(std::make_unique<Widgets>()) {
  Widgets& w = *m_widgets;
  w.cancellable = g_cancellable_new();
  w.window = wk().gtk_window_new(GTK_WINDOW_TOPLEVEL);
  wk().gtk_window_set_decorated(as<GtkWindow>(w.window), FALSE);
  wk().gtk_window_set_keep_above(as<GtkWindow>(w.window), TRUE);
  wk().gtk_window_set_skip_taskbar_hint(as<GtkWindow>(w.window), TRUE);
  wk().gtk_window_set_resizable(as<GtkWindow>(w.window), FALSE);
  // gtk_true reports the close request as handled, which keeps the toolkit from destroying the
  // window.
  g_signal_connect(w.window, "delete-event", G_CALLBACK(wk().gtk_true), nullptr);  // closed by its own button only
  g_signal_connect(w.window, "destroy", G_CALLBACK(WebPageSignals::windowDestroyed), this);
  w.overlay = wk().gtk_overlay_new();
  w.fixed = wk().gtk_fixed_new();
  wk().gtk_container_add(as<GtkContainer>(w.window), w.overlay);
  wk().gtk_container_add(as<GtkContainer>(w.overlay), w.fixed);
  w.page = wk().webkit_web_view_new_with_context(WebPageStorage::context());
  wk().gtk_fixed_put(as<GtkFixed>(w.fixed), w.page, 0, 0);
  g_signal_connect(w.page, "decide-policy", G_CALLBACK(WebPageSignals::decidePolicy), this);
  g_signal_connect(w.page, "load-changed", G_CALLBACK(WebPageSignals::loadChanged), this);
  g_signal_connect(w.page, "load-failed", G_CALLBACK(WebPageSignals::loadFailed), this);
  g_signal_connect(w.page, "load-failed-with-tls-errors", G_CALLBACK(WebPageSignals::tlsFailed), this);
  g_signal_connect(w.page, "authenticate", G_CALLBACK(WebPageSignals::authenticate), this);
  g_signal_connect(w.page, "web-process-terminated", G_CALLBACK(WebPageSignals::pageProcessEnded), this);
  // The page fills the whole window at first, in the window's own coordinates; placePage can
  // shrink it later to make room for a toolbar.
  placePage(CCRect(0, 0, frame.size.width, frame.size.height));
  setFrame(frame);
  s_windows.push_back(this);
}

// Cancels pending calls and disconnects the handlers before anything is stopped or destroyed, so
// neither the stopped load nor the destroyed window calls back into this object. When the window
// went earlier, windowDestroyed has done that part and only the references remain to be released.
WebPageWindow::~WebPageWindow() {
  const GameContextKept kept;
  s_windows.erase(std::remove(s_windows.begin(), s_windows.end(), this), s_windows.end());
  Widgets& w = *m_widgets;
  *w.alive = false;
  if (!gone()) {
    g_cancellable_cancel(w.cancellable);
    g_signal_handlers_disconnect_by_data(w.window, this);
    g_signal_handlers_disconnect_by_data(w.page, this);
    wk().webkit_web_view_stop_loading(as<WebKitWebView>(w.page));
    if (w.doneButton != nullptr) g_signal_handlers_disconnect_by_data(w.doneButton, &w);
    GameWindows::closed(w.window);
    wk().gtk_widget_destroy(w.window);
  }
  g_object_unref(w.cancellable);
  if (w.authorities != nullptr) g_object_unref(w.authorities);
}

void WebPageWindow::addToolbar(const CCRect& frame, const std::string& doneTitle, const std::string& title,
                               std::function<void()> onDone) {
  if (gone()) return;
  Widgets& w = *m_widgets;
  GtkWidget* bar = wk().gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  wk().gtk_widget_set_name(bar, "gx-web-toolbar");
  wk().gtk_widget_set_size_request(bar, px(frame.size.width), px(frame.size.height));
  w.doneButton = wk().gtk_button_new_with_label(doneTitle.c_str());
  wk().gtk_button_set_relief(as<GtkButton>(w.doneButton), GTK_RELIEF_NONE);
  wk().gtk_box_pack_start(as<GtkBox>(bar), w.doneButton, FALSE, FALSE, 6);
  GtkWidget* label = wk().gtk_label_new(title.c_str());
  wk().gtk_label_set_ellipsize(as<GtkLabel>(label), PANGO_ELLIPSIZE_END);
  wk().gtk_box_set_center_widget(as<GtkBox>(bar), label);
  w.onDone = std::move(onDone);
  // Connected with the widgets structure, which `pressed` casts back to; the destructor
  // disconnects with the same pointer.
  g_signal_connect(w.doneButton, "clicked", G_CALLBACK(pressed), &w);
  wk().gtk_fixed_put(as<GtkFixed>(w.fixed), bar, px(frame.origin.x), px(frame.origin.y));
}

// Fills the same doneButton and onDone fields as addToolbar, so activateDoneButton works with
// either.
void WebPageWindow::addCloseButton(const CCRect& frame, std::function<void()> onClose) {
  if (gone()) return;
  Widgets& w = *m_widgets;
  w.doneButton = wk().gtk_button_new_with_label("×");
  wk().gtk_widget_set_name(w.doneButton, "gx-web-close");
  wk().gtk_button_set_relief(as<GtkButton>(w.doneButton), GTK_RELIEF_NONE);
  wk().gtk_widget_set_size_request(w.doneButton, px(frame.size.width), px(frame.size.height));
  // An overlay has no coordinates, so the button is aligned to the start corner and pushed in by
  // margins: a frame origin of (10, 8) gives margins of 10 and 8. The default alignment would
  // stretch it over the page.
  wk().gtk_widget_set_halign(w.doneButton, GTK_ALIGN_START);
  wk().gtk_widget_set_valign(w.doneButton, GTK_ALIGN_START);
  wk().gtk_widget_set_margin_start(w.doneButton, px(frame.origin.x));
  wk().gtk_widget_set_margin_top(w.doneButton, px(frame.origin.y));
  w.onDone = std::move(onClose);
  g_signal_connect(w.doneButton, "clicked", G_CALLBACK(pressed), &w);
  wk().gtk_overlay_add_overlay(as<GtkOverlay>(w.overlay), w.doneButton);
}

void WebPageWindow::placePage(const CCRect& frame) {
  if (gone()) return;
  Widgets& w = *m_widgets;
  wk().gtk_widget_set_size_request(w.page, px(frame.size.width), px(frame.size.height));
  wk().gtk_fixed_move(as<GtkFixed>(w.fixed), w.page, px(frame.origin.x), px(frame.origin.y));
}

// Takes a frame relative to the host origin. It is stored even when the window has gone, so
// screenFrame keeps answering with the latest one.
void WebPageWindow::setFrame(const CCRect& frame) {
  m_frame = frame;
  if (gone()) return;
  Widgets& w = *m_widgets;
  wk().gtk_widget_set_size_request(w.fixed, px(frame.size.width), px(frame.size.height));
  wk().gtk_window_resize(as<GtkWindow>(w.window), px(frame.size.width), px(frame.size.height));
  // An origin no host has, so place cannot take its early return. With the host still at (100, 50)
  // and a frame origin changed to (20, 10), place would otherwise see an unchanged host and never
  // move the window to (120, 60).
  m_placedOrigin = CCPoint(-1e9f, -1e9f);
  place();
}

void WebPageWindow::place() {
  if (gone()) return;
  const CCPoint origin = hostOrigin();
  // pumpEvents comes here for each window at each call, so the window is moved only when the host
  // has moved.
  if (origin.x == m_placedOrigin.x && origin.y == m_placedOrigin.y) return;
  m_placedOrigin = origin;
  wk().gtk_window_move(as<GtkWindow>(m_widgets->window), px(origin.x + m_frame.origin.x), px(origin.y + m_frame.origin.y));
}

void WebPageWindow::show() {
  if (gone()) return;
  const GameContextKept kept;  // showing the page realises the browser engine's view
  m_widgets->shown = true;
  wk().gtk_widget_show_all(m_widgets->window);
  wk().gtk_window_present(as<GtkWindow>(m_widgets->window));
  GameWindows::opened(m_widgets->window);
}

void WebPageWindow::hide() {
  if (gone()) return;
  const GameContextKept kept;
  m_widgets->shown = false;
  GameWindows::closed(m_widgets->window);
  wk().gtk_widget_hide(m_widgets->window);
}

// Reports the last show or hide, or false once the window was destroyed from outside; the toolkit
// is not asked.
bool WebPageWindow::visible() const { return m_widgets->shown; }

bool WebPageWindow::gone() const { return m_widgets->window == nullptr; }

// Adds before dropping the fraction, as place does, so both give the same pixel: 10.6 + 0.6 gives
// 11, while rounding each part first would give 10.
CCRect WebPageWindow::screenFrame() const {
  const CCPoint origin = hostOrigin();
  return CCRect(static_cast<float>(px(origin.x + m_frame.origin.x)), static_cast<float>(px(origin.y + m_frame.origin.y)),
                static_cast<float>(px(m_frame.size.width)), static_cast<float>(px(m_frame.size.height)));
}

// Emits the button's own clicked signal, so the block runs just as for a real press and may delete
// this window before the call returns.
void WebPageWindow::activateDoneButton() {
  if (!gone() && m_widgets->doneButton != nullptr) wk().gtk_button_clicked(as<GtkButton>(m_widgets->doneButton));
}

void WebPageWindow::load(const std::string& url) {
  if (gone()) return;
  const GameContextKept kept;
  Widgets& w = *m_widgets;
  // Replaced at each load, so the login of an earlier address is not offered to the server of a
  // later one.
  w.login = AddressLogin::split(url);
  if (w.login.named) {
    // Its server is known for sure only when the rest reads plainly.
    if (!WebAddress::isWebAddress(w.login.address)) {
      // Copied because the reset below replaces the login that holds it. The reset also drops the
      // user name and password of an address that is never loaded.
      const std::string address = w.login.address;
      const std::string why =
          "a user name or password before an address that is not plain: " + WebAddress::refusal(address);
      w.login = AddressLogin();
      WebPageSignals::failLoad(this, address, why.c_str());
      return;
    }
  }
  // Set before the engine is called, for loadChanged to read at the first commit.
  w.asked = true;
  wk().webkit_web_view_load_uri(as<WebKitWebView>(w.page), w.login.address.c_str());
}

// The stopped load comes back through loadFailed as a cancelled one.
void WebPageWindow::stop() {
  if (!gone()) wk().webkit_web_view_stop_loading(as<WebKitWebView>(m_widgets->page));
}

bool WebPageWindow::isLoading() const { return m_widgets->loading; }

void WebPageWindow::setInteractive(bool interactive) {
  // Only the page stops taking input; the done or close button still works.
  if (!gone()) wk().gtk_widget_set_sensitive(m_widgets->page, interactive);
}

// Runs the script in the page and hands its result to `done` as text, later, from the toolkit's
// event handling. A failed script gives an empty string, the same as an empty result. When the
// window has gone, or goes before the answer, `done` is not run.
void WebPageWindow::evaluate(const std::string& script, std::function<void(const std::string&)> done) {
  if (gone()) return;
  using Block = std::function<void(const std::string&)>;
  auto* pending = new Pending<Block>(std::move(done), m_widgets->cancellable, std::string());
  wk().webkit_web_view_evaluate_javascript(
      as<WebKitWebView>(m_widgets->page), script.c_str(), -1, nullptr, nullptr, m_widgets->cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes back the ownership given up with `new`, so each path out of the callback frees the
        // block and its cancellable reference.
        std::unique_ptr<Pending<Block>> pending(static_cast<Pending<Block>*>(data));
        GError* error = nullptr;
        JSCValue* value = wk().webkit_web_view_evaluate_javascript_finish(as<WebKitWebView>(source), result, &error);
        if (error != nullptr) {
          const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
          g_error_free(error);
          if (!cancelled) pending->done(std::string());
          return;
        }
        // Converted as JavaScript does it: the number 3 arrives as "3" and a script without a
        // result as "undefined".
        char* text = wk().jsc_value_to_string(value);
        const std::string answer = text != nullptr ? text : "";
        g_free(text);
        g_object_unref(value);
        pending->done(answer);
      },
      pending);
}

// Works in two asynchronous steps: it fetches the list of sites that have cookies, picks those
// whose name ends in `domain`, and removes them. `done` gets the picked names, or an empty list
// when none match or the fetch fails; it is not run when the window goes first.
void WebPageWindow::clearCookies(const std::string& domain,
                                 std::function<void(const std::vector<std::string>&)> done) {
  if (gone()) return;
  using Block = std::function<void(const std::vector<std::string>&)>;
  WebKitWebsiteDataManager* manager = wk().webkit_web_view_get_website_data_manager(as<WebKitWebView>(m_widgets->page));
  // The comparison below is exact, so the domain is put in lower case to match the engine's host
  // names.
  char* lower = g_ascii_strdown(domain.c_str(), -1);
  auto* pending = new Pending<Block>(std::move(done), m_widgets->cancellable, lower);
  g_free(lower);
  // Carries the block and the picked names over to the callback of the second step.
  struct Removal {
    std::unique_ptr<Pending<Block>> pending;
    std::vector<std::string> names;
  };
  wk().webkit_website_data_manager_fetch(
      manager, WEBKIT_WEBSITE_DATA_COOKIES, pending->cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending<Block>> pending(static_cast<Pending<Block>*>(data));
        auto* manager = as<WebKitWebsiteDataManager>(source);
        GError* error = nullptr;
        GList* all = wk().webkit_website_data_manager_fetch_finish(manager, result, &error);
        if (error != nullptr) {
          const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
          g_error_free(error);
          if (!cancelled) pending->done({});
          return;
        }
        auto removal = std::make_unique<Removal>();
        GList* matching = nullptr;
        for (GList* item = all; item != nullptr; item = item->next) {
          auto* data = static_cast<WebKitWebsiteData*>(item->data);
          std::string name = wk().webkit_website_data_get_name(data);
          const std::string& suffix = pending->domain;
          // The size test keeps the subtraction from wrapping below zero. For the name "a.shop"
          // (6) and the suffix "shop" (4), the comparison starts at 2 and matches. An empty domain
          // matches nothing, so it cannot clear all cookies.
          if (!suffix.empty() && name.size() >= suffix.size() &&
              name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            // Borrowed from `all`, which holds the references; that is why `matching` later frees
            // only its list nodes, while `all` also releases its items.
            matching = g_list_prepend(matching, data);
            removal->names.push_back(name);
          }
        }
        if (matching == nullptr) {
          g_list_free_full(all, reinterpret_cast<GDestroyNotify>(wk().webkit_website_data_unref));
          pending->done({});
          return;
        }
        removal->pending = std::move(pending);
        wk().webkit_website_data_manager_remove(
            manager, WEBKIT_WEBSITE_DATA_COOKIES, matching, removal->pending->cancellable,
            [](GObject* source, GAsyncResult* result, gpointer data) {
              std::unique_ptr<Removal> removal(static_cast<Removal*>(data));
              GError* error = nullptr;
              wk().webkit_website_data_manager_remove_finish(as<WebKitWebsiteDataManager>(source), result, &error);
              if (error != nullptr) {
                const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                g_error_free(error);
                if (cancelled) return;
              }
              removal->pending->done(removal->names);
            },
            removal.release());
        g_list_free(matching);
        g_list_free_full(all, reinterpret_cast<GDestroyNotify>(wk().webkit_website_data_unref));
      },
      pending);
}

// Replaces the authorities that tlsFailed checks against; an empty path removes them. It touches
// no widget, so it needs no check for a window that has gone.
void WebPageWindow::setTrustedAuthorities(const std::string& pemFile) {
  Widgets& w = *m_widgets;
  if (w.authorities != nullptr) g_object_unref(w.authorities);
  w.authorities = nullptr;
  if (pemFile.empty()) return;
  GError* error = nullptr;
  w.authorities = g_tls_file_database_new(pemFile.c_str(), &error);
  if (error != nullptr) {
    // An unreadable file leaves no authorities at all, not the previous ones, which were released
    // above.
    CCLog("web pages: cannot read the certificate authorities %s: %s", pemFile.c_str(), error->message);
    g_error_free(error);
    w.authorities = nullptr;
  }
}

}  // namespace gx
