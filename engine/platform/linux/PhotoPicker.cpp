/*
 * Brings photos to a picker's delegate with no picker interface behind them. One static state
 * joins the two sides: an offered image goes straight to the picker on show, or waits until one is
 * presented. A picker presented while nothing waits queues an answer taken from the device
 * settings. Images from files share one size-limited read and decode, and the delegate hears the
 * outcome through pick or cancel.
 */
#include "engine/platform/linux/PhotoPicker.h"

#include <string>

#include "engine/platform/CCCommon.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/DeviceServiceSettings.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/RgbaPicture.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// A photo file can use no more than the pixels of the largest picture the
// decoders take, stored plainly: 4 bytes for each (1 GiB).
constexpr size_t kMaxPhotoFileBytes = RgbaPicture::kMaxPixels * 4;

struct PhotoSource {
  CCImage* waiting = nullptr;          // retained
  PhotoPicker* presented = nullptr;    // the picker shown last, retained while shown
  unsigned presentations = 0;          // numbers each presentation
};

PhotoSource& source() {
  static PhotoSource state;
  return state;
}

// Gives an autoreleased image, or null after logging why. An empty file is turned away before the
// decoder sees it, and a failed decode gives up the reference that new returned.
CCImage* decodedFile(const std::string& path) {
  std::string bytes;
  std::string reason;
  if (!readWholeFile(path, kMaxPhotoFileBytes, &bytes, &reason)) {
    CCLog("photo source: cannot read %s: %s", path.c_str(), reason.c_str());
    return nullptr;
  }
  CCImage* image = new CCImage();
  if (bytes.empty() || !image->initWithFileData(bytes.data(), static_cast<long>(bytes.size()))) {
    CCLog("photo source: %s is not an image", path.c_str());
    image->release();
    return nullptr;
  }
  image->autorelease();
  return image;
}

}  // namespace

PhotoPicker* PhotoPicker::create(SourceType sourceType, PhotoPickerDelegate* delegate) {
  PhotoPicker* picker = new PhotoPicker(sourceType, delegate);
  picker->autorelease();
  return picker;
}

PhotoPicker::~PhotoPicker() = default;

// A second call while shown does nothing. The retain here is matched by the release in dismiss. A
// picker already on show is dismissed first, so at most one is presented, and its delegate is not
// told.
void PhotoPicker::present() {
  if (m_presented) return;
  m_presented = true;
  PhotoSource& state = source();
  retain();
  if (state.presented != nullptr) state.presented->dismiss();
  state.presented = this;
  // Tells two showings of one picker apart: shown as 1, dismissed and shown again as 2, it is left
  // alone by the answer queued for 1.
  m_presentation = ++state.presentations;
  if (state.waiting != nullptr) {
    CCImage* image = state.waiting;
    // Emptied before the delegate runs, so that a picker presented from inside the call cannot
    // take the same photo again. The source's reference passes to this function, which releases it
    // below.
    state.waiting = nullptr;
    pick(image);
    image->release();
    return;
  }
  // The picker may be gone by the next frame: it is found again through the
  // source, and only when this same presentation still shows.
  MainThreadQueue::sharedQueue()->post([presentation = m_presentation] {
    PhotoPicker* picker = source().presented;
    if (picker != nullptr && picker->m_presentation == presentation) picker->answerFromSettings();
  });
}

bool PhotoPicker::isSourceTypeAvailable(SourceType sourceType) {
  return sourceType == kSourcePhotoLibrary || DeviceServiceSettings::shared().hasCamera;
}

void PhotoPicker::answerFromSettings() {
  const DeviceServiceSettings& settings = DeviceServiceSettings::shared();
  const std::string& file = m_source == kSourceCamera ? settings.cameraFile : settings.photoLibraryFile;
  CCImage* image = file.empty() ? nullptr : decodedFile(file);
  if (image == nullptr) {
    CCLog("photo picker: the player cancels");
    cancel();
    return;
  }
  CCLog("photo picker: the player picks %s", file.c_str());
  // The decoded image is only autoreleased, so it is held for the length of the delegate call.
  image->retain();
  pick(image);
  image->release();
}

void PhotoPicker::dismiss() {
  if (!m_presented) return;
  m_presented = false;
  PhotoSource& state = source();
  if (state.presented == this) state.presented = nullptr;
  // Comes last, as it may drop the last reference and delete this picker.
  release();
}

void PhotoPicker::cancel() {
  if (m_presented && m_delegate != nullptr) m_delegate->imagePickerControllerDidCancel(this);
}

void PhotoPicker::pick(CCImage* image) {
  // With no delegate the photo is lost: present has already taken it from the source.
  if (m_delegate == nullptr) return;
  PickedMedia info;
  info.mediaType = "public.image";
  info.originalImage = image;
  info.editedImage = image;
  retain();  // the delegate dismisses the picker from inside the call
  m_delegate->imagePickerControllerDidFinishPickingMedia(this, info);
  release();
}

void PhotoPicker::offerFile(const std::string& path) {
  CCImage* image = decodedFile(path);
  if (image != nullptr) offerImage(image);
}

void PhotoPicker::offerImage(CCImage* image) {
  if (image == nullptr) return;
  PhotoSource& state = source();
  if (state.presented != nullptr) {
    image->retain();
    state.presented->pick(image);
    image->release();
    return;
  }
  // Retained before the old offer is dropped: if the same image is offered twice, clearOffer could
  // otherwise delete it before it is stored.
  image->retain();
  clearOffer();
  state.waiting = image;
}

void PhotoPicker::clearOffer() {
  PhotoSource& state = source();
  if (state.waiting != nullptr) state.waiting->release();
  state.waiting = nullptr;
}

PhotoPopover* PhotoPopover::create() {
  PhotoPopover* popover = new PhotoPopover();
  popover->autorelease();
  return popover;
}

}  // namespace gx
