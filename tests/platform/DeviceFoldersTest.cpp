/*
 * Checks where the writable folders are placed and how bundle files are found, using temporary
 * folders and real environment variables. The folders given to DeviceFolders are process-wide and
 * outlive a test, so the tests set them back to an empty text before they end. Environment changes
 * go through a local guard, which restores them when the test's scope closes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/linux/DeviceFolders.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// Sets or clears environment variables for one test and restores them.
class ScopedEnvironment {
 public:
  void set(const char* name, const char* value) {
    // The first call for a name saves the old value and later calls leave it alone.
    // GX_DOCUMENTS_DIR is cleared and then set within one test, yet the destructor brings back
    // what was there before both.
    if (m_saved.count(name) == 0) {
      const char* old = std::getenv(name);
      m_saved[name] = old != nullptr ? std::make_pair(true, std::string(old)) : std::make_pair(false, std::string());
    }
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, old] : m_saved) {
      if (old.first) setenv(name.c_str(), old.second.c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  // The flag tells a variable that was unset from one that held an empty text; the first is unset
  // again, the second set to "".
  std::map<std::string, std::pair<bool, std::string>> m_saved;
};

TEST(DeviceFoldersTest, ExplicitFolderWinsOverEnvironmentWhichWinsOverTheDefault) {
  test::TemporaryFolder home;
  ScopedEnvironment env;
  env.set("HOME", home.path().c_str());
  env.set("XDG_DATA_HOME", nullptr);
  env.set("XDG_CACHE_HOME", (home / "cache").c_str());
  env.set("GX_DOCUMENTS_DIR", nullptr);
  env.set("GX_CACHES_DIR", nullptr);
  env.set("GX_BUNDLE_DIR", nullptr);
  DeviceFolders::setDocumentsDirectory("");

  EXPECT_EQ(DeviceFolders::documentsDirectory(), home / ".local/share/gxclient");
  EXPECT_TRUE(DeviceFolders::fileExists(home / ".local/share/gxclient"));  // created
  EXPECT_EQ(DeviceFolders::cachesDirectory(), home / "cache/gxclient");

  // The trailing slash is dropped: "docs/" is answered as "docs".
  env.set("GX_DOCUMENTS_DIR", (home / "docs/").c_str());
  EXPECT_EQ(DeviceFolders::documentsDirectory(), home / "docs");
  DeviceFolders::setDocumentsDirectory(home / "given");
  EXPECT_EQ(DeviceFolders::documentsDirectory(), home / "given");
  DeviceFolders::setDocumentsDirectory("");

  // The bundle defaults to the folder of the executable.
  EXPECT_TRUE(DeviceFolders::fileExists(DeviceFolders::bundleDirectory() + "/core_tests") ||
              DeviceFolders::fileExists(DeviceFolders::bundleDirectory() + "/platform_tests"));
  env.set("GX_BUNDLE_DIR", home.path().c_str());
  EXPECT_EQ(DeviceFolders::bundleDirectory(), home.path());
}

// The writable folders are told from bundle folders by their leading "/".
TEST(DeviceFoldersTest, RelativeFoldersAreTakenFromTheCurrentFolder) {
  test::TemporaryFolder current;
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
  ASSERT_EQ(chdir(current.path().c_str()), 0);
  ScopedEnvironment env;
  env.set("GX_CACHES_DIR", "cache/");
  DeviceFolders::setDocumentsDirectory("docs");
  // Both answers are read while the temporary folder is still the current one. The old folder is
  // put back before the checks because the working directory belongs to the whole process.
  const std::string documents = DeviceFolders::documentsDirectory();
  const std::string caches = DeviceFolders::cachesDirectory();
  DeviceFolders::setDocumentsDirectory("");
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_EQ(documents, current / "docs");
  EXPECT_EQ(caches, current / "cache");
  EXPECT_TRUE(DeviceFolders::fileExists(current / "docs"));
}

// Extra or missing slashes make no difference: "/res//ui" with "a.png" gives the same path as
// "res/ui/". A folder is found like a file, while a name that does not exist there, or an empty
// one, gives an empty path.
TEST(DeviceFoldersTest, BundleLookupJoinsSubfolderAndName) {
  test::TemporaryFolder bundle;
  DeviceFolders::setBundleDirectory(bundle.path());
  const std::string file = bundle.write("res/ui/a.png", "");
  struct Case {
    const char* file;
    const char* subdirectory;
    std::string expected;
  };
  const Case cases[] = {
      {"a.png", "res/ui/", file},
      {"a.png", "/res//ui", file},
      {"ui/a.png", "res", file},
      {"ui", "/res/", bundle / "res/ui"},
      {"a.png", "", ""},
      {"", "res/ui/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.subdirectory) + " + " + c.file);
    EXPECT_EQ(DeviceFolders::bundlePathForResource(c.file, c.subdirectory), c.expected);
  }
  DeviceFolders::setBundleDirectory("");
}

}  // namespace
}  // namespace gx
