#pragma once

#include <functional>
#include <string>

#include "engine/core/CCGeometry.h"
#include "engine/platform/linux/PhotoPicker.h"

namespace gx {

class CCImage;

/// The window's root controller: keeps the game in landscape with the
/// status bar hidden, and receives the photos of the image picker. A picked
/// photo is scaled to a fixed width (aspect ratio kept), saved as a PNG in
/// the Documents folder as "image.png" (replacing the earlier one), the
/// folder remembered for GetFilePath and handed to the photo-path listener,
/// the picker (and its popover) closed, and the scripts told by running
/// "LeavePhotoSelect()". When the photo cannot be saved, GetFilePath gives
/// null from then on, a log line tells why, and the scripts are told all the
/// same, so that they find no path.
class RootViewController : public PhotoPickerDelegate {
 public:
  /// Interface orientations, as the device numbers them.
  enum Orientation {
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeRight = 3,
    kOrientationLandscapeLeft = 4,
  };
  /// supportedInterfaceOrientations: landscape left and right (8 | 16).
  static constexpr unsigned kLandscapeMask = 24;

  RootViewController() = default;
  ~RootViewController() override;
  RootViewController(const RootViewController&) = delete;
  RootViewController& operator=(const RootViewController&) = delete;

  /// The root controller of the game's window, as the application shell
  /// installed it (null before).
  static RootViewController* keyWindowRootViewController();
  static void setKeyWindowRootViewController(RootViewController* controller);

  /// True only for the two landscape orientations.
  bool shouldAutorotateToInterfaceOrientation(int orientation) const;
  unsigned supportedInterfaceOrientations() const { return kLandscapeMask; }
  bool shouldAutorotate() const { return true; }
  bool prefersStatusBarHidden() const { return true; }

  /// The picker held while it is open (retained).
  void SetPicker(PhotoPicker* picker);
  PhotoPicker* GetPicker() const { return m_photoPicker; }
  /// The popover held while it is open (retained); a popover held before is
  /// dismissed and let go first.
  void SetPopover(PhotoPopover* popover);
  PhotoPopover* GetPopover() const { return m_photoPop; }

  /// The Documents folder holding the last saved photo ("image.png"); null
  /// before the first photo and after a photo that could not be saved.
  const char* GetFilePath() const { return m_hasFilePath ? m_filePath.c_str() : nullptr; }
  /// Told the GetFilePath text after each saved photo; null for none.
  void setPhotoPathListener(std::function<void(const char*)> listener) { m_photoPathListener = std::move(listener); }

  /// A photo was picked: an item that is not "public.image" is ignored (the
  /// picker stays open); otherwise the edited image (the original when
  /// there is none) is saved at 100 points wide.
  void imagePickerControllerDidFinishPickingMedia(PhotoPicker* picker, const PickedMedia& info) override;
  /// The older callback, for a picked image: the same steps at 300 points
  /// wide, on the info's edited image, else `image`, else the info's
  /// original image.
  void imagePickerControllerDidFinishPickingImage(PhotoPicker* picker, CCImage* image, const PickedMedia& info);
  /// Closes the popover and the picker; the scripts are not told.
  void imagePickerControllerDidCancel(PhotoPicker* picker) override;

  /// The image drawn into a new image of `size` (pixels, each side rounded
  /// to the nearest integer): at its own size when that equals `size`,
  /// otherwise scaled by the larger of the two side ratios so that it
  /// covers the target, its top-left corner at the target's, what overflows
  /// right or below cut off. Pixels are area-averaged. Autoreleased; null
  /// with the log line "could not scale image" when there is no image or
  /// the target is empty.
  static CCImage* scalingImage(CCImage* image, const CCSize& size);

 private:
  void savePickedPhoto(PhotoPicker* picker, CCImage* image, float width);
  bool savePhoto(CCImage* image, float width);
  void dismissPickerAndPopover();

  std::string m_filePath;
  bool m_hasFilePath = false;
  std::function<void(const char*)> m_photoPathListener;
  PhotoPopover* m_photoPop = nullptr;
  PhotoPicker* m_photoPicker = nullptr;
};

}  // namespace gx
