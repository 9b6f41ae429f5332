#include "engine/platform/linux/SecretFile.h"

#include <sys/stat.h>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// A secret file holds one key or token of some tens of bytes; 64 KB is far
// more than any key takes.
constexpr size_t kMaxSecretFileBytes = size_t{64} << 10;

}  // namespace

bool readSecretFile(const std::string& path, std::string& secret) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    CCLog("secret file %s cannot be read", path.c_str());
    return false;
  }
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    CCLog("secret file %s is open to other users (mode %03o): refused", path.c_str(),
          static_cast<unsigned>(info.st_mode & 0777));
    return false;
  }
  std::string text;
  std::string reason;
  if (!readWholeFile(path, kMaxSecretFileBytes, &text, &reason)) {
    CCLog("secret file %s cannot be read: %s", path.c_str(), reason.c_str());
    return false;
  }
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    CCLog("secret file %s is empty", path.c_str());
    return false;
  }
  secret = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  return true;
}

}  // namespace gx
