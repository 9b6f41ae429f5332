#include "Classes/devices/ShareFiles.h"

#include <fstream>
#include <iterator>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/DeviceFolders.h"

namespace gx {

namespace {

bool readFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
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
