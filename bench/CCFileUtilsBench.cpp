// What a name costs the file utilities: a name already looked up (the path
// cache, whose answer is checked to still exist) and a first lookup through
// the search paths a game has at launch, over real files in /tmp.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/linux/DeviceFolders.h"

namespace gx {
namespace {

class LaunchFolders {
 public:
  LaunchFolders() {
    char pattern[] = "/tmp/gx-fileutils-bench-XXXXXX";
    m_root = mkdtemp(pattern);
    for (const char* folder : {"/Bundle", "/Bundle/res", "/Bundle/res/ui", "/Documents"}) {
      mkdir((m_root + folder).c_str(), 0700);
    }
    if (FILE* file = std::fopen((m_root + "/Bundle/res/ui/button.png").c_str(), "wb")) std::fclose(file);
    DeviceFolders::setBundleDirectory(m_root + "/Bundle");
    DeviceFolders::setDocumentsDirectory(m_root + "/Documents");
    CCFileUtils::purgeSharedFileUtils();
    const std::string documents = CCFileUtils::sharedFileUtils()->getWriteablePath();
    CCFileUtils::sharedFileUtils()->setSearchPaths({documents + "QARV_K7/Resources/res", documents + "QARV_K7/Resources",
                                                    documents + "QARV_K7/Resources/script", "res"});
  }
  ~LaunchFolders() {
    CCFileUtils::purgeSharedFileUtils();
    std::remove((m_root + "/Bundle/res/ui/button.png").c_str());
    for (const char* folder : {"/Bundle/res/ui", "/Bundle/res", "/Bundle", "/Documents"}) {
      rmdir((m_root + folder).c_str());
    }
    rmdir(m_root.c_str());
    DeviceFolders::setBundleDirectory("");
    DeviceFolders::setDocumentsDirectory("");
  }

 private:
  std::string m_root;
};

// A sprite made from a file name each frame pays this once per sprite.
void BM_FullPathOfACachedName(benchmark::State& state) {
  LaunchFolders folders;
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  const std::string name = "ui/button.png";
  files->fullPathForFilename(name);
  for (auto _ : state) benchmark::DoNotOptimize(files->fullPathForFilename(name));
}
BENCHMARK(BM_FullPathOfACachedName);

// The first lookup: three Documents paths probed in vain, then the bundle's.
void BM_FullPathOfANewName(benchmark::State& state) {
  LaunchFolders folders;
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  const std::string name = "ui/button.png";
  for (auto _ : state) {
    files->purgeFullPathCache();
    benchmark::DoNotOptimize(files->fullPathForFilename(name));
  }
}
BENCHMARK(BM_FullPathOfANewName);

}  // namespace
}  // namespace gx
