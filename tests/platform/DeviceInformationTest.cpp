/*
 * Checks the C-style device functions that the game calls, from carrier texts and stored ids to
 * opening a web page. The first fixture points the Documents folder, and with it the keychain, at
 * a temporary folder, so stored ids start out empty in its tests. The second runs a real scene on
 * a test view, because a page is handed on only when a scene is running. Log lines are compared by
 * capturing standard output.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "engine/core/CCDirector.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/DeviceInformation.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/DeviceInfo.h"
#include "support/EngineTest.h"
#include "support/GLTestContext.h"
#include "support/ManualClock.h"
#include "support/OutOfDescriptors.h"
#include "support/TestGLView.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// The device functions with the Documents folder (and so the keychain) in
// a fresh folder.
class DeviceInformationTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DeviceFolders::setDocumentsDirectory(m_folder / "Documents");
  }
  void TearDown() override {
    // Folder and carrier are process-wide, so they are reset here before the base class is taken
    // down.
    DeviceFolders::setDocumentsDirectory("");
    DeviceInfo::setCarrier({});
    EngineTest::TearDown();
  }

  test::TemporaryFolder m_folder;
};

// The first text joins country and network code, "460" and "01" to "46001", and is empty when
// either is missing. The operator's name needs the network code but not the country code, as rows
// two and three show.
TEST_F(DeviceInformationTest, CarrierTexts) {
  struct Case {
    DeviceInfo::Carrier carrier;
    const char* imei;
    const char* mobileType;
  };
  const Case cases[] = {
      {{"460", "01", "China Unicom"}, "46001", "China Unicom"},
      {{"460", "", "China Unicom"}, "", ""},
      {{"", "01", "China Unicom"}, "", "China Unicom"},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imei);
    DeviceInfo::setCarrier(c.carrier);
    EXPECT_STREQ(getIMEIInfo(), c.imei);
    EXPECT_STREQ(getMobileTypeInfo(), c.mobileType);
  }
}

TEST_F(DeviceInformationTest, SystemTextsAnswer) {
  EXPECT_STREQ(getOsInfo(), "Linux");
  EXPECT_STRNE(getSoftwareVersionInfo(), "");
  EXPECT_STRNE(getBuildInfo(), "");
  const std::string network = getNetworTypeInfo();
  EXPECT_TRUE(network == "WIFI" || network == "NO_NETWORK") << network;
  ExitGame();
}

// The argument counts only while no id is stored; after "A" is kept, another id or null still gets
// "A".
TEST_F(DeviceInformationTest, UdidKeepsTheFirstIdEverGiven) {
  EXPECT_STREQ(getUDID("A"), "A");
  EXPECT_STREQ(getUDID("B"), "A");
  EXPECT_STREQ(getUDID(nullptr), "A");
}

TEST_F(DeviceInformationTest, UdidKeepsTheDeviceThroughAMomentWithoutFileDescriptors) {
  EXPECT_STREQ(getUDID("A"), "A");
  CommonSetUEID("token", "login");
  testing::internal::CaptureStdout();
  std::string udid;
  std::string token;
  {
    test::OutOfDescriptors none;
    ASSERT_TRUE(none.exhausted());
    const char* device = getUDID("B");
    const char* login = CommonGetUEID("token");
    udid = device ? device : "(null)";
    token = login ? login : "(null)";
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(udid, "A");
  EXPECT_EQ(token, "login");
  EXPECT_STREQ(getUDID("C"), "A") << "no new device once the file reads again";
  EXPECT_STREQ(CommonGetUEID("token"), "login");
}

// Callers must expect two kinds of nothing: a name never set, or set to null, reads as "", while a
// value outside ASCII or a null name reads as null.
TEST_F(DeviceInformationTest, UeidItemsAndTheirStore) {
  EXPECT_STREQ(CommonGetUEID("never"), "");
  CommonSetUEID("name", "value");
  CommonSetUEID("other", "x");
  EXPECT_STREQ(CommonGetUEID("name"), "value");
  CommonSetUEID("name", nullptr);
  EXPECT_STREQ(CommonGetUEID("name"), "");
  CommonSetUEID("wide", "\xe4\xb8\xad");
  EXPECT_EQ(CommonGetUEID("wide"), nullptr);
  EXPECT_EQ(CommonGetUEID(nullptr), nullptr);

  struct stat info {};
  ASSERT_EQ(stat((m_folder / "Documents/keychain").c_str(), &info), 0);
  // The mask drops the file type and leaves the permission bits: the owner may read and write,
  // others nothing.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(DeviceInformationTest, AddressAndDeviceIdAreKeptRandomIdentifiers) {
  const std::string address = getMacInfo();
  EXPECT_EQ(address.size(), 12u);
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF"), std::string::npos) << address;
  EXPECT_EQ(getMacInfo(), address);
  const std::string id = getDeviceID();
  // The form of the id depends on the version's leading number. "6.8.0" reads as 6.8 and gives the
  // 12-digit address; from 7.0 on it is a 36-character id, 32 digits and 4 dashes.
  if (std::atof(getSoftwareVersionInfo()) >= 7.0) {
    EXPECT_EQ(id.size(), 36u) << id;
  } else {
    EXPECT_EQ(id, address);
  }
  EXPECT_EQ(getDeviceID(), id);
}

TEST_F(DeviceInformationTest, AddressThatCannotBeKeptIsNullWithAnErrorLine) {
  DeviceFolders::setDocumentsDirectory(m_folder.write("plain", "x"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(getMacInfo(), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: Error: the keychain cannot keep gx.device.address\n"), std::string::npos) << log;
}

TEST_F(DeviceInformationTest, LuaLogPrintsTheMessageAsPlainText) {
  testing::internal::CaptureStdout();
  // The message must not serve as a format string, since "%s" would then read an argument that was
  // never passed. Null prints as an empty line after the prefix.
  CCLuaLog("100% %s %d done");
  CCLuaLog(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: 100% %s %d done\nGX: \n");
}

// At scale 2 the frame is halved and the fraction cut off, not rounded: 2047.9 / 2 = 1023.95 gives
// 1023. A scale of 3 leaves the frame undivided.
TEST_F(DeviceInformationTest, WebPageSizeFromTheFrame) {
  struct Case {
    CCSize frame;
    float scale;
    CCSize expected;
  };
  const Case cases[] = {
      {CCSize(2048, 1536), 2.0f, CCSize(1024, 768)},
      {CCSize(2047.9f, 1535.5f), 2.0f, CCSize(1023, 767)},
      {CCSize(1024.7f, 768.2f), 1.0f, CCSize(1024, 768)},
      {CCSize(2048, 1536), 3.0f, CCSize(2048, 1536)},
  };
  for (const Case& c : cases) {
    const CCSize size = innerWebPageSize(c.frame, c.scale);
    EXPECT_EQ(size.width, c.expected.width);
    EXPECT_EQ(size.height, c.expected.height);
  }
}

TEST_F(DeviceInformationTest, WebPageWithoutARunningSceneIsLoggedOnly) {
  ASSERT_EQ(CCDirector::sharedDirector()->getRunningScene(), nullptr);
  testing::internal::CaptureStdout();
  openInnerUrl("http://example.invalid/?token=t0ken#frag", "Title");
  // A missing url is reported as such although there is no scene either, so the url is checked
  // first. In the line above, the query and fragment stay out of the log, and the token with them.
  openInnerUrl(nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: openInnerUrl: no running scene to show http://example.invalid/ over\n"
            "GX: openInnerUrl: no url given\n");
}

// A running scene on a view of 2048 x 1536 pixels at content scale 2.
class WebPageTest : public test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    kmGLFreeAll();
    m_director = CCDirector::sharedDirector();
    // The director gets a plain pointer to a member, which lives until after TearDown has released
    // the director.
    m_director->setOpenGLView(&m_view);
    m_director->setContentScaleFactor(2.0f);
    m_director->runWithScene(CCScene::create());
    m_clock.advanceSeconds(1.0 / 60);
    // One pass of the main loop makes the queued scene the running one.
    m_director->mainLoop();
  }
  void TearDown() override {
    m_director->release();
    CCScriptEngineManager::purgeSharedManager();
    kmGLFreeAll();
    GLTest::TearDown();
  }

  test::ManualClock m_clock;
  test::TestGLView m_view{2048, 1536};
  CCDirector* m_director = nullptr;
};

TEST_F(WebPageTest, PageIsSizedToTheFrameInPointsAndHandedToTheWebLayer) {
  ASSERT_NE(m_director->getRunningScene(), nullptr);
  testing::internal::CaptureStdout();
  openInnerUrl("http://example.invalid/news", "News");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: openInnerUrl: no web layer to show http://example.invalid/news\n");

  std::string shown;
  // The opener holds a reference to a local string, so it is removed before the test ends. A null
  // title reaches it as "", hence the two spaces in the expected text.
  setInnerWebPageOpener([&shown](const char* url, const char* title, const CCSize& size) {
    shown = std::string(url) + " " + title + " " + std::to_string(static_cast<int>(size.width)) + "x" +
            std::to_string(static_cast<int>(size.height));
  });
  openInnerUrl("http://example.invalid/news", nullptr);
  EXPECT_EQ(shown, "http://example.invalid/news  1024x768");
  // Cleared so that the empty text below proves the file url never reached the opener.
  shown.clear();
  openInnerUrl("file:///etc/passwd", "T");
  EXPECT_EQ(shown, "");
  setInnerWebPageOpener(nullptr);
}

}  // namespace
}  // namespace gx
