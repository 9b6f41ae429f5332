// A page window that closes frees its toolkit window and its page view,
// whatever its page did: nothing of the engine keeps either alive.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <json/json.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../kavel/LoopbackServer.h"
#include "engine/platform/linux/WebPageWindow.h"
#include "engine/platform/linux/WebView.h"

namespace gx::test {
namespace {

// A bound for each wait: the browser engine under the sanitizers on a
// loaded machine takes seconds to start a page.
constexpr double kWaitSeconds = 60;

bool pumpUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    WebPageWindow::pumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The first widget named by its type `type` in `widget`'s tree; null when none.
GtkWidget* findWidget(GtkWidget* widget, const char* type) {
  if (std::strcmp(G_OBJECT_TYPE_NAME(widget), type) == 0) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next) {
    found = findWidget(GTK_WIDGET(child->data), type);
  }
  g_list_free(children);
  return found;
}

// The top-level window holding a page view that is not in `before`.
GtkWidget* newPageWindow(GList* before) {
  GList* all = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* item = all; item != nullptr && found == nullptr; item = item->next) {
    auto* window = GTK_WIDGET(item->data);
    if (g_list_find(before, window) == nullptr && findWidget(window, "WebKitWebView") != nullptr) found = window;
  }
  g_list_free(all);
  return found;
}

/// Whether a toolkit object was finalized, learnt through data attached to
/// it, which only its finalization frees (a weak reference answers at its
/// destruction already, while references may keep it); the data is taken
/// back when the object outlives the watch.
class Finalized {
 public:
  explicit Finalized(GtkWidget* widget) : m_object(G_OBJECT(widget)) {
    g_object_set_qdata_full(m_object, quark(), this, gone);
  }
  ~Finalized() {
    if (!m_gone) g_object_steal_qdata(m_object, quark());
  }
  Finalized(const Finalized&) = delete;
  Finalized& operator=(const Finalized&) = delete;
  bool operator()() const { return m_gone; }

 private:
  static GQuark quark() { return g_quark_from_static_string("gx-test-finalized"); }
  static void gone(gpointer data) { static_cast<Finalized*>(data)->m_gone = true; }
  GObject* m_object;
  bool m_gone = false;
};

TEST(PageWindowLifetimeTest, AClosedPageWindowFreesItsWindowAndItsPageView) {
  LoopbackServer& server = LoopbackServer::shared();
  ASSERT_TRUE(server.running());
  Json::Value script;
  script["/news"]["body"] = "<html><body><h1>News</h1></body></html>";
  script["/slow"]["body"] = "<html><body>late</body></html>";
  script["/slow"]["delay"] = 5;
  server.script(script);
  const struct {
    const char* name;
    std::string url;  // empty: nothing loaded
    bool waitForTheLoad;
  } cases[] = {
      {"no page loaded", "", false},
      {"a page loaded", server.httpUrl("/news"), true},
      {"closed while its page loads", server.httpUrl("/slow"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebView view;
    GList* before = gtk_window_list_toplevels();
    std::unique_ptr<WebPageWindow> made = WebPageWindow::create(&view, CCRect(0, 0, 320, 240));
    ASSERT_NE(made, nullptr);
    WebPageWindow* window = made.get();
    window->addToolbar(CCRect(0, 0, 320, 40), "Done", "News", [] {});
    window->placePage(CCRect(0, 40, 320, 200));
    view.setEngine(std::move(made));
    GtkWidget* toplevel = newPageWindow(before);
    g_list_free(before);
    ASSERT_NE(toplevel, nullptr);
    const Finalized windowGone(toplevel);
    const Finalized pageGone(findWidget(toplevel, "WebKitWebView"));
    window->show();
    EXPECT_TRUE(pumpUntil([toplevel] { return gtk_widget_get_mapped(toplevel) != FALSE; }));
    if (!c.url.empty()) view.loadRequest(c.url);
    if (c.waitForTheLoad) {
      EXPECT_TRUE(pumpUntil([&view, &server] { return !view.isLoading() && !server.requests().empty(); }));
    }
    view.setEngine(nullptr);
    EXPECT_TRUE(pumpUntil([&] { return windowGone() && pageGone(); }))
        << "window freed: " << windowGone() << ", page view freed: " << pageGone();
  }
}

}  // namespace
}  // namespace gx::test
