#include "Classes/devices/ShareFiles.h"

#include <unistd.h>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/RgbaPicture.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// A shared file is a picture: no more than the pixels of the largest one
// the decoders take, stored plainly, 4 bytes for each (1 GiB).
constexpr size_t kMaxSharedFileBytes = RgbaPicture::kMaxPixels * 4;

bool readFile(const std::string& path, std::string& bytes) {
  std::string reason;
  if (readWholeFile(path, kMaxSharedFileBytes, &bytes, &reason)) return true;
  // A file that is not there is the caller's to report.
  if (access(path.c_str(), F_OK) == 0) CCLog("share: cannot read %s: %s", path.c_str(), reason.c_str());
  return false;
}

bool checkedName(const std::string& name) {
  if (isNameInsideFolder(name)) return true;
  CCLog("share: refused the file name \"%s\": it leaves its folder", name.c_str());
  return false;
}

}  // namespace

bool readWritableFile(const std::string& name, std::string& bytes) {
  if (!checkedName(name) || name.empty()) return false;
  return readFile(CCFileUtils::sharedFileUtils()->getWriteablePath() + name, bytes);
}

bool readResourceFile(const std::string& name, std::string& bytes) {
  if (!checkedName(name) || name.empty()) return false;
  const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
  return !path.empty() && path[0] == '/' && readFile(path, bytes);
}

bool readBundleImage(const std::string& name, std::string& bytes) {
  if (!checkedName(name) || name.empty()) return false;
  const std::string path = DeviceFolders::bundlePathForResource(name, "");
  return !path.empty() && readFile(path, bytes);
}

}  // namespace gx
