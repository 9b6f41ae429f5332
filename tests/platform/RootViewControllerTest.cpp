/*
 * Follows a picked photo through RootViewController: the callback chooses an image, scales it,
 * saves it as image.png in the Documents folder, tells the scripts and closes the picker and
 * popover. The fixture hands the controller an open picker and a popover, points Documents at a
 * temporary folder and records script statements, so the tests can inspect the file, the stored
 * path and the calls. Pictures of four coloured quadrants show after decoding which part of the
 * source each pixel came from. The last tests call the static scaling function directly, without a
 * picker.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/platform/CCImage.h"
#include "engine/platform/RootViewController.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "support/EngineTest.h"
#include "support/PngFixtures.h"
#include "support/RecordingScriptEngine.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// Holds no alpha, since the test pictures are opaque; expectPixel supplies the 255.
struct Rgb {
  unsigned char r, g, b;
};

// Four distinct colours, one per quadrant, so a flipped, shifted or wrongly cropped picture
// changes the pixels checked.
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kWhite{255, 255, 255};

// An opaque picture split into four quadrants of the given colours
// (top-left, top-right, bottom-left, bottom-right), as PNG bytes.
std::vector<unsigned char> quadrantPng(int width, int height, Rgb tl, Rgb tr, Rgb bl, Rgb br) {
  std::vector<unsigned char> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The halves use integer division, so an odd size gives the extra column or row to the right
      // or bottom: with width 5, x 0 and 1 are left and 2 to 4 are right.
      const Rgb c = y < height / 2 ? (x < width / 2 ? tl : tr) : (x < width / 2 ? bl : br);
      pixels.insert(pixels.end(), {c.r, c.g, c.b});
    }
  }
  return test::encodePng(PNG_FORMAT_RGB, pixels, width, height);
}

// The returned image is autoreleased, so callers must not release it. A failed decode is reported
// as a test failure, but the image is still returned.
CCImage* decoded(const std::vector<unsigned char>& bytes) {
  CCImage* image = new CCImage();
  EXPECT_TRUE(image->initWithFileData(bytes.data(), static_cast<long>(bytes.size())));
  image->autorelease();
  return image;
}

CCImage* quadrantImage(int width, int height) {
  return decoded(quadrantPng(width, height, kRed, kGreen, kBlue, kWhite));
}

void expectPixel(const CCImage* image, int x, int y, Rgb expected) {
  // Four bytes per pixel, rows from the top without padding: (49, 36) in a picture 100 wide starts
  // at byte (36 * 100 + 49) * 4 = 14596.
  const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}),
            (std::vector<int>{expected.r, expected.g, expected.b, 255}))
      << "at " << x << ", " << y;
}

// A controller with an open picker (and popover), the Documents folder in a
// fresh folder and a recording script engine.
class RootViewControllerTest : public test::EngineTest {
 protected:
  // The controller is the picker's delegate from creation, so m_picker->cancel() reaches it. The
  // popover is not presented here by hand: SetPopover does that.
  void SetUp() override {
    EngineTest::SetUp();
    DeviceFolders::setDocumentsDirectory(m_folder / "Documents");
    m_scripts = test::RecordingScriptEngine::install();
    m_picker = PhotoPicker::create(PhotoPicker::kSourcePhotoLibrary, &m_controller);
    // The fixture keeps its own references because the controller lets go of both objects on
    // closing, and expectClosed still queries them afterwards.
    m_picker->retain();
    m_popover = PhotoPopover::create();
    m_popover->retain();
    m_picker->present();
    m_controller.SetPicker(m_picker);
    m_controller.SetPopover(m_popover);
  }
  void TearDown() override {
    // Some tests leave the picker open, so it is dismissed here in any case, before the fixture's
    // reference goes.
    m_picker->dismiss();
    m_picker->release();
    m_popover->release();
    DeviceFolders::setDocumentsDirectory("");
    EngineTest::TearDown();
  }

  const std::vector<std::string>& statements() const { return m_scripts->statements; }

  // Checks both sides of closing: the objects are no longer presented, and the controller no
  // longer points to them.
  void expectClosed() const {
    EXPECT_FALSE(m_picker->isPresented());
    EXPECT_FALSE(m_popover->isPresented());
    EXPECT_EQ(m_controller.GetPicker(), nullptr);
    EXPECT_EQ(m_controller.GetPopover(), nullptr);
  }

  // The saved photo, decoded.
  CCImage* savedPhoto() const {
    const std::string bytes = test::TemporaryFolder::read(m_folder / "Documents/image.png");
    return decoded(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  }

  test::TemporaryFolder m_folder;
  RootViewController m_controller;
  test::RecordingScriptEngine* m_scripts = nullptr;
  PhotoPicker* m_picker = nullptr;
  PhotoPopover* m_popover = nullptr;
};

TEST_F(RootViewControllerTest, PickedPhotoIsSavedAHundredWideAndScriptsAreTold) {
  EXPECT_EQ(m_controller.GetFilePath(), nullptr);
  // The fields are type, original, edited. The sizes tell which image was used: the edited 800 x
  // 600 gives 100 x 75, while the original 10 x 10 would give 100 x 100.
  PickedMedia info{"public.image", quadrantImage(10, 10), quadrantImage(800, 600)};
  // Under a umask of 022 a file created with the usual 0666 would end up 0644, so the 0600 checked
  // below must come from the saving code. The old mask is put back straight after the call.
  const mode_t umaskBefore = umask(022);
  m_controller.imagePickerControllerDidFinishPickingMedia(m_picker, info);
  umask(umaskBefore);
  struct stat file {};
  ASSERT_EQ(stat((m_folder / "Documents/image.png").c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u) << "the player's photo is theirs alone";

  ASSERT_NE(m_controller.GetFilePath(), nullptr);
  EXPECT_EQ(m_controller.GetFilePath(), m_folder / "Documents");
  CCImage* saved = savedPhoto();
  EXPECT_EQ(saved->getWidth(), 100);
  EXPECT_EQ(saved->getHeight(), 75);
  // 8 x 8 source pixels per saved pixel: quadrant borders fall between pixels.
  expectPixel(saved, 0, 0, kRed);
  // Saved pixel (49, 36) covers source columns 392 to 399 and rows 288 to 295, still red; column
  // 50 starts at source column 400, where green begins.
  expectPixel(saved, 49, 36, kRed);
  expectPixel(saved, 50, 0, kGreen);
  expectPixel(saved, 0, 74, kBlue);
  expectPixel(saved, 99, 74, kWhite);
  EXPECT_EQ(statements(), std::vector<std::string>{"LeavePhotoSelect()"});
  expectClosed();
}

TEST_F(RootViewControllerTest, OlderCallbackSavesThreeHundredWideInTheSameFolder) {
  // The info is left empty, so the image can only come from the callback's own argument.
  PickedMedia info{"", nullptr, nullptr};
  m_controller.imagePickerControllerDidFinishPickingImage(m_picker, quadrantImage(600, 400), info);
  EXPECT_EQ(m_controller.GetFilePath(), m_folder / "Documents");
  CCImage* saved = savedPhoto();
  EXPECT_EQ(saved->getWidth(), 300);
  EXPECT_EQ(saved->getHeight(), 200);
  EXPECT_EQ(statements(), std::vector<std::string>{"LeavePhotoSelect()"});
  expectClosed();
}

TEST_F(RootViewControllerTest, MissingEditedImageFallsBackToTheOriginal) {
  PickedMedia info{"public.image", quadrantImage(200, 100), nullptr};
  m_controller.imagePickerControllerDidFinishPickingMedia(m_picker, info);
  ASSERT_NE(m_controller.GetFilePath(), nullptr);
  // 200 x 100 brought to a width of 100 is 50 high.
  EXPECT_EQ(savedPhoto()->getHeight(), 50);
}

TEST_F(RootViewControllerTest, ItemThatIsNotAnImageIsIgnored) {
  // Both images are present, so the media type alone must cause the item to be ignored. The picker
  // then stays open and held.
  PickedMedia info{"public.movie", quadrantImage(8, 8), quadrantImage(8, 8)};
  m_controller.imagePickerControllerDidFinishPickingMedia(m_picker, info);
  EXPECT_EQ(m_controller.GetFilePath(), nullptr);
  EXPECT_TRUE(statements().empty());
  EXPECT_TRUE(m_picker->isPresented());
  EXPECT_EQ(m_controller.GetPicker(), m_picker);
}

TEST_F(RootViewControllerTest, CancelClosesWithoutTellingScripts) {
  m_picker->cancel();
  expectClosed();
  EXPECT_TRUE(statements().empty());
  EXPECT_EQ(m_controller.GetFilePath(), nullptr);
}

TEST_F(RootViewControllerTest, PhotoThatCannotBeSavedLeavesNoPathAndIsLogged) {
  struct Case {
    const char* what;
    bool noImage;
    bool unwritable;
    const char* log;
  };
  const Case cases[] = {
      {"no image at all", true, false, "GX: photo picker: the picked item holds no image\n"},
      {"Documents cannot be written", false, true, "GX: photo picker: cannot save the photo as "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A save that succeeds comes first in each case, so a null path afterwards shows that the
    // failure cleared it rather than that it was never set.
    m_controller.imagePickerControllerDidFinishPickingMedia(
        m_picker, PickedMedia{"public.image", quadrantImage(8, 8), nullptr});
    ASSERT_NE(m_controller.GetFilePath(), nullptr);
    // Documents now names a plain file, so no image.png can be created beneath it. This fails
    // whatever the user's permissions; the folder is put back at the end of the pass.
    if (c.unwritable) DeviceFolders::setDocumentsDirectory(m_folder.write("plain", "x"));
    testing::internal::CaptureStdout();
    m_controller.imagePickerControllerDidFinishPickingMedia(
        m_picker, PickedMedia{"public.image", c.noImage ? nullptr : quadrantImage(8, 8), nullptr});
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_EQ(m_controller.GetFilePath(), nullptr);
    EXPECT_EQ(statements().back(), "LeavePhotoSelect()");
    DeviceFolders::setDocumentsDirectory(m_folder / "Documents");
  }
}

TEST_F(RootViewControllerTest, NewPopoverDismissesTheOneHeld) {
  PhotoPopover* next = PhotoPopover::create();
  // The controller already holds the fixture's popover, still presented from SetUp; setting
  // another must close that one and present the new one.
  m_controller.SetPopover(next);
  EXPECT_FALSE(m_popover->isPresented());
  EXPECT_TRUE(next->isPresented());
  EXPECT_EQ(m_controller.GetPopover(), next);
}

TEST(RootViewControllerOrientationTest, LandscapeOnly) {
  RootViewController controller;
  // Only 3 and 4 are allowed; 0 and 5 probe the values just outside 1 to 4.
  const std::pair<int, bool> cases[] = {{1, false}, {2, false}, {3, true}, {4, true}, {0, false}, {5, false}};
  for (const auto& [orientation, allowed] : cases) {
    EXPECT_EQ(controller.shouldAutorotateToInterfaceOrientation(orientation), allowed) << orientation;
  }
  // One bit per allowed orientation: (1 << 3) + (1 << 4) = 8 + 16 = 24.
  EXPECT_EQ(controller.supportedInterfaceOrientations(), 24u);
  EXPECT_TRUE(controller.shouldAutorotate());
  EXPECT_TRUE(controller.prefersStatusBarHidden());
}

class ScalingImageTest : public test::EngineTest {};

TEST_F(ScalingImageTest, CoversTheTargetFromTheTopLeftCorner) {
  // 200 x 100 into 100 x 100: scaled by max(0.5, 1) = 1, so the left half
  // (red over blue) is kept and the right half cut off.
  CCImage* scaled = RootViewController::scalingImage(quadrantImage(200, 100), CCSize(100, 100));
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->getWidth(), 100);
  EXPECT_EQ(scaled->getHeight(), 100);
  expectPixel(scaled, 99, 0, kRed);
  expectPixel(scaled, 0, 99, kBlue);
  expectPixel(scaled, 99, 99, kBlue);
}

TEST_F(ScalingImageTest, SameSizeCopiesAndUpscalingRepeatsPixels) {
  CCImage* same = RootViewController::scalingImage(quadrantImage(4, 4), CCSize(4, 4));
  ASSERT_NE(same, nullptr);
  expectPixel(same, 1, 1, kRed);
  expectPixel(same, 2, 1, kGreen);
  // Doubling turns each source pixel into a 2 x 2 block without blending: (1, 1) comes from source
  // (0, 0), red, and (2, 1) from (1, 0), green.
  CCImage* larger = RootViewController::scalingImage(quadrantImage(2, 2), CCSize(4, 4));
  ASSERT_NE(larger, nullptr);
  expectPixel(larger, 1, 1, kRed);
  expectPixel(larger, 2, 1, kGreen);
  expectPixel(larger, 1, 2, kBlue);
  expectPixel(larger, 3, 3, kWhite);
}

TEST_F(ScalingImageTest, NothingToScaleIsLogged) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RootViewController::scalingImage(nullptr, CCSize(10, 10)), nullptr);
  EXPECT_EQ(RootViewController::scalingImage(quadrantImage(4, 4), CCSize(0, 10)), nullptr);
  // A null image and a zero target width each return null and log one line; the exact comparison
  // also rules out other output.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: could not scale image\nGX: could not scale image\n");
}

}  // namespace
}  // namespace gx
