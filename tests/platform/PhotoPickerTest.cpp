/*
 * Checks how a picture reaches a photo picker. A file or image offered through a static call is
 * picked when a picker is next presented, or at once if one is already open. RecordingDelegate
 * notes what arrives and dismisses the picker, so the tests read the outcome from its lists right
 * after the call. The offer is held outside any single picker, so the fixture clears it after each
 * test to keep it from the next one. Each picture is recognised by its width.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "engine/platform/CCImage.h"
#include "engine/platform/linux/PhotoPicker.h"
#include "support/EngineTest.h"
#include "support/PngFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// Records what the picker tells; dismisses the picker when it picks, as
// the root controller does.
class RecordingDelegate : public PhotoPickerDelegate {
 public:
  void imagePickerControllerDidFinishPickingMedia(PhotoPicker* picker, const PickedMedia& info) override {
    types.push_back(info.mediaType);
    // A missing edited image is recorded as -1, which no real width can be.
    widths.push_back(info.editedImage != nullptr ? info.editedImage->getWidth() : -1);
    // Compares pointers, so true means both fields hold the very same object. Two null fields
    // would also give true, but widths then holds -1.
    originals.push_back(info.originalImage == info.editedImage);
    picker->dismiss();
  }
  void imagePickerControllerDidCancel(PhotoPicker* picker) override {
    ++cancels;
    picker->dismiss();
  }

  std::vector<std::string> types;
  std::vector<int> widths;
  std::vector<bool> originals;
  int cancels = 0;
};

class PhotoPickerTest : public test::EngineTest {
 protected:
  void TearDown() override {
    PhotoPicker::clearOffer();
    EngineTest::TearDown();
  }

  std::string pngFile(const char* name, int width) const {
    // Two rows of RGB in one grey: a width of 7 takes 7 * 2 * 3 = 42 bytes.
    const std::vector<unsigned char> pixels(static_cast<size_t>(width) * 2 * 3, 128);
    const std::vector<unsigned char> png = test::encodePng(PNG_FORMAT_RGB, pixels, width, 2);
    return m_folder.write(name, std::string(png.begin(), png.end()));
  }

  test::TemporaryFolder m_folder;
  RecordingDelegate m_delegate;
};

TEST_F(PhotoPickerTest, FileOfferedBeforehandIsPickedWhenPresented) {
  PhotoPicker::offerFile(pngFile("photo.png", 7));
  PhotoPicker* picker = PhotoPicker::create(PhotoPicker::kSourcePhotoLibrary, &m_delegate);
  picker->present();
  EXPECT_EQ(m_delegate.types, std::vector<std::string>{"public.image"});
  EXPECT_EQ(m_delegate.widths, std::vector<int>{7});
  EXPECT_EQ(m_delegate.originals, std::vector<bool>{true});
  EXPECT_FALSE(picker->isPresented());
}

TEST_F(PhotoPickerTest, OpenPickerWaitsForAFileThenTakesIt) {
  PhotoPicker* picker = PhotoPicker::create(PhotoPicker::kSourceCamera, &m_delegate);
  picker->present();
  EXPECT_TRUE(picker->isPresented());
  EXPECT_TRUE(m_delegate.types.empty());
  // The open picker takes the file inside this call; the checks follow without a run loop turning
  // in between.
  PhotoPicker::offerFile(pngFile("dropped.png", 5));
  EXPECT_EQ(m_delegate.widths, std::vector<int>{5});
  EXPECT_FALSE(picker->isPresented());
  // Nothing is left waiting for the next picker.
  PhotoPicker* next = PhotoPicker::create(PhotoPicker::kSourcePhotoLibrary, &m_delegate);
  next->present();
  EXPECT_EQ(m_delegate.widths.size(), 1u);
  next->cancel();
  EXPECT_EQ(m_delegate.cancels, 1);
  EXPECT_FALSE(next->isPresented());
}

TEST_F(PhotoPickerTest, InjectedImageIsPicked) {
  CCImage* image = new CCImage();
  // 3 x 1 pixels of four 8-bit channels make 12 bytes, matching the size passed to
  // initWithRawPixels.
  const std::vector<unsigned char> pixels(3 * 1 * 4, 255);
  ASSERT_TRUE(image->initWithRawPixels(pixels.data(), static_cast<long>(pixels.size()), 3, 1, 8));
  PhotoPicker::offerImage(image);
  // Drops the test's own reference before a picker exists, so the offer must keep the image alive
  // until it is picked.
  image->release();
  PhotoPicker::create(PhotoPicker::kSourcePhotoLibrary, &m_delegate)->present();
  EXPECT_EQ(m_delegate.widths, std::vector<int>{3});
}

TEST_F(PhotoPickerTest, FileThatIsNotAnImageOrAFolderOffersNothing) {
  // The picker is open before the offers, so an accepted file would be picked at once and show up
  // in types.
  PhotoPicker* picker = PhotoPicker::create(PhotoPicker::kSourcePhotoLibrary, &m_delegate);
  picker->present();
  testing::internal::CaptureStdout();
  PhotoPicker::offerFile(m_folder.write("notes.txt", "not a picture"));
  PhotoPicker::offerFile(m_folder / "missing.png");
  PhotoPicker::offerFile(m_folder.makeFolder("album.png"));  // a folder dropped on the window
  const std::string huge = m_folder.write("huge.png", "");
  // 1 << 40 is the 1099511627776 bytes the message must name; the limit beside it, 1073741824, is
  // 1 << 30.
  ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 40), 0);  // sparse: no disk, refused on its size
  PhotoPicker::offerFile(huge);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: photo source: " + (m_folder / "notes.txt") + " is not an image"), std::string::npos)
      << log;
  EXPECT_NE(log.find("GX: photo source: cannot read " + (m_folder / "missing.png")), std::string::npos) << log;
  EXPECT_NE(log.find("GX: photo source: cannot read " + (m_folder / "album.png") + ": not a regular file"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("GX: photo source: cannot read " + huge +
                     ": 1099511627776 bytes, over the 1073741824 this kind of file can use"),
            std::string::npos)
      << log;
  EXPECT_TRUE(m_delegate.types.empty());
  // A refused file neither picks nor closes, so the test has to dismiss the picker itself.
  EXPECT_TRUE(picker->isPresented());
  picker->dismiss();
}

}  // namespace
}  // namespace gx
