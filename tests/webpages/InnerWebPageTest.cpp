// In-game web pages in windows on a virtual display: a 1280 x 960 pixel
// view at content scale 2 (a 640 x 480 point layer), the game's window at
// (0, 32) on the display, pages from the loopback server.
#include <gtest/gtest.h>

#include <json/json.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

TEST_F(InnerWebPageTest, AFailingAddressShowsTheAlertAndStaysInert) {
  openInnerUrl(("http://127.0.0.1:" + std::to_string(closedPort()) + "/").c_str(), "T");
  WebViewLayer* layer = openedLayer();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(test::XDisplay::waitUntil([] { return !AlertView::openAlerts().empty(); }))
      << "the browser engine never reported the failed load (no alert)";
  const AlertView::Record& alert = AlertView::openAlerts()[0];
  EXPECT_EQ(alert.title, "Network Error");
  EXPECT_EQ(alert.message, "Unable to load the page. Please keep network connection.");
  EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
  EXPECT_FALSE(layer->platformView()->webView()->userInteractionEnabled);
  EXPECT_EQ(openedLayer(), layer) << "a failed page stays open";
  layer->platformView()->pageWindow()->activateDoneButton();
  EXPECT_EQ(openedLayer(), nullptr);
  EXPECT_TRUE(PlatformView::glViewOverlay()->subviews().empty());
}

}  // namespace
}  // namespace gx
