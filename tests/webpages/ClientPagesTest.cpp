// The game client in a window on the virtual display opens in-game pages
// from the loopback server: one opened with a fade that brings its scene in
// stays once the fade has handed over, and the browser engine keeps its
// files in the game's folders, in folders of the owner's alone, without
// the user name and password of the address.
#include <gtest/gtest.h>

#include <json/json.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "../classes/ClientProcess.h"
#include "../kavel/LoopbackServer.h"
#include "XDisplay.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

namespace fs = std::filesystem;

// A bound for each wait: the client under the sanitizers on a loaded
// machine draws a few frames a second at worst.
constexpr double kWaitSeconds = 120;

class ClientPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(XDisplay::running());
    server = &LoopbackServer::shared();
    ASSERT_TRUE(server->running());
  }
  void TearDown() override {
    if (client) stopClient();
  }

  /// Starts the client on a game whose main.lua is `script`, with its own
  /// home, documents and caches folders in the scratch folder.
  void startClient(const std::string& script) {
    const std::string game = scratch.makeFolder("game");
    scratch.write("game/script/main.lua", script);
    scratch.makeFolder("home");
    ClientProcess::Options options;
    options.arguments = {GX_CLIENT_PATH, game, "--documents", scratch / "documents"};
    options.logPath = scratch / "client.log";
    // The client opens the browser engine at run time: the leak checker
    // cannot scan that library's thread-local storage (see CMakeLists).
    options.environment = {{"HOME", scratch / "home"},
                           {"XDG_CACHE_HOME", scratch / "home/.cache"},
                           {"XDG_DATA_HOME", scratch / "home/.local/share"},
                           {"GX_CACHES_DIR", scratch / "caches"},
                           {"ASAN_OPTIONS", "detect_leaks=0"},
                           {"ALSOFT_DRIVERS", "null"}};
    client = std::make_unique<ClientProcess>(options);
  }

  void stopClient() {
    client->signal(SIGTERM);
    client->wait(kWaitSeconds);
    EXPECT_EQ(client->log().find("Sanitizer"), std::string::npos) << client->log();
    client.reset();
  }

  /// Whether `condition` holds within the bound, asked every 50 ms.
  static bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  /// The recorded requests for `path`.
  std::vector<Json::Value> requestsFor(const std::string& path) const {
    std::vector<Json::Value> found;
    for (const Json::Value& request : server->requests()) {
      if (request["path"].asString() == path) found.push_back(request);
    }
    return found;
  }

  TemporaryFolder scratch;
  LoopbackServer* server = nullptr;
  std::unique_ptr<ClientProcess> client;
};

// Where the game opens the page of the scene a fade brings in: as that
// scene enters, while the fade is the running scene (the README's own
// example), or in the very call that starts the fade (a button that
// changes screen and shows news), while the old scene still runs. The page
// asks for more 4 s after it has loaded, well after the fade's 0.5 s.
struct FadeOpening {
  const char* name;
  bool onEnter;
};

void PrintTo(const FadeOpening& opening, std::ostream* out) { *out << opening.name; }

class ClientPageWithAFadeTest : public ClientPagesTest, public ::testing::WithParamInterface<FadeOpening> {};

TEST_P(ClientPageWithAFadeTest, ThePageStaysWithTheSceneTheFadeBringsIn) {
  Json::Value script;
  script["/fading"]["body"] =
      "<html><body style='margin:0;background:#3366cc'>"
      "<script>setTimeout(function() { fetch('/later'); }, 4000);</script></body></html>";
  script["/fading"]["headers"]["Content-Type"] = "text/html";
  script["/later"]["body"] = "ok";
  server->script(script);
  const std::string open = "openInnerUrl('" + server->httpUrl("/fading") + "', 'T')\n";
  startClient("local director = CCDirector:sharedDirector()\n"
              "director:runWithScene(CCScene:create())\n"
              "local second\n"
              "local ticks, over = 0, false\n"
              "director:getScheduler():scheduleScriptFunc(function()\n"
              "  ticks = ticks + 1\n"
              "  if ticks == 30 then\n"
              "    second = CCScene:create()\n" +
              (GetParam().onEnter ? "    second:registerScriptHandler(function(event)\n"
                                    "      if event.name == 'enter' then " + open + "      end\n"
                                    "    end)\n"
                                  : std::string()) +
              "    director:replaceScene(CCTransitionFade:create(0.5, second))\n" +
              (GetParam().onEnter ? std::string() : "    " + open) +
              "  end\n"
              "  if second and not over and director:getRunningScene() == second then\n"
              "    over = true\n"
              "    print('fade over')\n"
              "    io.stdout:flush()\n"
              "  end\n"
              "end, 0, false)\n");
  ASSERT_TRUE(client->waitForLog("GX: web page \"T\" shown over the game", kWaitSeconds));
  ASSERT_TRUE(client->waitForLog("fade over", kWaitSeconds));
  EXPECT_TRUE(eventually([&] { return !requestsFor("/later").empty(); }))
      << "the page never asked for more after the fade\n"
      << client->log();
  EXPECT_EQ(client->log().find("closed with its scene"), std::string::npos) << client->log();
}

INSTANTIATE_TEST_SUITE_P(Openings, ClientPageWithAFadeTest,
                         ::testing::Values(FadeOpening{"AsTheSceneEnters", true},
                                           FadeOpening{"InTheCallThatStartsTheFade", false}),
                         [](const ::testing::TestParamInfo<FadeOpening>& info) { return std::string(info.param.name); });

/// Every file and folder under `root` (none when it does not exist).
std::vector<fs::path> everythingUnder(const fs::path& root) {
  std::vector<fs::path> found;
  std::error_code error;
  if (!fs::exists(root, error)) return found;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    found.push_back(it->path());
  }
  return found;
}

/// Whether a file under `root` has a name or content holding `text`.
std::string fileHolding(const fs::path& root, const std::string& text) {
  for (const fs::path& path : everythingUnder(root)) {
    if (path.string().find(text) != std::string::npos) return path.string();
    if (fs::is_regular_file(path) && TemporaryFolder::read(path.string()).find(text) != std::string::npos) {
      return path.string();
    }
  }
  return std::string();
}

TEST_F(ClientPagesTest, TheBrowserEngineKeepsItsFilesInTheGameFoldersOwnerOnlyAndWithoutTheLogin) {
  const std::string user = "pageplayer";
  const std::string password = "Sup3rS3cretPW";
  const std::string basic = "cGFnZXBsYXllcjpTdXAzclMzY3JldFBX";  // base64 of user:password
  Json::Value script;
  script["/page.html"]["login"] = user + ":" + password;
  script["/page.html"]["body"] =
      "<html><body style='margin:0;background:#3366cc'>"
      "<img src='/later'><script>localStorage.setItem('visited', 'yes');</script></body></html>";
  script["/page.html"]["headers"]["Content-Type"] = "text/html";
  script["/page.html"]["headers"]["Cache-Control"] = "max-age=3600";
  script["/later"]["login"] = user + ":" + password;
  script["/later"]["body"] = "ok";
  script["/later"]["headers"]["Cache-Control"] = "max-age=3600";
  server->script(script);
  std::string address = server->httpUrl("/page.html?q=tok123#frag");
  address.insert(address.find("://") + 3, user + ":" + password + "@");
  startClient("local scene = CCScene:create()\n"
              "scene:registerScriptHandler(function(event)\n"
              "  if event.name == 'enter' then openInnerUrl('" + address + "', 'T') end\n"
              "end)\n"
              "CCDirector:sharedDirector():runWithScene(scene)\n");
  ASSERT_TRUE(eventually([&] { return !requestsFor("/later").empty(); })) << "the page never ran\n" << client->log();
  const std::vector<Json::Value> pages = requestsFor("/page.html");
  EXPECT_EQ(pages.size(), 2u) << "the address is loaded without its login, then with it as the server asks";
  if (pages.size() == 2) {
    EXPECT_FALSE(pages[0]["headers"].isMember("authorization"));
    EXPECT_EQ(pages[1]["headers"]["authorization"].asString(), "Basic " + basic);
    EXPECT_EQ(pages[1]["query"].asString(), "q=tok123");
  }

  // The engine writes its cache record and the page's storage a moment later.
  const fs::path cache = scratch / "caches/WebKit";
  const fs::path data = scratch / "documents/WebKit";
  EXPECT_TRUE(eventually([&] { return !fileHolding(cache, "page.html?q=tok123").empty(); }))
      << "no cache record in the game's caches folder";
  EXPECT_TRUE(eventually([&] { return !fileHolding(data, "visited").empty(); }))
      << "no page storage in the game's documents folder";
  stopClient();

  for (const char* folder : {"home/.cache/gxclient", "home/.local/share/gxclient"}) {
    EXPECT_FALSE(fs::exists(scratch / folder)) << folder;
  }
  for (const char* folder : {"home", "caches", "documents"}) {
    for (const std::string& secret : {user, password, basic}) {
      EXPECT_EQ(fileHolding(scratch / folder, secret), "") << secret;
    }
  }
  // The files' privacy rests on their two folders, the owner's alone: the
  // browser engine's processes and threads make files at any time, with
  // whatever mode they choose, which no setting of this process holds.
  for (const fs::path& root : {cache, data}) {
    struct stat info {};
    ASSERT_EQ(lstat(root.c_str(), &info), 0) << root;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << root << " is no folder of its own";
    EXPECT_EQ(info.st_uid, geteuid()) << root;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << root;
  }
}

}  // namespace
}  // namespace gx::test
