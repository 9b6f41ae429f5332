// What a name costs the file utilities: a name already looked up (the path
// cache; an answer outside the bundle is checked to still exist) and a
// first lookup through the search paths a game has at launch, over real
// files in /tmp.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/linux/DeviceFolders.h"

namespace gx {
namespace {

// A bundle resource and an update downloaded into Documents.
const char* const kFiles[] = {"/Bundle/res/ui/button.png", "/Documents/QARV_K7/Resources/res/ui/update.png"};

class LaunchFolders {
 public:
  LaunchFolders() {
    char pattern[] = "/tmp/gx-fileutils-bench-XXXXXX";
    m_root = mkdtemp(pattern);
    for (const char* folder : {"/Bundle", "/Bundle/res", "/Bundle/res/ui", "/Documents", "/Documents/QARV_K7",
                               "/Documents/QARV_K7/Resources", "/Documents/QARV_K7/Resources/res",
                               "/Documents/QARV_K7/Resources/res/ui"}) {
      mkdir((m_root + folder).c_str(), 0700);
    }
    for (const char* file : kFiles) {
      if (FILE* written = std::fopen((m_root + file).c_str(), "wb")) std::fclose(written);
    }
    DeviceFolders::setBundleDirectory(m_root + "/Bundle");
    DeviceFolders::setDocumentsDirectory(m_root + "/Documents");
    CCFileUtils::purgeSharedFileUtils();
    const std::string documents = CCFileUtils::sharedFileUtils()->getWriteablePath();
    CCFileUtils::sharedFileUtils()->setSearchPaths({documents + "QARV_K7/Resources/res", documents + "QARV_K7/Resources",
                                                    documents + "QARV_K7/Resources/script", "res"});
  }
  ~LaunchFolders() {
    CCFileUtils::purgeSharedFileUtils();
    for (const char* file : kFiles) std::remove((m_root + file).c_str());
    for (const char* folder : {"/Documents/QARV_K7/Resources/res/ui", "/Documents/QARV_K7/Resources/res",
                               "/Documents/QARV_K7/Resources", "/Documents/QARV_K7", "/Bundle/res/ui", "/Bundle/res",
                               "/Bundle", "/Documents"}) {
      rmdir((m_root + folder).c_str());
    }
    rmdir(m_root.c_str());
    DeviceFolders::setBundleDirectory("");
    DeviceFolders::setDocumentsDirectory("");
  }

 private:
  std::string m_root;
};

// A sprite made from a file name each frame pays this once per sprite:
// range(0) 0 for a bundle resource, 1 for an update in Documents (checked
// to still exist).
void BM_FullPathOfACachedName(benchmark::State& state) {
  LaunchFolders folders;
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  const std::string name = state.range(0) ? "ui/update.png" : "ui/button.png";
  files->fullPathForFilename(name);
  for (auto _ : state) benchmark::DoNotOptimize(files->fullPathForFilename(name));
}
BENCHMARK(BM_FullPathOfACachedName)->Arg(0)->Arg(1);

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
