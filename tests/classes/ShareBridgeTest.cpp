// The share bridges: screenshots drawn for real on the offscreen context,
// the chat and microblog fakes, and the messenger through its SDK to the
// fake messenger.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../kavel/FakeMessengerPeer.h"
#include "Classes/devices/ShareControllers.h"
#include "DeviceServicesTest.h"
#include "KavelOpenSDK/Classes/APIManager/KVAPIManager.h"
#include "KavelOpenSDK/Classes/APIManager/KVApi.h"
#include "KavelOpenSDK/Classes/KVSDKSettings.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/Pasteboard.h"
#include "engine/platform/linux/RecordingShareSdk.h"
#include "engine/platform/linux/UrlRouter.h"
#include "support/GLTestContext.h"
#include "support/ManualClock.h"
#include "support/PngFixtures.h"
#include "support/ScopedEnvironment.h"
#include "support/TestGLView.h"

namespace gx {
namespace {

// The view is created at this size, and the screenshot checks count their pixels from it.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A window of 64 x 48 showing red with a blue 16 x 12 block at the bottom
// left; "thumb.png" is a bundle resource on the search path.
class ShareBridgeTest : public test::DeviceServicesTest {
 protected:
  // Draws one real frame before each test, so that a screenshot has something to show. The matrix
  // stacks are freed first to start from a fresh state, and the scene needs the view to be set
  // before it runs.
  void SetUp() override {
    DeviceServicesTest::SetUp();
    ASSERT_NE(test::sharedGLContext(), nullptr);
    kmGLFreeAll();
    director = CCDirector::sharedDirector();
    director->setContentScaleFactor(1);
    director->setOpenGLView(&view);
    CCScene* scene = CCScene::create();
    // Without a size the layer fills the window. The blue one is added after it and so is drawn on
    // top.
    scene->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255)));
    scene->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), 16, 12));
    director->runWithScene(scene);
    clock.advanceSeconds(1.0 / 60);
    director->mainLoop();
    // A 4 x 4 picture with every colour byte at 90. Its size and contents differ from a
    // screenshot's, so the tests can tell which of the two was sent.
    const std::vector<unsigned char> pixels(4 * 4 * 3, 90);
    const std::vector<unsigned char> png = test::encodePng(PNG_FORMAT_RGB, pixels, 4, 4);
    thumb = std::string(png.begin(), png.end());
    folder.write("bundle/thumb.png", thumb);
    CCFileUtils::sharedFileUtils()->setSearchPaths({folder / "bundle"});
  }
  void TearDown() override {
    // The search path points into this test's folder, so the shared file utilities are dropped
    // before the next test.
    CCFileUtils::purgeSharedFileUtils();
    DeviceServicesTest::TearDown();
    kmGLFreeAll();
  }

  static CCImage* decode(const std::string& bytes) {
    CCImage* image = new CCImage();
    // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning a pointer
    // cannot do.
    EXPECT_TRUE(image->initWithFileData(bytes.data(), static_cast<long>(bytes.size())));
    // The caller gets an image it does not own and must not release; it lasts until the
    // autorelease pool is emptied.
    image->autorelease();
    return image;
  }
  static test::Rgba pixel(const CCImage* image, int x, int y) {
    // Rows follow each other without gaps, four bytes a pixel, so pixel (15, 36) of a 64 wide
    // image starts at byte (36 * 64 + 15) * 4 = 9276. Nothing checks the range: x and y must lie
    // inside the image.
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  RecordingShareSdk* chat = RecordingShareSdk::instance("chat");
  RecordingShareSdk* microblog = RecordingShareSdk::instance("microblog");
  test::ManualClock clock;
  test::TestGLView view{kWidth, kHeight};
  CCDirector* director = nullptr;
  std::string thumb;
};

TEST_F(ShareBridgeTest, ScreenshotIsAWindowSizedPngOfTheRunningScene) {
  // Under a mask of 022 a file made with the usual mode would come out as 0644. The 0600 expected
  // below therefore has to come from the code and not from the mask the tests happen to run with.
  const mode_t umaskBefore = umask(022);
  ASSERT_TRUE(ShareHelper::SaveScreenShot("shot.png"));
  umask(umaskBefore);
  struct stat file {};
  ASSERT_EQ(stat((folder / "Documents/shot.png").c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u) << "the player's screenshot is theirs alone";
  CCImage* shot = decode(test::TemporaryFolder::read(folder / "Documents/shot.png"));
  ASSERT_EQ(shot->getWidth(), kWidth);
  ASSERT_EQ(shot->getHeight(), kHeight);
  const test::Rgba red{255, 0, 0, 255};
  const test::Rgba blue{0, 0, 255, 255};
  // Rows run from the top; the blue block covers x < 16 and the lowest 12 rows.
  EXPECT_EQ(pixel(shot, 0, 0), red);
  EXPECT_EQ(pixel(shot, kWidth - 1, kHeight - 1), red);
  EXPECT_EQ(pixel(shot, 16, kHeight - 1), red);
  // The pixels are taken on both sides of the block's edges: row 36 is its top row and row 35 is
  // red, column 15 is its last and column 16 is red. An image upside down or shifted by one fails.
  EXPECT_EQ(pixel(shot, 15, kHeight - 12), blue);
  EXPECT_EQ(pixel(shot, 0, kHeight - 1), blue);
  EXPECT_EQ(pixel(shot, 0, kHeight - 13), red);
  // A name that climbs out at once, one that first enters a folder and then climbs out, and an
  // absolute path are all refused; a screenshot can only land in its own folder.
  for (const char* name : {"../x.png", "a/../../x.png", "/tmp/x.png"}) {
    EXPECT_FALSE(ShareHelper::SaveScreenShot(name)) << name;
  }
}

TEST_F(ShareBridgeTest, ChatSendsCarryTheirOwnSceneAndRegisterOnce) {
  WeChatShareController* controller = WeChatShareController::sharedController();
  const size_t registered = chat->registrations().size();
  EXPECT_FALSE(controller->isAppOK());
  EXPECT_EQ(chat->registrations().size(), registered) << "isAppOK registers nothing";
  // Being installed is not enough: the answer turns true only when the app also supports the API.
  DeviceServiceSettings::shared().chatInstalled = true;
  EXPECT_FALSE(controller->isAppOK());
  DeviceServiceSettings::shared().chatApiSupported = true;
  EXPECT_TRUE(controller->isAppOK());

  // The delegate registers once per process: an earlier test may have made it.
  controller->init();
  controller->init();
  ASSERT_LE(chat->registrations().size(), 1u);
  if (!chat->registrations().empty()) {
    EXPECT_EQ(chat->registrations()[0].first, DeviceServiceSettings::shared().chatAppId);
  }

  // The image send below reads this file, so the screenshot has to come first.
  ASSERT_TRUE(ShareHelper::SaveScreenShot("shot.png"));
  controller->sendText("come and play", 0);
  controller->sendImage("shot.png", 1);
  controller->sendLink("Title", "Description", "thumb.png", "https://example.invalid/", 2);
  ASSERT_EQ(chat->sent().size(), 3u);
  EXPECT_EQ(chat->sent()[0].kind, "text");
  EXPECT_EQ(chat->sent()[0].text, "come and play");
  EXPECT_EQ(chat->sent()[1].kind, "image");
  EXPECT_EQ(decode(chat->sent()[1].image)->getWidth(), kWidth);
  EXPECT_EQ(chat->sent()[1].image.compare(0, 4, "\x89PNG"), 0);
  EXPECT_EQ(chat->sent()[2].kind, "link");
  // The thumbnail is the file's own bytes, not a picture encoded again.
  EXPECT_EQ(chat->sent()[2].thumbnail, thumb);
  EXPECT_EQ(chat->sent()[2].url, "https://example.invalid/");
  // Each send used a different scene, equal to its place in the order, so a scene that was fixed
  // or carried over from the send before would show.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(chat->sent()[static_cast<size_t>(i)].scene, i);
  // Spool files are numbered by send: the second send's picture is in chat-2-image.bin and the
  // third send's fields are in chat-3.json.
  EXPECT_EQ(test::TemporaryFolder::read(folder / "Caches/share-spool/chat-2-image.bin"), chat->sent()[1].image);
  EXPECT_NE(test::TemporaryFolder::read(folder / "Caches/share-spool/chat-3.json").find("\"kind\" : \"link\""),
            std::string::npos);
}

TEST_F(ShareBridgeTest, ImageOnlyInTheBundleSendsNothingUntilAScreenshotWritesIt) {
  WeChatShareController* controller = WeChatShareController::sharedController();
  // The picture is looked for among the written documents only. The bundle has a file of this
  // name, but it can serve only as the thumbnail.
  controller->sendImage("thumb.png", 0);
  EXPECT_TRUE(chat->sent().empty());
  ASSERT_TRUE(ShareHelper::SaveScreenShot("thumb.png"));
  controller->sendImage("thumb.png", 0);
  ASSERT_EQ(chat->sent().size(), 1u);
  // A height of 48 shows that the screenshot was sent; the bundle picture is 4 high.
  EXPECT_EQ(decode(chat->sent()[0].image)->getHeight(), kHeight);
  EXPECT_EQ(chat->sent()[0].thumbnail, thumb) << "the bundle image of that name";
}

TEST_F(ShareBridgeTest, NamesLeavingTheirFolderSendNothing) {
  // The file really exists one level above Documents, so "../secret.txt" would find it if the name
  // were followed.
  folder.write("secret.txt", "secret");
  WeChatShareController::sharedController()->sendImage("../secret.txt", 0);
  WeChatShareController::sharedController()->sendLink("T", "D", "../../secret.txt", "https://x.invalid/", 0);
  WeiboShareController::sharedController()->sendImage("t", "../secret.txt");
  WeiboShareController::sharedController()->sendImageByRes("t", (folder / "secret.txt"));
  EXPECT_TRUE(chat->sent().empty());
  // A missing picture still lets the microblog text go out, as MicroblogSendsTextAndPictures
  // shows. A name that leaves its folder stops the whole send.
  EXPECT_TRUE(microblog->sent().empty());
}

TEST_F(ShareBridgeTest, MicroblogSendsTextAndPictures) {
  WeiboShareController* controller = WeiboShareController::sharedController();
  EXPECT_FALSE(controller->isAppOK());
  // Unlike the chat bridge, this one needs only the installed setting.
  DeviceServiceSettings::shared().microblogInstalled = true;
  EXPECT_TRUE(controller->isAppOK());
  ASSERT_TRUE(ShareHelper::SaveScreenShot("shot.png"));
  controller->sendText("hello");
  controller->sendImage("look", "shot.png");
  controller->sendImage("gone", "missing.png");
  // sendImageByRes reads the bundle, while sendImage reads the written documents. Both files exist
  // here under different names, so each call has to look in its own place.
  controller->sendImageByRes("res", "thumb.png");
  ASSERT_EQ(microblog->sent().size(), 4u);
  EXPECT_TRUE(microblog->debugMode());
  EXPECT_EQ(microblog->sent()[0].text, "hello");
  EXPECT_EQ(microblog->sent()[1].image, test::TemporaryFolder::read(folder / "Documents/shot.png"));
  EXPECT_TRUE(microblog->sent()[2].image.empty()) << "sent without a picture";
  EXPECT_EQ(microblog->sent()[3].image, thumb);
}

TEST_F(ShareBridgeTest, MessengerShareReachesTheFakePeer) {
  // The settings and the manager are shared by the whole process, so both start from their
  // defaults here and are put back at the end.
  KVSDKSettings::shared() = KVSDKSettings();
  KVAPIManager::sharedManager()->reset();
  auto board = std::make_shared<MemoryPasteboard>();
  // The SDK and the fake peer talk through this one in-memory pasteboard, so the system's own is
  // not touched. The peer holds a plain pointer to it and is declared later, so it is gone before
  // the board can be.
  KVAPIManager::sharedManager()->setBoard(board);
  test::FakeMessengerPeer peer(board.get());
  KavelShareController* controller = KavelShareController::sharedController();
  controller->init();
  // The manager forgot a registration that an earlier test's init made.
  KVGameApi::registerGame(DeviceServiceSettings::shared().messengerGameId);
  EXPECT_TRUE(controller->isAppOK());
  ASSERT_TRUE(ShareHelper::SaveScreenShot("shot.png"));
  controller->sendText("come and play", 1);
  // A send only starts the exchange. Turning the main-thread queue four times lets the peer take
  // the request before the next one is sent.
  for (int i = 0; i < 4; ++i) MainThreadQueue::sharedQueue()->runPending();
  controller->sendImage("shot.png", "thumb.png", 2);
  for (int i = 0; i < 4; ++i) MainThreadQueue::sharedQueue()->runPending();
  controller->sendLink("Title", "Desc", "thumb.png", "https://example.invalid/", 0);
  for (int i = 0; i < 4; ++i) MainThreadQueue::sharedQueue()->runPending();
  ASSERT_EQ(peer.received.size(), 3u);
  EXPECT_EQ(kvOptionalString(peer.received[0], "text"), "come and play");
  // The scenes 1, 2, 0 do not follow the order of sending, so a scene number taken from a counter
  // would not match.
  EXPECT_EQ(kvInteger(peer.received[0], "scene"), 1);
  EXPECT_EQ(kvInteger(peer.received[1], "scene"), 2);
  EXPECT_EQ(kvInteger(peer.received[2], "scene"), 0);
  KVAPIManager::sharedManager()->reset();
  KVSDKSettings::shared() = KVSDKSettings();
}

// A game decides at start-up whether to show its share button: in a fresh
// process (the "threadsafe" style runs the test again in a new one) the
// first install check answers from the services file, before any other SDK
// call has read it.
class ShareInstallCheckTest : public test::DeviceServicesTest {};

TEST_F(ShareInstallCheckTest, TheFirstCheckAnswersFromTheServicesFile) {
  // "kaveloauth" begins with "kavel" but is not listed, so a check that matched only the beginning
  // of a scheme would wrongly find it installed.
  const std::string file = folder.write("services.json", R"({"installedSchemes": ["kavel", "kavelopenapi"]})");
  // Set in the environment so that the new processes inherit it. It has to stay in place until the
  // last check has run.
  test::ScopedEnvironment services("GX_SERVICES_FILE", file.c_str());
  // The style is a setting for the whole test program, so it is kept here and restored after the
  // loop.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    bool (*check)();
    bool installed;
  } checks[] = {
      {"HasInstallApp kavel", [] { return ShareHelper::HasInstallApp("kavel://"); }, true},
      {"HasInstallApp unlisted", [] { return ShareHelper::HasInstallApp("kaveloauth://"); }, false},
      {"isAppOK", [] { return KavelShareController::sharedController()->isAppOK(); }, true},
      {"isKVAppInstalled", [] { return KVApi::isKVAppInstalled(); }, true},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.name);
    // The result comes back as the exit status, 0 for installed and 1 for not. A new process runs
    // the test again only as far as its own EXPECT_EXIT and skips the earlier ones, so each check
    // really is the first SDK call there.
    EXPECT_EXIT(std::exit(c.check() ? 0 : 1), testing::ExitedWithCode(c.installed ? 0 : 1), "");
  }
  GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ShareBridgeTest, InstalledAppsAnswerThroughTheUrlRouter) {
  // A handler registered for a scheme makes its app count as installed, with no entry in the
  // services file. The handler is never called here, since asking opens nothing.
  const int handle = UrlRouter::sharedRouter()->registerScheme("chatapp", [](const std::string&) {});
  EXPECT_TRUE(ShareHelper::HasInstallApp("chatapp://"));
  EXPECT_FALSE(ShareHelper::HasInstallApp("otherapp://"));
  // Text that is no URL is answered with false, the same as an unknown app.
  EXPECT_FALSE(ShareHelper::HasInstallApp("not a url"));
  EXPECT_FALSE(ShareHelper::HasInstallApp(""));
  // The router is shared, so the scheme would still count as installed in later tests if the
  // handler stayed.
  UrlRouter::sharedRouter()->removeHandler(handle);
}

}  // namespace
}  // namespace gx
