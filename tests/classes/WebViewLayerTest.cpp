// In-game web pages: openInnerUrl over a running scene on a view of 2048 x
// 1536 pixels at content scale 2, with the recording web view.
#include <gtest/gtest.h>
#include <link.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/devices/CCWebViewIos.h"
#include "Classes/devices/WebViewLayer.h"
#include "DeviceServicesTest.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCScene.h"
#include "engine/nodes/CCTransitionFade.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/DeviceInformation.h"
#include "engine/platform/linux/AlertView.h"
#include "engine/platform/linux/PlatformView.h"
#include "engine/platform/linux/WebPageWindow.h"
#include "support/GLTestContext.h"
#include "support/ManualClock.h"
#include "support/TestGLView.h"

namespace gx {
namespace {

class WebViewLayerTest : public test::DeviceServicesTest {
 protected:
  void SetUp() override {
    DeviceServicesTest::SetUp();
    ASSERT_NE(test::sharedGLContext(), nullptr);
    kmGLFreeAll();
    director = CCDirector::sharedDirector();
    director->setOpenGLView(&view);
    director->setContentScaleFactor(2.0f);
    director->runWithScene(CCScene::create());
    clock.advanceSeconds(1.0 / 60);
    director->mainLoop();
    installInnerWebPage();
  }
  void TearDown() override {
    CCSetMessageBoxPresenter(nullptr);
    setInnerWebPageOpener(nullptr);
    DeviceServicesTest::TearDown();
    kmGLFreeAll();
  }

  WebViewLayer* openedLayer() { return layerIn(director->getRunningScene()); }
  static WebViewLayer* layerIn(CCScene* scene) {
    CCArray* children = scene->getChildren();
    if (children == nullptr || children->count() == 0) return nullptr;
    return dynamic_cast<WebViewLayer*>(children->lastObject());
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock.advanceSeconds(1.0 / 60);
      director->mainLoop();
    }
  }
  static const std::vector<PlatformView*>& overlay() { return PlatformView::glViewOverlay()->subviews(); }

  test::ManualClock clock;
  test::TestGLView view{2048, 1536};
  CCDirector* director = nullptr;
};

TEST_F(WebViewLayerTest, PageOpensInPointsWithAFortyPointToolbarAndStaysInertUntilLoaded) {
  openInnerUrl("https://example.invalid/news?id=7", "公告");
  WebViewLayer* layer = openedLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getContentSize().width, 1024);
  EXPECT_EQ(layer->getContentSize().height, 768);
  EXPECT_EQ(layer->getPosition().x, 0);
  EXPECT_EQ(layer->getPosition().y, 0);

  CCWebViewIos* platform = layer->platformView();
  ASSERT_NE(platform, nullptr);
  ASSERT_EQ(overlay().size(), 1u);
  PlatformView* container = overlay()[0];
  EXPECT_EQ(container, platform->container());
  EXPECT_TRUE(container->frame.equals(CCRect(0, 0, 1024, 768)));
  ASSERT_EQ(container->subviews().size(), 2u);
  PlatformToolbar* toolbar = platform->toolbar();
  WebView* web = platform->webView();
  EXPECT_EQ(container->subviews()[0], toolbar);
  EXPECT_EQ(container->subviews()[1], web);
  EXPECT_TRUE(toolbar->frame.equals(CCRect(0, 0, 1024, 40)));
  EXPECT_EQ(toolbar->barStyle, PlatformToolbar::kBarStyleBlack);
  EXPECT_FALSE(toolbar->translucent);
  ASSERT_EQ(toolbar->items().size(), 4u);
  EXPECT_EQ(toolbar->items()[0].title, "完成");
  EXPECT_EQ(toolbar->items()[0].style, PlatformToolbar::kItemStyleDone);
  EXPECT_EQ(toolbar->items()[1].kind, PlatformToolbar::kItemFlexibleSpace);
  EXPECT_EQ(toolbar->items()[2].title, "公告");
  EXPECT_EQ(toolbar->items()[3].kind, PlatformToolbar::kItemFlexibleSpace);
  EXPECT_TRUE(toolbar->itemsAnimated());

  EXPECT_TRUE(web->frame.equals(CCRect(0, 40, 1024, 728)));
  EXPECT_FALSE(web->scalesPageToFit);
  EXPECT_EQ(web->currentURL(), "https://example.invalid/news?id=7");
  EXPECT_EQ(web->delegate(), platform);
  EXPECT_FALSE(web->userInteractionEnabled);
  clock.advanceSeconds(1.0 / 60);
  director->mainLoop();
  EXPECT_FALSE(web->userInteractionEnabled) << "inert until the page loads";
  web->finishLoad();
  EXPECT_TRUE(web->userInteractionEnabled);
}

TEST_F(WebViewLayerTest, FailedLoadShowsOneAlertExceptWhenCancelled) {
  struct Case {
    int code;
    size_t alerts;
  } const cases[] = {{-1009, 1}, {-999, 0}, {-1001, 1}};
  for (const Case& c : cases) {
    AlertView::clear();
    openInnerUrl("http://example.invalid/", "T");
    WebView* web = openedLayer()->platformView()->webView();
    web->failLoad(c.code);
    ASSERT_EQ(AlertView::openAlerts().size(), c.alerts) << c.code;
    EXPECT_FALSE(web->userInteractionEnabled) << c.code;
    if (c.alerts == 1) {
      const AlertView::Record& alert = AlertView::openAlerts()[0];
      EXPECT_EQ(alert.title, "Network Error");
      EXPECT_EQ(alert.message, "Unable to load the page. Please keep network connection.");
      EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
      EXPECT_TRUE(AlertView::pressButton(0, 0));
      EXPECT_NE(openedLayer(), nullptr) << "a failed page stays open";
    }
  }
}

/// A presenter that keeps, for each alert box, what runs when it closes.
std::vector<std::function<void()>>& openBoxes() {
  static std::vector<std::function<void()>> boxes;
  return boxes;
}
void keepBox(const char*, const char*, std::function<void()> closed) { openBoxes().push_back(std::move(closed)); }

TEST_F(WebViewLayerTest, AFailedPageAlertGoesWhenItsBoxCloses) {
  openBoxes().clear();
  CCSetMessageBoxPresenter(keepBox);
  AlertView::show("Other", "Another alert.", {"OK"}, nullptr);
  openInnerUrl("http://example.invalid/", "T");
  openedLayer()->platformView()->webView()->failLoad(-1009);
  ASSERT_EQ(AlertView::openAlerts().size(), 2u);
  ASSERT_EQ(openBoxes().size(), 2u);
  // The page closes before its alert: the record still goes, telling nobody.
  ASSERT_TRUE(openedLayer()->platformView()->toolbar()->pressItem(0));
  test::EngineTest::drainPool();
  openBoxes()[1]();
  ASSERT_EQ(AlertView::openAlerts().size(), 1u) << "the closed box's record goes";
  EXPECT_EQ(AlertView::openAlerts()[0].title, "Other") << "and only that one";
  openBoxes()[0]();
  EXPECT_TRUE(AlertView::openAlerts().empty());
}

TEST_F(WebViewLayerTest, DoneRemovesTheLayerAndLeavesNoViewBehind) {
  openInnerUrl("http://example.invalid/", "T");
  WebViewLayer* layer = openedLayer();
  ASSERT_NE(layer, nullptr);
  layer->platformView()->webView()->failLoad(-1009);
  ASSERT_TRUE(layer->platformView()->toolbar()->pressItem(0));
  EXPECT_EQ(openedLayer(), nullptr);
  EXPECT_TRUE(overlay().empty());
  test::EngineTest::drainPool();  // the layer goes, and with it its views
  EXPECT_TRUE(overlay().empty());
  EXPECT_TRUE(AlertView::pressButton(0, 0)) << "an alert outliving the page tells nobody";
}

TEST_F(WebViewLayerTest, HeadlessThePageIsLoggedAndLeavesNoLayer) {
  director->getRunningScene()->addChild(CCNode::create());  // the game's own layer
  const unsigned before = CCObject::liveObjectCount();
  WebPageWindow::choose(WebPagePresentation::Headless);
  testing::internal::CaptureStdout();
  openInnerUrl("https://example.invalid/news?token=secret", "公告");
  const std::string log = testing::internal::GetCapturedStdout();
  WebPageWindow::choose(WebPagePresentation::Recording);
  EXPECT_NE(log.find("web page \"公告\" not shown (no display): https://example.invalid/news"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  EXPECT_EQ(openedLayer(), nullptr);
  EXPECT_TRUE(overlay().empty());
  test::EngineTest::drainPool();
  EXPECT_EQ(CCObject::liveObjectCount(), before);
}

/// A node that opens a page as it enters, as a scene's "enter" handler does.
class OpensPageOnEnter : public CCNode {
 public:
  static OpensPageOnEnter* create(const char* url) {
    auto* node = new OpensPageOnEnter(url);
    node->autorelease();
    return node;
  }
  void onEnter() override {
    CCNode::onEnter();
    openInnerUrl(m_url, "T");
  }

 private:
  explicit OpensPageOnEnter(const char* url) : m_url(url) {}
  const char* m_url;
};

// The scene that enters through a fade opens the page while the fade is the
// running scene: the page stays once the fade has handed over.
TEST_F(WebViewLayerTest, APageOpenedDuringATransitionStaysWithTheSceneItBringsIn) {
  CCScene* second = CCScene::create();
  second->addChild(OpensPageOnEnter::create("http://example.invalid/news"));
  director->replaceScene(CCTransitionFade::create(0.5f, second));
  frames(1);
  ASSERT_NE(director->getRunningScene(), second) << "the fade runs";
  EXPECT_NE(layerIn(second), nullptr) << "the page's layer is in the scene coming in";
  testing::internal::CaptureStdout();
  frames(60);  // the fade's 0.5 s and the hand-over
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(director->getRunningScene(), second);
  WebViewLayer* layer = openedLayer();
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(overlay().size(), 1u);
  EXPECT_EQ(overlay()[0], layer->platformView()->container());
  EXPECT_EQ(log.find("closed"), std::string::npos) << log;
  layer->platformView()->webView()->finishLoad();
  EXPECT_TRUE(layer->platformView()->webView()->userInteractionEnabled) << "the page still loads";
}

// A page opened in the same call that asks for a change of scene belongs
// to the scene coming in, also when a fade brings it in, and runs on once
// the change is over (the fade's 0.5 s, then 4 s).
TEST_F(WebViewLayerTest, APageOpenedWithAChangeOfSceneBelongsToTheSceneComingIn) {
  struct Case {
    const char* name;
    std::function<void(CCScene*)> change;
  } const cases[] = {
      {"fade", [this](CCScene* scene) { director->replaceScene(CCTransitionFade::create(0.5f, scene)); }},
      {"replace", [this](CCScene* scene) { director->replaceScene(scene); }},
      {"push", [this](CCScene* scene) { director->pushScene(scene); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCScene* second = CCScene::create();
    c.change(second);
    openInnerUrl("http://example.invalid/news", "T");
    ASSERT_NE(layerIn(second), nullptr);
    testing::internal::CaptureStdout();
    frames(30 + 240);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(director->getRunningScene(), second);
    ASSERT_EQ(openedLayer(), layerIn(second));
    CCWebViewIos* platform = openedLayer()->platformView();
    EXPECT_TRUE(platform->shown());
    ASSERT_EQ(overlay().size(), 1u);
    EXPECT_EQ(overlay()[0], platform->container());
    EXPECT_EQ(log.find("closed"), std::string::npos) << log;
    platform->webView()->finishLoad();
    EXPECT_TRUE(platform->webView()->userInteractionEnabled) << "the page still loads";
    ASSERT_TRUE(platform->toolbar()->pressItem(0));
    EXPECT_TRUE(overlay().empty());
  }
}

// A page shows only while its scene runs: hidden, still open, while a
// pushed scene covers it; shown again when that scene is popped; closed
// when its scene goes without running again.
TEST_F(WebViewLayerTest, APageIsHiddenWhileAPushedSceneCoversItsScene) {
  CCScene* first = director->getRunningScene();
  openInnerUrl("http://example.invalid/news", "T");
  WebViewLayer* layer = layerIn(first);
  ASSERT_NE(layer, nullptr);
  CCWebViewIos* platform = layer->platformView();
  EXPECT_TRUE(platform->shown());
  director->pushScene(CCScene::create());
  EXPECT_TRUE(platform->shown()) << "until the pushed scene takes over";
  frames(1);
  EXPECT_FALSE(platform->shown());
  ASSERT_EQ(overlay().size(), 1u) << "still open";
  EXPECT_EQ(layerIn(first), layer);
  testing::internal::CaptureStdout();
  director->popScene();
  frames(1);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(platform->shown());
  EXPECT_NE(log.find("GX: web page \"T\" shown over the game (1024 x 768)\n"), std::string::npos) << log;

  // Covered again, its scene goes under the one on top.
  director->pushScene(CCScene::create());
  frames(1);
  EXPECT_FALSE(platform->shown());
  testing::internal::CaptureStdout();
  director->popScene();
  director->replaceScene(CCScene::create());
  frames(1);
  test::EngineTest::drainPool();
  log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(overlay().empty());
  EXPECT_NE(log.find("GX: web page \"T\" closed with its scene: http://example.invalid/news\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("shown"), std::string::npos) << log;
}

// However the page's scene goes, the page goes with it and says so, also
// while the game keeps the scene that went; the done button closes it
// without that line.
TEST_F(WebViewLayerTest, APageClosedWithItsSceneIsLogged) {
  const char* const address = "http://alice:pa55word@example.invalid/news?token=secret";
  CCScene* kept = nullptr;
  struct Case {
    const char* name;
    bool duringTransition;  // opened by the scene a fade brings in
    std::function<void()> close;
    bool logged;
  } const cases[] = {
      {"done button", false, [this] { openedLayer()->platformView()->toolbar()->pressItem(0); }, false},
      {"scene replaced", false, [this] { director->replaceScene(CCScene::create()); }, true},
      {"scene replaced and kept", false,
       [&] {
         kept = director->getRunningScene();
         kept->retain();
         director->replaceScene(CCScene::create());
       },
       true},
      {"fade replaced before its end", true, [this] { director->replaceScene(CCScene::create()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.duringTransition) {
      CCScene* second = CCScene::create();
      second->addChild(OpensPageOnEnter::create(address));
      director->replaceScene(CCTransitionFade::create(0.5f, second));
    } else {
      openInnerUrl(address, "公告");
    }
    frames(1);
    ASSERT_EQ(overlay().size(), 1u);
    testing::internal::CaptureStdout();
    c.close();
    frames(2);
    test::EngineTest::drainPool();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(overlay().empty());
    if (kept != nullptr) kept->release();
    kept = nullptr;
    const std::string line = std::string("GX: web page \"") + (c.duringTransition ? "T" : "公告") +
                             "\" closed with its scene: http://@example.invalid/news\n";
    EXPECT_EQ(log.find(line) != std::string::npos, c.logged) << log;
    EXPECT_EQ(log.find("closed"), log.rfind("closed")) << "one line\n" << log;
    EXPECT_EQ(log.find("alice"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  }
}

// The browser engine is opened with the first page window, not at launch:
// choosing windows loads nothing, and nothing here links it.
TEST_F(WebViewLayerTest, ChoosingPageWindowsLoadsNoBrowserEngine) {
  WebPageWindow::choose(WebPagePresentation::Window);
  WebPageWindow::choose(WebPagePresentation::Recording);
  std::string loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (std::string(info->dlpi_name).find("libwebkit2gtk") != std::string::npos) {
          *static_cast<std::string*>(data) = info->dlpi_name;
        }
        return 0;
      },
      &loaded);
  EXPECT_EQ(loaded, "");
}

TEST_F(WebViewLayerTest, OnlyHttpAndHttpsPagesOpen) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "ftp://example.invalid/",
                          "example.invalid/page"}) {
    testing::internal::CaptureStdout();
    openInnerUrl(url, "T");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("only http and https pages open"), std::string::npos) << url;
    EXPECT_EQ(openedLayer(), nullptr) << url;
    EXPECT_TRUE(overlay().empty()) << url;
  }
  openInnerUrl("HTTPS://example.invalid/", "T");
  EXPECT_NE(openedLayer(), nullptr);
}

}  // namespace
}  // namespace gx
