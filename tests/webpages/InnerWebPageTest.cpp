// In-game web pages in windows on a virtual display: a 1280 x 960 pixel
// view at content scale 2 (a 640 x 480 point layer), the game's window at
// (0, 32) on the display, pages from the loopback server.
#include <gtest/gtest.h>

#include <dirent.h>
#include <json/json.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "../classes/DeviceServicesTest.h"
#include "../kavel/LoopbackServer.h"
#include "Classes/devices/CCWebViewIos.h"
#include "Classes/devices/WebViewLayer.h"
#include "XDisplay.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/DeviceInformation.h"
#include "engine/platform/linux/AlertView.h"
#include "engine/platform/linux/PlatformView.h"
#include "support/GLTestContext.h"
#include "support/ManualClock.h"
#include "support/TestGLView.h"

namespace gx {
namespace {

constexpr int kGameY = 32;
constexpr int64_t kPageColour = 0x3366cc;
constexpr int64_t kBlack = 0x000000;

/// A loopback port nothing listens on.
int closedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

/// This process's own page processes of the browser engine (the sandbox is
/// off in this program: they are its children).
std::set<pid_t> pageProcesses() {
  std::set<pid_t> found;
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return found;
  while (const dirent* entry = readdir(processes)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    // A process may end between the listing and the read: its file then
    // reads as nothing (a stream would throw on the failed read). The name
    // and the parent come first, well within the bytes read.
    std::string stat(512, '\0');
    FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (file == nullptr) continue;
    stat.resize(std::fread(&stat[0], 1, stat.size(), file));
    std::fclose(file);
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    std::istringstream(stat.substr(close + 1)) >> state >> parent;
    if (parent == getpid() && stat.substr(open + 1, close - open - 1) == "WebKitWebProces") found.insert(pid);
  }
  closedir(processes);
  return found;
}

/// A plain HTTP server on 127.0.0.1 port 80, the http scheme's own, that
/// asks for a Basic login: a request for "/login" carrying `credentials`
/// (base64 of "user:password") gets a blue page, any other a 401 asking
/// for a login. It notes the login header of every request for "/login"
/// (empty without one).
class PortEightyServer {
 public:
  explicit PortEightyServer(std::string credentials) : m_credentials(std::move(credentials)) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(80);
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_fd, 8) != 0) {
      error = std::strerror(errno);
      close(m_fd);
      m_fd = -1;
      return;
    }
    m_thread = std::thread([this] { serve(); });
  }
  ~PortEightyServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) close(m_fd);
  }
  PortEightyServer(const PortEightyServer&) = delete;
  PortEightyServer& operator=(const PortEightyServer&) = delete;

  bool listening() const { return m_fd >= 0; }
  std::vector<std::string> logins() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
  }
  std::string error;

 private:
  // Whether `fd` has something to read within 100 ms.
  static bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 100) == 1;
  }

  void serve() {
    while (!m_stop) {
      if (!readable(m_fd)) continue;
      const int connection = accept(m_fd, nullptr, nullptr);
      if (connection < 0) continue;
      std::string request;
      char buffer[4096];
      for (int waits = 0; request.find("\r\n\r\n") == std::string::npos && waits < 50 && !m_stop; ++waits) {
        if (!readable(connection)) continue;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, static_cast<size_t>(got));
      }
      answer(connection, request);
      close(connection);
    }
  }

  void answer(int connection, const std::string& request) {
    std::string login;
    std::istringstream lines(request);
    std::string line;
    std::getline(lines, line);
    const bool page = line.rfind("GET /login ", 0) == 0;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string name = line.substr(0, line.find(':'));
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name != "authorization") continue;
      login = line.substr(line.find(':') + 1);
      login.erase(0, login.find_first_not_of(' '));
    }
    if (page) {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_logins.push_back(login);
    }
    const bool allowed = page && login == "Basic " + m_credentials;
    const std::string body =
        allowed ? "<html><body style='margin:0;background:#3366cc'></body></html>" : "login needed";
    const std::string response =
        std::string(allowed ? "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                            : "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"test\"\r\n") +
        "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    send(connection, response.data(), response.size(), MSG_NOSIGNAL);
  }

  std::string m_credentials;
  int m_fd = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_logins;
};

size_t occurrences(const std::string& log, const std::string& text) {
  size_t count = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

class InnerWebPageTest : public test::DeviceServicesTest {
 protected:
  void SetUp() override {
    DeviceServicesTest::SetUp();
    ASSERT_TRUE(test::XDisplay::running());
    ASSERT_NE(test::sharedGLContext(), nullptr);
    server = &test::LoopbackServer::shared();
    ASSERT_TRUE(server->running());
    kmGLFreeAll();
    director = CCDirector::sharedDirector();
    director->setOpenGLView(&view);
    director->setContentScaleFactor(2.0f);
    CCScene* scene = CCScene::create();
    scene->addChild(CCNode::create());  // the game's own layer
    director->runWithScene(scene);
    clock.advanceSeconds(1.0 / 60);
    director->mainLoop();
    installInnerWebPage();
    WebPageWindow::setHostOrigin([] { return CCPoint(0, kGameY); });
    Json::Value script;
    script["/notice"]["body"] = "<html><body style='margin:0;background:#3366cc'></body></html>";
    script["/notice"]["headers"]["Content-Type"] = "text/html";
    server->script(script);
  }
  void TearDown() override {
    WebPageWindow::setHostOrigin(nullptr);
    setInnerWebPageOpener(nullptr);
    DeviceServicesTest::TearDown();
    kmGLFreeAll();
  }

  WebViewLayer* openedLayer() {
    CCArray* children = director->getRunningScene()->getChildren();
    if (children == nullptr || children->count() == 0) return nullptr;
    return dynamic_cast<WebViewLayer*>(children->lastObject());
  }

  test::LoopbackServer* server = nullptr;
  test::ManualClock clock;
  test::TestGLView view{1280, 960};
  CCDirector* director = nullptr;
};

TEST_F(InnerWebPageTest, ThePageShowsUnderTheBlackToolbarAndTheDoneButtonClosesIt) {
  const unsigned before = CCObject::liveObjectCount();
  openInnerUrl(server->httpUrl("/notice").c_str(), "公告");
  WebViewLayer* layer = openedLayer();
  ASSERT_NE(layer, nullptr);
  CCWebViewIos* platform = layer->platformView();
  WebPageWindow* window = platform->pageWindow();
  ASSERT_NE(window, nullptr);
  // The container covers the layer's 640 x 480 points: 1280 x 960 pixels
  // at the game window's corner; the toolbar's 40 points are 80 pixels.
  EXPECT_TRUE(window->screenFrame().equals(CCRect(0, kGameY, 1280, 960)));
  WebView* web = platform->webView();
  EXPECT_FALSE(web->userInteractionEnabled);
  ASSERT_TRUE(test::XDisplay::waitUntil([web] { return web->userInteractionEnabled; }))
      << "the page's load end turns interaction on";
  // Sample points away from the done button and the centred title.
  const int pageY = kGameY + 80;
  ASSERT_TRUE(test::XDisplay::waitUntil([&] {
    return test::XDisplay::pixel(640, pageY + 400) == kPageColour && test::XDisplay::pixel(1200, kGameY + 40) == kBlack;
  })) << "the page and the toolbar never showed: " << std::hex << test::XDisplay::pixel(640, pageY + 400) << " " << test::XDisplay::pixel(1200, kGameY + 40);
  EXPECT_EQ(test::XDisplay::pixel(2, pageY + 1), kPageColour) << "the page starts right under the toolbar";
  EXPECT_EQ(test::XDisplay::pixel(2, pageY - 1), kBlack);
  EXPECT_EQ(test::XDisplay::pixel(1278, kGameY + 958), kPageColour);
  EXPECT_NE(test::XDisplay::pixel(640, kGameY + 962), kPageColour) << "nothing below the game's window";

  // The done button sits at the toolbar's left end.
  ASSERT_TRUE(test::XDisplay::click(24, kGameY + 40));
  ASSERT_TRUE(test::XDisplay::waitUntil([this] { return openedLayer() == nullptr; }))
      << "the click on the done button never closed the page";
  EXPECT_TRUE(PlatformView::glViewOverlay()->subviews().empty());
  test::EngineTest::drainPool();
  EXPECT_EQ(CCObject::liveObjectCount(), before);
  ASSERT_TRUE(test::XDisplay::waitUntil([] { return test::XDisplay::pixel(640, kGameY + 500) != kPageColour; }))
      << "the window leaves the screen";
}

// An address without a port names its scheme's own, which the browser
// engine tells as port 0: its login is answered all the same, on port 80.
TEST_F(InnerWebPageTest, TheLoginOfAnAddressWithoutAPortIsAnswered) {
  PortEightyServer portEighty("YWxpY2U6cHcxc2VjcmV0");  // base64 of alice:pw1secret
  if (!portEighty.listening()) {
    GTEST_SKIP() << "cannot listen on 127.0.0.1 port 80 (" << portEighty.error
                 << "): a port below 1024 needs root or the capability to bind one; "
                    "AddressLoginTest checks the matching of the login without it";
  }
  openInnerUrl("http://alice:pw1secret@127.0.0.1/login", "T");
  WebViewLayer* layer = openedLayer();
  ASSERT_NE(layer, nullptr);
  WebView* web = layer->platformView()->webView();
  ASSERT_TRUE(test::XDisplay::waitUntil([&] { return portEighty.logins().size() >= 2 && web->userInteractionEnabled; }))
      << "the server never got the login; it got " << portEighty.logins().size() << " requests";
  const std::vector<std::string> logins = portEighty.logins();
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[0], "") << "the address is loaded without its login first";
  EXPECT_EQ(logins[1], "Basic YWxpY2U6cHcxc2VjcmV0");
  EXPECT_TRUE(AlertView::openAlerts().empty());
  layer->platformView()->pageWindow()->activateDoneButton();
  EXPECT_EQ(openedLayer(), nullptr);
}

// A page shows only while its scene runs: its window is hidden while a
// pushed scene covers the page's scene, and shown again at the pop.
TEST_F(InnerWebPageTest, APageWindowIsHiddenWhileAPushedSceneCoversItsScene) {
  openInnerUrl(server->httpUrl("/notice").c_str(), "T");
  WebViewLayer* layer = openedLayer();
  ASSERT_NE(layer, nullptr);
  WebPageWindow* window = layer->platformView()->pageWindow();
  ASSERT_NE(window, nullptr);
  const int pageY = kGameY + 80;
  const auto pageShows = [&] { return test::XDisplay::pixel(640, pageY + 400) == kPageColour; };
  ASSERT_TRUE(test::XDisplay::waitUntil(pageShows)) << "the page never showed";
  director->pushScene(CCScene::create());
  clock.advanceSeconds(1.0 / 60);
  director->mainLoop();
  EXPECT_FALSE(window->visible());
  EXPECT_TRUE(test::XDisplay::waitUntil([&] { return !pageShows(); })) << "the page window stays on the screen";
  EXPECT_EQ(layer->platformView()->pageWindow(), window) << "the page stays open";
  director->popScene();
  clock.advanceSeconds(1.0 / 60);
  director->mainLoop();
  EXPECT_TRUE(window->visible());
  EXPECT_TRUE(test::XDisplay::waitUntil(pageShows)) << "the page window never came back";
  window->activateDoneButton();
  EXPECT_EQ(openedLayer(), nullptr);
}

// The one way every failure is shown: one log line naming the address (no
// query) and what happened, and one "Network Error" box. Ends the capture
// of standard output.
void expectTheFailureShown(const std::string& address, const std::string& reason) {
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(occurrences(log, "GX: web page failed: "), 1u) << log;
  EXPECT_NE(log.find("GX: web page failed: " + address + ": " + reason), std::string::npos) << log;
  ASSERT_EQ(AlertView::openAlerts().size(), 1u) << log;
  const AlertView::Record& alert = AlertView::openAlerts()[0];
  EXPECT_EQ(alert.title, "Network Error");
  EXPECT_EQ(alert.message, "Unable to load the page. Please keep network connection.");
  EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
}

struct FailingAddress {
  const char* name;
  bool blockedPort;  // else a loopback port nothing listens on
  const char* reason;  // the start of what the log line says
};

void PrintTo(const FailingAddress& address, std::ostream* out) { *out << address.name; }

class FailingAddressTest : public InnerWebPageTest, public ::testing::WithParamInterface<FailingAddress> {};

TEST_P(FailingAddressTest, ShowsTheAlertAndStaysInert) {
  const std::string address =
      "http://127.0.0.1:" + std::to_string(GetParam().blockedPort ? 1 : closedPort()) + "/nothing";
  testing::internal::CaptureStdout();
  openInnerUrl((address + "?token=t0ken").c_str(), "T");
  WebViewLayer* layer = openedLayer();
  WebPageWindow* window = layer != nullptr ? layer->platformView()->pageWindow() : nullptr;
  // The load's end is waited for too: a failure reported twice shows two boxes.
  const bool failed = window != nullptr && test::XDisplay::waitUntil([window] {
    return !AlertView::openAlerts().empty() && !window->isLoading();
  });
  if (!failed) {
    ADD_FAILURE() << "the browser engine's failure never reached the player (no alert)\n"
                  << testing::internal::GetCapturedStdout();
    return;
  }
  expectTheFailureShown(address, GetParam().reason);
  EXPECT_FALSE(layer->platformView()->webView()->userInteractionEnabled);
  EXPECT_EQ(openedLayer(), layer) << "a failed page stays open";
  window->activateDoneButton();
  EXPECT_EQ(openedLayer(), nullptr);
  EXPECT_TRUE(PlatformView::glViewOverlay()->subviews().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, FailingAddressTest,
    ::testing::Values(FailingAddress{"ClosedPort", false, ""},
                      FailingAddress{"BlockedPort", true, "the browser engine refuses to load this address"}),
    [](const ::testing::TestParamInfo<FailingAddress>& info) { return std::string(info.param.name); });

struct PageLeavingItself {
  const char* name;
  const char* body;  // a page that goes to the empty page once loaded
};

void PrintTo(const PageLeavingItself& page, std::ostream* out) { *out << page.name; }

class PageLeavingItselfTest : public InnerWebPageTest, public ::testing::WithParamInterface<PageLeavingItself> {};

TEST_P(PageLeavingItselfTest, GoingToTheEmptyPageIsNoFailure) {
  Json::Value script;
  script["/leaves"]["body"] = GetParam().body;
  script["/leaves"]["headers"]["Content-Type"] = "text/html";
  server->script(script);
  testing::internal::CaptureStdout();
  openInnerUrl(server->httpUrl("/leaves").c_str(), "T");
  WebViewLayer* layer = openedLayer();
  WebPageWindow* window = layer != nullptr ? layer->platformView()->pageWindow() : nullptr;
  // The empty page's document answers once it is committed, which is when
  // a refusal would be told.
  std::string location;
  bool asking = false;
  const bool left = window != nullptr && test::XDisplay::waitUntil([&] {
    if (location == "about:blank" && !window->isLoading()) return true;
    if (!asking) {
      asking = true;
      window->evaluate("location.href", [&](const std::string& answer) {
        location = answer;
        asking = false;
      });
    }
    return false;
  });
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(left) << "the page never went to the empty page (last at \"" << location << "\")\n" << log;
  EXPECT_EQ(log.find("web page failed"), std::string::npos) << log;
  EXPECT_TRUE(AlertView::openAlerts().empty()) << log;
  EXPECT_EQ(openedLayer(), layer) << "the page stays open";
  window->activateDoneButton();
  EXPECT_EQ(openedLayer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageLeavingItselfTest,
    ::testing::Values(
        PageLeavingItself{"AddressSet", "<html><body onload=\"location.href = 'about:blank'\"></body></html>"},
        PageLeavingItself{"AddressReplaced", "<html><body onload=\"location.replace('about:blank')\"></body></html>"},
        PageLeavingItself{"MetaRefresh",
                          "<html><head><meta http-equiv=\"refresh\" content=\"0; url=about:blank\"></head>"
                          "<body></body></html>"}),
    [](const ::testing::TestParamInfo<PageLeavingItself>& info) { return std::string(info.param.name); });

TEST_F(InnerWebPageTest, APageWhoseProcessEndsShowsTheAlert) {
  const std::string address = server->httpUrl("/notice");
  // Pages of earlier tests may live on (the login's): only the processes
  // started for this page are ended.
  const std::set<pid_t> before = pageProcesses();
  openInnerUrl(address.c_str(), "T");
  WebViewLayer* layer = openedLayer();
  ASSERT_NE(layer, nullptr);
  WebView* web = layer->platformView()->webView();
  ASSERT_TRUE(test::XDisplay::waitUntil([web] { return web->userInteractionEnabled; })) << "the page never loaded";
  testing::internal::CaptureStdout();
  int killed = 0;
  for (const pid_t process : pageProcesses()) killed += before.count(process) == 0 && kill(process, SIGKILL) == 0;
  const bool failed = killed > 0 && test::XDisplay::waitUntil([] { return !AlertView::openAlerts().empty(); });
  if (!failed) {
    ADD_FAILURE() << killed << " page processes killed; no alert\n" << testing::internal::GetCapturedStdout();
    return;
  }
  expectTheFailureShown(address, "the browser engine's page process ended");
  EXPECT_EQ(openedLayer(), layer) << "the failed page stays open";
  layer->platformView()->pageWindow()->activateDoneButton();
  EXPECT_EQ(openedLayer(), nullptr);
}

}  // namespace
}  // namespace gx
