/*
 * Gives file-based fuzz targets a folder, made and set up on the first call to folder(), and
 * writes inputs into it. writeInput goes through folder(), so a target that calls it needs no
 * setup of its own.
 */
#include "FuzzSupport.h"

#include <fstream>

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "support/TemporaryFolder.h"

namespace gx::fuzz {

const std::string& folder() {
  static const test::TemporaryFolder* const temporary = [] {
    auto* made = new test::TemporaryFolder();
    DeviceFolders::setBundleDirectory(made->path());
    DeviceFolders::setDocumentsDirectory(made->path());
    DeviceFolders::setCachesDirectory(made->path());
    CCFileUtils::purgeSharedFileUtils();
    CCFileUtils::sharedFileUtils()->setSearchPaths({made->path() + "/"});
    return made;
  }();
  return temporary->path();
}

std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = folder() + "/" + name;
  // Truncating drops the tail of a longer earlier input, and the stream closes on return, before
  // the target opens the path.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

void drainPool() { CCPoolManager::sharedPoolManager()->pop(); }

}  // namespace gx::fuzz
