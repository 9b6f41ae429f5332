#include "engine/platform/linux/MessageBoxWindow.h"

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
  GtkWidget* label = nullptr;
  GtkWidget* button = nullptr;
};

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
  if (window == boxes().window) closeShown(true);
  return TRUE;  // the window is destroyed here, not by the toolkit
}

void destroyShown() {
  Boxes& all = boxes();
  GtkWidget* window = all.window;
  all.window = all.label = all.button = nullptr;
  const GameContextKept kept;
  GameWindows::closed(window);
  wk().gtk_widget_destroy(window);
}

/// The front alert's box closes; `pressed`: by the player, who is told.
void closeShown(bool pressed) {
  Boxes& all = boxes();
  destroyShown();
  Alert alert = std::move(all.held.front());
  all.held.pop_front();
  if (pressed && alert.closed) MainThreadQueue::sharedQueue()->post(std::move(alert.closed));
  showNext();
}

void openBox(const Alert& alert) {
  Boxes& all = boxes();
  const GameContextKept kept;
  GtkWidget* window = wk().gtk_window_new(GTK_WINDOW_TOPLEVEL);
  wk().gtk_window_set_title(as<GtkWindow>(window), alert.title.c_str());
  wk().gtk_window_set_position(as<GtkWindow>(window), GTK_WIN_POS_CENTER);
  wk().gtk_window_set_keep_above(as<GtkWindow>(window), TRUE);
  wk().gtk_window_set_resizable(as<GtkWindow>(window), FALSE);
  wk().gtk_container_set_border_width(as<GtkContainer>(window), 16);
  GtkWidget* column = wk().gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
  GtkWidget* label = wk().gtk_label_new(alert.message.c_str());
  wk().gtk_label_set_line_wrap(as<GtkLabel>(label), TRUE);
  wk().gtk_label_set_max_width_chars(as<GtkLabel>(label), 60);
  GtkWidget* button = wk().gtk_button_new_with_label("OK");
  wk().gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  wk().gtk_box_pack_start(as<GtkBox>(column), label, TRUE, TRUE, 0);
  wk().gtk_box_pack_start(as<GtkBox>(column), button, FALSE, FALSE, 0);
  wk().gtk_container_add(as<GtkContainer>(window), column);
  g_signal_connect(button, "clicked", G_CALLBACK(buttonClicked), window);
  g_signal_connect(window, "delete-event", G_CALLBACK(windowClosing), nullptr);
  wk().gtk_widget_show_all(window);
  all.window = window;
  all.label = label;
  all.button = button;
  GameWindows::opened(window);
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

bool MessageBoxWindow::pressShownButton() {
  const Boxes& all = boxes();
  if (all.window == nullptr) return false;
  wk().gtk_button_clicked(as<GtkButton>(all.button));
  return true;
}

}  // namespace gx
