#pragma once

#include <optional>
#include <string>

namespace gx {

/// Lets the player pick a photo from the library or take one with the
/// camera, through the image picker with editing allowed. The key window's
/// root view controller presents the picker (in a popover over its whole
/// view on a tablet, full screen otherwise), saves the pick as
/// "image.png" in Documents, reports the folder through `setFilePath` and
/// runs "LeavePhotoSelect()". Main thread only.
class PhotoService {
 public:
  static PhotoService* sharedPhotoService();

  void OpenLocalPhoto();
  /// Without a camera: logs "无法打开照相机" and shows nothing.
  void TakePhoto();
  /// The root view controller's photo folder; null before the first pick.
  const char* GetFilePath() const;
  /// Keeps a copy of the folder the root view controller reported.
  void setFilePath(const char* path);
  /// The text last given to `setFilePath`; null before.
  const char* reportedFilePath() const { return m_filePath ? m_filePath->c_str() : nullptr; }

 private:
  PhotoService() = default;
  std::optional<std::string> m_filePath;
};

}  // namespace gx
