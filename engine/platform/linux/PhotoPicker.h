#pragma once

#include <string>

#include "engine/core/CCObject.h"

namespace gx {

class CCImage;
class PhotoPicker;

/// What a picker hands its delegate for a picked item. The images belong to
/// the picker; a delegate retains what it keeps.
struct PickedMedia {
  /// "public.image" for a photo.
  std::string mediaType;
  CCImage* originalImage = nullptr;
  /// The photo as the player edited it; null when there is none.
  CCImage* editedImage = nullptr;
};

/// The receiver of a picker's outcome.
class PhotoPickerDelegate {
 public:
  virtual ~PhotoPickerDelegate() = default;
  virtual void imagePickerControllerDidFinishPickingMedia(PhotoPicker* picker, const PickedMedia& info) = 0;
  virtual void imagePickerControllerDidCancel(PhotoPicker* picker) = 0;
};

/// The device's image picker (photo library or camera). On Linux there is
/// neither: the photos come from the photo source, which holds at most one
/// photo waiting to be picked, offered as a file path (a command-line
/// option, a file dropped on the window) or as an image (tests).
///
/// A picker is presented by the code that opens it and dismissed by its
/// delegate. While one is presented, a photo offered to the source is
/// picked by it at once; a photo offered with no picker presented waits for
/// the next one to be presented. A picker presented with no photo waiting
/// answers on the next frame (through the main-thread queue) from the
/// device settings: it picks the image file named for its source
/// (`photoLibraryFile` or `cameraFile`), or is cancelled when none is named
/// or the file does not decode; a test driver that picks or cancels before
/// that frame wins. Picking tells the delegate with the photo as both
/// original and edited image (there is no editor here). The picker stays
/// presented until it is dismissed. Main thread only.
class PhotoPicker : public CCObject {
 public:
  enum SourceType { kSourcePhotoLibrary = 0, kSourceCamera = 1 };

  /// An autoreleased picker; the delegate is not retained.
  static PhotoPicker* create(SourceType source, PhotoPickerDelegate* delegate);
  /// The photo library always; the camera when the device settings say the
  /// device has one (`hasCamera`).
  static bool isSourceTypeAvailable(SourceType source);
  ~PhotoPicker() override;

  SourceType getSourceType() const { return m_source; }
  PhotoPickerDelegate* getDelegate() const { return m_delegate; }

  /// Shows the picker (retained while shown), then picks the waiting photo
  /// if there is one, inside this call: hand the picker (and its popover)
  /// to the controller that dismisses them before presenting it.
  void present();
  /// Hides the picker; the delegate hears nothing.
  void dismiss();
  bool isPresented() const { return m_presented; }
  /// The player closes the picker without a photo: the delegate's cancel.
  void cancel();

  /// Offers the image file at `path` to the photo source. A file that does
  /// not decode is logged and offers nothing.
  static void offerFile(const std::string& path);
  /// Offers an image (retained while it waits).
  static void offerImage(CCImage* image);
  /// Drops a waiting photo.
  static void clearOffer();

 private:
  PhotoPicker(SourceType source, PhotoPickerDelegate* delegate) : m_source(source), m_delegate(delegate) {}
  void pick(CCImage* image);
  void answerFromSettings();

  SourceType m_source;
  PhotoPickerDelegate* m_delegate;
  bool m_presented = false;
  unsigned m_presentation = 0;
};

/// The popover that holds a picker on tablets: shown until dismissed.
class PhotoPopover : public CCObject {
 public:
  /// An autoreleased popover, shown.
  static PhotoPopover* create();
  void dismiss() { m_presented = false; }
  bool isPresented() const { return m_presented; }

 private:
  PhotoPopover() = default;
  bool m_presented = true;
};

}  // namespace gx
