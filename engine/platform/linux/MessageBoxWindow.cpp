#include "engine/platform/linux/MessageBoxWindow.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/GameContextKept.h"
#include "engine/platform/linux/GameWindows.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/Toolkit.h"
#include "engine/platform/linux/WebKitLibrary.h"

namespace gx {

namespace {

struct Alert {
  std::string title;
  std::string message;
  std::function<void()> closed;
};

struct Boxes {
  std::deque<Alert> held;  // the front one shows when `window` is set
  GtkWidget* window = nullptr;
  GtkWidget* heading = nullptr;  // null without a title
  GtkWidget* label = nullptr;
  GtkWidget* scrolled = nullptr;
  GtkWidget* button = nullptr;
  bool answerable = false;  // past its quiet time
  guint quietTimer = 0;     // ends the quiet time; 0 when none runs
};

constexpr int kBorder = 16;  // around the box's content and between its parts
/// Kept free of the work area around a box: a window manager's frame (its
/// title bar and borders) and a scroll bar beside the text.
constexpr int kFrameRoom = 48;
/// Characters in a line of the box's text.
constexpr int kLineCharacters = 60;

// Never destroyed: a box's signal arriving while the game ends finds it whole.
Boxes& boxes() {
  static Boxes* const all = new Boxes;
  return *all;
}

// Valid once the toolkit is open, which every box follows.
const WebKitFunctions& wk() { return *webKit(); }

template <typename To>
To* as(GtkWidget* widget) {
  return reinterpret_cast<To*>(widget);
}

/// `text` as valid UTF-8 (what the toolkit shows), cut to `most` characters
/// and an ellipsis.
std::string shownText(const std::string& text, size_t most) {
  gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  std::string shown = valid;
  g_free(valid);
  if (static_cast<size_t>(g_utf8_strlen(shown.c_str(), -1)) > most) {
    const char* cut = g_utf8_offset_to_pointer(shown.c_str(), static_cast<glong>(most));
    shown.resize(static_cast<size_t>(cut - shown.c_str()));
    shown += "\u2026";
  }
  return shown;
}

void closeShown(bool pressed);
void showNext();

void buttonClicked(GtkButton* /*button*/, gpointer window) {
  if (window == boxes().window) closeShown(true);
}

gboolean windowClosing(GtkWidget* window, GdkEvent* /*event*/, gpointer /*data*/) {
  if (window == boxes().window && boxes().answerable) closeShown(true);
  return TRUE;  // the window is destroyed here, not by the toolkit
}

/// Escape answers the box as its button does (Enter presses the button,
/// which has the focus once the box takes answers).
gboolean keyPressed(GtkWidget* window, GdkEventKey* event, gpointer /*data*/) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  if (window == boxes().window && boxes().answerable) closeShown(true);
  return TRUE;
}

gboolean quietEnded(gpointer window) {
  Boxes& all = boxes();
  if (window != all.window) return G_SOURCE_REMOVE;
  all.quietTimer = 0;
  all.answerable = true;
  wk().gtk_widget_set_sensitive(all.button, TRUE);
  wk().gtk_widget_grab_focus(all.button);
  return G_SOURCE_REMOVE;
}

/// The box is on the screen: it takes the keyboard focus (a window manager
/// is asked; without one the toolkit sets it on the X server), and its quiet
/// time starts. The focus is asked for as of now: the toolkit's own time of
/// the player's last input is older than the game window's taking the focus
/// when that input went to the game, and the X server ignores a focus change
/// older than the last.
gboolean boxMapped(GtkWidget* window, GdkEvent* /*event*/, gpointer /*data*/) {
  Boxes& all = boxes();
  if (window != all.window || all.answerable || all.quietTimer != 0) return FALSE;
  wk().gdk_window_focus(wk().gtk_widget_get_window(window), GDK_CURRENT_TIME);
  all.quietTimer = g_timeout_add(MessageBoxWindow::kQuietMilliseconds, quietEnded, window);
  return FALSE;
}

/// Forgets the shown box; its window.
GtkWidget* forgetShown() {
  Boxes& all = boxes();
  GtkWidget* window = all.window;
  if (all.quietTimer != 0) g_source_remove(all.quietTimer);
  all.window = all.heading = all.label = all.scrolled = all.button = nullptr;
  all.answerable = false;
  all.quietTimer = 0;
  return window;
}

void destroyShown() {
  GtkWidget* window = forgetShown();
  const GameContextKept kept;
  GameWindows::closed(window);
  wk().gtk_widget_destroy(window);
}

/// The front alert is answered (`pressed`: by the player, who is told) and
/// the next one shows.
void answerFront(bool pressed) {
  Boxes& all = boxes();
  Alert alert = std::move(all.held.front());
  all.held.pop_front();
  if (pressed && alert.closed) MainThreadQueue::sharedQueue()->post(std::move(alert.closed));
  showNext();
}

/// The front alert's box closes; `pressed`: by the player, who is told.
void closeShown(bool pressed) {
  destroyShown();
  answerFront(pressed);
}

/// Another program destroyed the shown box's window (the toolkit then
/// destroys its widgets): the box is closed as by the window manager's
/// close, quiet time or not, since it cannot stay.
void boxDestroyed(GtkWidget* window, gpointer /*data*/) {
  Boxes& all = boxes();
  if (window != all.window) return;
  CCLog("alert \"%s\" closed: another program destroyed its window", all.held.front().title.c_str());
  forgetShown();
  answerFront(true);
}

/// The work area of the monitor under the pointer, where the toolkit
/// centres a box.
GdkRectangle workArea(GtkWidget* window) {
  GdkDisplay* display = wk().gtk_widget_get_display(window);
  GdkMonitor* monitor = nullptr;
  if (GdkSeat* seat = wk().gdk_display_get_default_seat(display)) {
    int x = 0;
    int y = 0;
    wk().gdk_device_get_position(wk().gdk_seat_get_pointer(seat), nullptr, &x, &y);
    monitor = wk().gdk_display_get_monitor_at_point(display, x, y);
  }
  if (monitor == nullptr) monitor = wk().gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 640, 480};  // a display that names no monitor: a small screen's
  if (monitor != nullptr) wk().gdk_monitor_get_workarea(monitor, &area);
  return area;
}

/// A label of the box's text: centred lines of at most `kLineCharacters`,
/// broken between words, or anywhere in a word longer than a line.
GtkWidget* textLabel(const std::string& text) {
  GtkWidget* label = wk().gtk_label_new(text.c_str());
  wk().gtk_label_set_line_wrap(as<GtkLabel>(label), TRUE);
  wk().gtk_label_set_line_wrap_mode(as<GtkLabel>(label), PANGO_WRAP_WORD_CHAR);
  wk().gtk_label_set_max_width_chars(as<GtkLabel>(label), kLineCharacters);
  wk().gtk_label_set_width_chars(as<GtkLabel>(label), kLineCharacters);
  wk().gtk_label_set_justify(as<GtkLabel>(label), GTK_JUSTIFY_CENTER);
  return label;
}

/// Narrows a text label to as many characters a line as `mostWidth` pixels
/// hold, when its `kLineCharacters` do not fit. Its lines are exactly that
/// many characters wide (its minimum width), so its natural height is the
/// height of its lines at that width.
void fitLabel(GtkWidget* label, int mostWidth) {
  int lineWidth = 0;
  wk().gtk_widget_get_preferred_width(label, &lineWidth, nullptr);
  if (lineWidth <= mostWidth) return;
  const int characters = std::max(1, kLineCharacters * std::max(mostWidth, 0) / lineWidth);
  wk().gtk_label_set_width_chars(as<GtkLabel>(label), characters);
  wk().gtk_label_set_max_width_chars(as<GtkLabel>(label), characters);
}

/// The box: the title as its heading over the message, the message
/// scrolled when it outgrows the work area (the heading stays in view), and
/// the "OK" button below them, always in the box. A dialog to the window
/// manager (no minimise or maximise), centred, kept above the game.
void openBox(const Alert& alert) {
  Boxes& all = boxes();
  const GameContextKept kept;
  GtkWidget* window = wk().gtk_window_new(GTK_WINDOW_TOPLEVEL);
  wk().gtk_window_set_title(as<GtkWindow>(window), alert.title.c_str());
  wk().gtk_window_set_type_hint(as<GtkWindow>(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  wk().gtk_window_set_position(as<GtkWindow>(window), GTK_WIN_POS_CENTER);
  wk().gtk_window_set_keep_above(as<GtkWindow>(window), TRUE);
  wk().gtk_window_set_resizable(as<GtkWindow>(window), FALSE);
  wk().gtk_container_set_border_width(as<GtkContainer>(window), kBorder);
  GtkWidget* column = wk().gtk_box_new(GTK_ORIENTATION_VERTICAL, kBorder);
  wk().gtk_container_add(as<GtkContainer>(window), column);

  GtkWidget* text = wk().gtk_box_new(GTK_ORIENTATION_VERTICAL, kBorder / 2);
  wk().gtk_box_pack_start(as<GtkBox>(column), text, TRUE, TRUE, 0);
  GtkWidget* heading = nullptr;
  if (!alert.title.empty()) {
    heading = textLabel(alert.title);
    wk().gtk_widget_set_name(heading, "gx-alert-title");
    wk().gtk_box_pack_start(as<GtkBox>(text), heading, FALSE, FALSE, 0);
  }
  GtkWidget* label = textLabel(alert.message);
  GtkWidget* scrolled = wk().gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* scroll = as<GtkScrolledWindow>(scrolled);
  // The scroll bar takes a column of its own beside the text, never over it.
  wk().gtk_scrolled_window_set_overlay_scrolling(scroll, FALSE);
  wk().gtk_container_add(as<GtkContainer>(scrolled), label);
  wk().gtk_box_pack_start(as<GtkBox>(text), scrolled, TRUE, TRUE, 0);

  // Pressed by nothing until its quiet time has passed (see kQuietMilliseconds).
  GtkWidget* button = wk().gtk_button_new_with_label("OK");
  wk().gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  wk().gtk_widget_set_sensitive(button, FALSE);
  wk().gtk_box_pack_start(as<GtkBox>(column), button, FALSE, FALSE, 0);

  // The heading and the message take as many characters a line as the
  // work area leaves beside the border, the room for a frame and a scroll
  // bar; the message takes its natural height up to what the area leaves
  // beside the heading and the button, and scrolls beyond (a hidden widget
  // measures nothing).
  wk().gtk_widget_show_all(column);
  const GdkRectangle area = workArea(window);
  const int mostWidth = area.width - 2 * kBorder - kFrameRoom;
  int headingHeight = 0;
  if (heading != nullptr) {
    fitLabel(heading, mostWidth);
    wk().gtk_widget_get_preferred_height(heading, nullptr, &headingHeight);
    headingHeight += kBorder / 2;
  }
  fitLabel(label, mostWidth);
  int buttonHeight = 0;
  wk().gtk_widget_get_preferred_height(button, nullptr, &buttonHeight);
  const int mostHeight = std::max(area.height - 3 * kBorder - buttonHeight - headingHeight - kFrameRoom, kBorder);
  int textHeight = 0;
  wk().gtk_widget_get_preferred_height(label, nullptr, &textHeight);
  // A scroll bar that shows only when needed would take its column out of
  // the text's width: it shows throughout, or never.
  wk().gtk_scrolled_window_set_policy(scroll, GTK_POLICY_NEVER,
                                      textHeight > mostHeight ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER);
  wk().gtk_scrolled_window_set_propagate_natural_width(scroll, TRUE);
  wk().gtk_scrolled_window_set_propagate_natural_height(scroll, TRUE);
  wk().gtk_scrolled_window_set_max_content_height(scroll, mostHeight);

  g_signal_connect(button, "clicked", G_CALLBACK(buttonClicked), window);
  g_signal_connect(window, "delete-event", G_CALLBACK(windowClosing), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(keyPressed), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(boxMapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(boxDestroyed), nullptr);
  all.window = window;
  all.heading = heading;
  all.label = label;
  all.scrolled = scrolled;
  all.button = button;
  wk().gtk_widget_show_all(window);
  GameWindows::opened(window, GameWindows::Kind::AlertBox);
}

/// Shows the front alert unless a box shows already. Without the toolkit or
/// a display every held alert is logged as not shown and dropped.
void showNext() {
  Boxes& all = boxes();
  if (all.window != nullptr || all.held.empty()) return;
  if (!Toolkit::open()) {
    const char* reason = webKit() == nullptr ? "the toolkit's library cannot be loaded" : "no display for its box";
    for (const Alert& alert : all.held) CCLog("alert \"%s\" not shown: %s", alert.title.c_str(), reason);
    all.held.clear();
    return;
  }
  openBox(all.held.front());
}

}  // namespace

void MessageBoxWindow::show(const char* title, const char* message, std::function<void()> closed) {
  Boxes& all = boxes();
  const std::string shownTitle = shownText(title != nullptr ? title : "", kMostTitleCharacters);
  if (all.held.size() >= kMostHeld) {
    CCLog("alert \"%s\" not shown: %zu alerts wait already", shownTitle.c_str(), all.held.size());
    return;
  }
  all.held.push_back(
      Alert{shownTitle, shownText(message != nullptr ? message : "", kMostMessageCharacters), std::move(closed)});
  showNext();
}

void MessageBoxWindow::closeAll() {
  Boxes& all = boxes();
  if (all.window != nullptr) destroyShown();
  all.held.clear();
}

size_t MessageBoxWindow::heldCount() { return boxes().held.size(); }

std::string MessageBoxWindow::shownTitle() {
  const Boxes& all = boxes();
  if (all.window == nullptr) return "";
  const char* title = wk().gtk_window_get_title(as<GtkWindow>(all.window));
  return title != nullptr ? title : "";
}

std::string MessageBoxWindow::shownMessage() {
  const Boxes& all = boxes();
  return all.window != nullptr ? wk().gtk_label_get_text(as<GtkLabel>(all.label)) : "";
}

bool MessageBoxWindow::shownTakesAnswers() { return boxes().window != nullptr && boxes().answerable; }

bool MessageBoxWindow::pressShownButton() {
  const Boxes& all = boxes();
  if (all.window == nullptr) return false;
  wk().gtk_button_clicked(as<GtkButton>(all.button));
  return true;
}

MessageBoxWindow::Layout MessageBoxWindow::shownLayout() {
  const Boxes& all = boxes();
  Layout layout;
  if (all.window == nullptr) return layout;
  const auto areaOf = [&all](GtkWidget* widget) {
    Area area;
    wk().gtk_widget_translate_coordinates(widget, all.window, 0, 0, &area.x, &area.y);
    area.width = wk().gtk_widget_get_allocated_width(widget);
    area.height = wk().gtk_widget_get_allocated_height(widget);
    return area;
  };
  if (all.heading != nullptr) layout.heading = areaOf(all.heading);
  layout.message = areaOf(all.label);
  layout.view = areaOf(wk().gtk_widget_get_parent(all.label));
  GtkWidget* bar = wk().gtk_scrolled_window_get_vscrollbar(as<GtkScrolledWindow>(all.scrolled));
  if (wk().gtk_widget_get_mapped(bar)) layout.scrollBar = areaOf(bar);
  return layout;
}

}  // namespace gx
