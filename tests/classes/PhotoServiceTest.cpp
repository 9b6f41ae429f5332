// Photo capture through the picker stand-in, which answers from the device
// settings on the next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/devices/PhotoService.h"
#include "DeviceServicesTest.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/RootViewController.h"
#include "engine/platform/linux/DeviceInfo.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "support/PngFixtures.h"
#include "support/RecordingScriptEngine.h"

namespace gx {
namespace {

// A PNG of one colour.
std::string plainPng(int width, int height) {
  // Three bytes per pixel, all 200, make an even grey. Casting the width first keeps the whole
  // product in size_t: 400 x 300 x 3 is 360000 bytes.
  const std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3, 200);
  const std::vector<unsigned char> png = test::encodePng(PNG_FORMAT_RGB, pixels, width, height);
  // The iterator range keeps the zero bytes of the PNG, where a C string would end at the first
  // one.
  return std::string(png.begin(), png.end());
}

// Installs a recording script engine and a root controller of its own, so a test can see both the
// statements run for scripts and the picker or popover on show.
class PhotoServiceTest : public test::DeviceServicesTest {
 protected:
  void SetUp() override {
    DeviceServicesTest::SetUp();
    scripts = test::RecordingScriptEngine::install();
    RootViewController::setKeyWindowRootViewController(&root);
    // The tablet flag is set through a static call and outlives a test, so each one starts as a
    // phone.
    DeviceInfo::setTablet(false);
  }
  void TearDown() override {
    // The key window holds a pointer to the root member, which dies with the fixture, so it is
    // cleared first.
    RootViewController::setKeyWindowRootViewController(nullptr);
    root.SetPicker(nullptr);
    root.SetPopover(nullptr);
    DeviceServicesTest::TearDown();
  }

  RootViewController root;
  PhotoService* photos = PhotoService::sharedPhotoService();
  test::RecordingScriptEngine* scripts = nullptr;
};

TEST_F(PhotoServiceTest, LibraryPickIsSavedAHundredWideAndScriptsAreTold) {
  EXPECT_EQ(photos->GetFilePath(), nullptr);
  DeviceServiceSettings::shared().photoLibraryFile = folder.write("pick.png", plainPng(400, 300));
  photos->OpenLocalPhoto();
  EXPECT_TRUE(scripts->statements.empty()) << "the player answers on the next frame";
  ASSERT_NE(root.GetPicker(), nullptr);
  EXPECT_EQ(root.GetPopover(), nullptr) << "a phone shows the picker full screen";
  runFrame();
  EXPECT_EQ(scripts->statements, std::vector<std::string>{"LeavePhotoSelect()"});
  ASSERT_NE(photos->GetFilePath(), nullptr);
  // The reported path is the folder; the picture itself is image.png inside it.
  EXPECT_EQ(photos->GetFilePath(), folder / "Documents");
  EXPECT_STREQ(photos->reportedFilePath(), photos->GetFilePath());
  CCImage* saved = new CCImage();
  const std::string bytes = test::TemporaryFolder::read(folder / "Documents/image.png");
  ASSERT_TRUE(saved->initWithFileData(bytes.data(), static_cast<long>(bytes.size())));
  EXPECT_EQ(saved->getWidth(), 100);
  // The height follows the scale of the width: 300 x 100 / 400 = 75.
  EXPECT_EQ(saved->getHeight(), 75);
  saved->release();
  EXPECT_EQ(root.GetPicker(), nullptr) << "closed";
}

TEST_F(PhotoServiceTest, WithoutACameraTakePhotoOnlyLogs) {
  // A camera file is set but hasCamera is not, so the log line comes from the missing camera and
  // not from a missing picture.
  DeviceServiceSettings::shared().cameraFile = folder.write("cam.png", plainPng(10, 10));
  testing::internal::CaptureStdout();
  photos->TakePhoto();
  runFrame();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: 无法打开照相机\n");
  EXPECT_EQ(root.GetPicker(), nullptr);
  EXPECT_TRUE(scripts->statements.empty());
}

TEST_F(PhotoServiceTest, CancelRunsNoStatementAndKeepsTheEarlierPath) {
  DeviceServiceSettings& settings = DeviceServiceSettings::shared();
  settings.hasCamera = true;
  settings.cameraFile = folder.write("cam.png", plainPng(50, 50));
  photos->TakePhoto();
  runFrame();
  ASSERT_EQ(scripts->statements.size(), 1u);
  // With a camera present, an empty file name stands for a cancel. The count stays at 1, from the
  // first photo, and the path from that photo stays too.
  settings.cameraFile.clear();  // the player cancels
  photos->TakePhoto();
  runFrame();
  EXPECT_EQ(scripts->statements.size(), 1u);
  EXPECT_EQ(photos->GetFilePath(), folder / "Documents");
  EXPECT_EQ(root.GetPicker(), nullptr);
}

TEST_F(PhotoServiceTest, TabletShowsAPopoverAndTheDriverWinsOverTheSettings) {
  DeviceInfo::setTablet(true);
  DeviceServiceSettings::shared().photoLibraryFile = folder.write("pick.png", plainPng(400, 300));
  photos->OpenLocalPhoto();
  PhotoPopover* popover = root.GetPopover();
  ASSERT_NE(popover, nullptr);
  EXPECT_TRUE(popover->isPresented());
  // The settings still name a picture, which the next frame would have delivered. The cancel
  // closes the popover at once, and the frame that follows adds neither a statement nor a path.
  root.GetPicker()->cancel();  // the driver cancels before the frame
  EXPECT_EQ(root.GetPopover(), nullptr);
  runFrame();
  EXPECT_TRUE(scripts->statements.empty());
  EXPECT_EQ(photos->GetFilePath(), nullptr);
  DeviceInfo::setTablet(false);
}

}  // namespace
}  // namespace gx
