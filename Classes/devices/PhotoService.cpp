/*
 * Opens the photo library or the camera through the root view controller. Both entry points find
 * that controller, create a picker with it as delegate and hand over to a shared present step. The
 * chosen photo's folder comes back later through a listener, so neither call returns a result.
 */
#include "Classes/devices/PhotoService.h"

#include "engine/platform/CCCommon.h"
#include "engine/platform/EAGLView.h"
#include "engine/platform/RootViewController.h"
#include "engine/platform/linux/DeviceInfo.h"
#include "engine/platform/linux/PhotoPicker.h"

namespace gx {

namespace {

RootViewController* rootViewController() {
  RootViewController* root = RootViewController::keyWindowRootViewController();
  if (root == nullptr) CCLog("photo picker: there is no root view controller to present it");
  return root;
}

// The root view controller holds the picker (and on a tablet the popover)
// before it shows, so that a photo picked at once finds them to close.
void present(PhotoPicker* picker, RootViewController* root) {
  // The listener captures nothing and looks up the shared service when it runs, so it holds no
  // pointer that could go stale.
  root->setPhotoPathListener([](const char* path) { PhotoService::sharedPhotoService()->setFilePath(path); });
  root->SetPicker(picker);
  if (DeviceInfo::isTablet()) {
    const EAGLView* view = EAGLView::sharedEGLView();
    // The size is used only in the log line; without a view it is a default CCSize.
    const CCSize size = view != nullptr ? view->getBounds() : CCSize();
    root->SetPopover(PhotoPopover::create());
    CCLog("photo picker: shown in a popover from (0, 0, %g, %g)", size.width, size.height);
  } else {
    CCLog("photo picker: shown full screen");
  }
  picker->present();
}

}  // namespace

PhotoService* PhotoService::sharedPhotoService() {
  static PhotoService service;
  return &service;
}

void PhotoService::OpenLocalPhoto() {
  RootViewController* root = rootViewController();
  // The missing controller was logged by the helper, so returning quietly is enough.
  if (root == nullptr) return;
  present(PhotoPicker::create(PhotoPicker::kSourcePhotoLibrary, root), root);
}

void PhotoService::TakePhoto() {
  RootViewController* root = rootViewController();
  if (root == nullptr) return;
  // Checked before a picker is created, so the root controller keeps whatever picker it had.
  if (!PhotoPicker::isSourceTypeAvailable(PhotoPicker::kSourceCamera)) {
    CCLog("无法打开照相机");
    return;
  }
  present(PhotoPicker::create(PhotoPicker::kSourceCamera, root), root);
}

const char* PhotoService::GetFilePath() const {
  const RootViewController* root = RootViewController::keyWindowRootViewController();
  // Reads the root view controller's own folder, not m_filePath, and gives null when there is no
  // root.
  return root != nullptr ? root->GetFilePath() : nullptr;
}

void PhotoService::setFilePath(const char* path) {
  // A std::string can't be assigned from null, so null empties the optional and reportedFilePath
  // gives null again.
  if (path == nullptr) {
    m_filePath.reset();
  } else {
    m_filePath = path;
  }
}

}  // namespace gx
