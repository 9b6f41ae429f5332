/*
 * Checks how file names become full paths and how whole files are read. A name is looked up under
 * each search path combined with each resolution directory, and the answer is cached. The tests
 * put files of the same name in a temporary bundle and a temporary documents folder and see which
 * one wins. Because of the cache, most changes to files or paths show only after a purge. The
 * reading tests look at the bytes, the reported size and the message printed on failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "support/TemporaryFolder.h"
#include "tests/core/CoreTestObjects.h"

namespace gx {
namespace {

// A bundle folder and a writable folder, both temporary.
class CCFileUtilsTest : public test::PoolTest {
 protected:
  // The shared instance is purged after the folders are set and before m_utils is taken, so no
  // search paths or cached answers come over from an earlier test.
  void SetUp() override {
    DeviceFolders::setBundleDirectory(m_bundle.path());
    DeviceFolders::setDocumentsDirectory(m_documents.path());
    CCFileUtils::purgeSharedFileUtils();
    m_utils = CCFileUtils::sharedFileUtils();
  }
  void TearDown() override {
    CCFileUtils::sharedFileUtils()->setPopupNotify(true);  // process-wide, not reset by a purge
    CCFileUtils::purgeSharedFileUtils();
    DeviceFolders::setBundleDirectory("");
    DeviceFolders::setDocumentsDirectory("");
    test::PoolTest::TearDown();
  }

  test::TemporaryFolder m_bundle;
  test::TemporaryFolder m_documents;
  // Points to the instance made in SetUp and is stale once a test purges the shared utilities.
  // Such a test, like TearDown, has to ask for the shared instance again.
  CCFileUtils* m_utils = nullptr;
};

TEST_F(CCFileUtilsTest, LaunchSearchPathsPreferWritableCopiesThenBundleResThenTopLevel) {
  const std::string w = m_utils->getWriteablePath();
  ASSERT_EQ(w, m_documents.path() + "/");
  // The writable path already ends in a slash, so plain joining works. The bundle's top level is
  // not listed, yet it is searched last, as the fifth place below shows.
  m_utils->setSearchPaths({w + "QARV_K7/Resources/res", w + "QARV_K7/Resources", w + "QARV_K7/Resources/script",
                           "res"});
  // Every place the name may live, best first; each round removes the winner.
  std::vector<std::string> places = {
      m_documents.write("QARV_K7/Resources/res/ui/btn.png", "1"),
      m_documents.write("QARV_K7/Resources/ui/btn.png", "2"),
      m_documents.write("QARV_K7/Resources/script/ui/btn.png", "3"),
      m_bundle.write("res/ui/btn.png", "4"),
      m_bundle.write("ui/btn.png", "5"),
  };
  for (const std::string& expected : places) {
    // Needed once the winner was a bundle file: a cached bundle path is returned even after its
    // file is removed. Without the purge, the fifth round would still get the fourth place.
    m_utils->purgeFullPathCache();
    EXPECT_EQ(m_utils->fullPathForFilename("ui/btn.png"), expected);
    std::remove(expected.c_str());
  }
  m_utils->purgeFullPathCache();
  EXPECT_EQ(m_utils->fullPathForFilename("ui/btn.png"), "ui/btn.png");  // found nowhere
}

TEST_F(CCFileUtilsTest, ProbesEachSearchPathWithEachResolutionDirectoryInOrder) {
  const std::string a = m_documents.makeFolder("A");
  // The empty text stands for the default root, here the bundle's top level.
  m_utils->setSearchPaths({a, ""});
  m_utils->addSearchResolutionsOrder("R1/");
  m_utils->addSearchResolutionsOrder("R2/");
  // Resolution directories are the empty text, R1/ and R2/, in that order.
  std::vector<std::string> places = {
      m_documents.write("A/f.txt", ""),     m_documents.write("A/R1/f.txt", ""),
      m_documents.write("A/R2/f.txt", ""),  m_bundle.write("f.txt", ""),
      m_bundle.write("R1/f.txt", ""),       m_bundle.write("R2/f.txt", ""),
  };
  // Two search paths times three resolution directories give six probes. All directories of one
  // search path come before the next path, so A/R2/f.txt wins over the bundle's f.txt.
  for (const std::string& expected : places) {
    m_utils->purgeFullPathCache();
    EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), expected);
    std::remove(expected.c_str());
  }
}

TEST_F(CCFileUtilsTest, AResolutionDirectoryAddedAgainKeepsItsPlaceAndIsProbedOnce) {
  // A game that adds its directories at every start of a level.
  for (int level = 0; level < 2000; ++level) {
    m_utils->addSearchResolutionsOrder("hd/");
    m_utils->addSearchResolutionsOrder("sd/");
    m_utils->addSearchResolutionsOrder("");
  }
  // The 6,000 additions leave three entries. The empty text is in the list from the start, so
  // adding it last does not move it behind the others.
  EXPECT_EQ(m_utils->getSearchResolutionsOrder(), (std::vector<std::string>{"", "hd/", "sd/"}));
}

TEST_F(CCFileUtilsTest, SetSearchPathsKeepsOrAppendsTheDefaultRoot) {
  m_bundle.write("top.txt", "");
  const std::string x = m_documents.makeFolder("x");
  const std::string inX = m_documents.write("x/inx.txt", "");
  struct Case {
    std::vector<std::string> paths;
    bool findsTop;
    bool findsInX;
  };
  // The default root is searched whether or not the list names it, and an empty list leaves only
  // that root. A path given twice does no harm to the lookup.
  const Case cases[] = {
      {{x, ""}, true, true},
      {{x}, true, true},
      {{}, true, false},
      {{x, x}, true, true},
  };
  for (const Case& c : cases) {
    m_utils->purgeFullPathCache();
    m_utils->setSearchPaths(c.paths);
    // A name that is found nowhere comes back unchanged, so a result that differs from the name
    // means the file was found.
    EXPECT_EQ(m_utils->fullPathForFilename("top.txt") != "top.txt", c.findsTop);
    EXPECT_EQ(m_utils->fullPathForFilename("inx.txt") == inX, c.findsInX);
  }
  // With a resource directory as default root, a list without the empty
  // text ends with that root rather than the bundle's top level.
  m_utils->setResourceDirectory("abc");
  m_utils->setSearchPaths({x});
  const std::string inAbc = m_bundle.write("abc/only.txt", "");
  // The loop above left top.txt in the cache, and that old answer would hide that the top level is
  // no longer searched.
  m_utils->purgeFullPathCache();
  EXPECT_EQ(m_utils->fullPathForFilename("only.txt"), inAbc);
  EXPECT_EQ(m_utils->fullPathForFilename("top.txt"), "top.txt");
}

TEST_F(CCFileUtilsTest, ResourceDirectoryGoesInFrontOfTheSearchPaths) {
  const std::string inAbc = m_bundle.write("abc/f.txt", "");
  const std::string top = m_bundle.write("f.txt", "");
  m_utils->setResourceDirectory("abc");
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), inAbc);
  // Without this, the cached path under abc would be returned again, whatever the resource
  // directory is.
  m_utils->purgeFullPathCache();
  m_utils->setResourceDirectory("");
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), top);
}

TEST_F(CCFileUtilsTest, CacheAnswersUntilPurgedAndSurvivesNewSearchPaths) {
  const std::string first = m_bundle.write("f.txt", "");
  const std::string other = m_bundle.write("other/f.txt", "");
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), first);
  std::remove(first.c_str());
  m_utils->setSearchPaths({"other"});
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), first);  // cached answer: the bundle does not change
  m_utils->purgeFullPathCache();
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), other);
  std::remove(other.c_str());
  // A new instance starts with an empty cache and the default paths. Both files are gone by now,
  // so the name comes back as it is, and m_utils must not be used from here on.
  CCFileUtils::purgeSharedFileUtils();
  EXPECT_EQ(CCFileUtils::sharedFileUtils()->fullPathForFilename("f.txt"), "f.txt");
}

// An update under the documents folder, written and removed while the game
// runs: found after a purge, and the bundle's file once it has gone.
TEST_F(CCFileUtilsTest, ACachedUpdateWhoseFileWentIsLookedUpAgain) {
  const std::string updates = m_documents.makeFolder("updates");
  m_utils->setSearchPaths({updates, ""});
  const std::string bundled = m_bundle.write("f.txt", "");
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), bundled);
  const std::string update = m_documents.write("updates/f.txt", "");
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), bundled);  // cached until the purge
  m_utils->purgeFullPathCache();
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), update);
  std::remove(update.c_str());
  // No purge is needed here: the cached path lies in the documents folder and its file is gone, so
  // the name is looked up afresh. For the bundle's file below, the purge is still required.
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), bundled);
  std::remove(bundled.c_str());
  m_utils->purgeFullPathCache();
  EXPECT_EQ(m_utils->fullPathForFilename("f.txt"), "f.txt");
}

TEST_F(CCFileUtilsTest, AbsoluteNamesAndFoldersResolve) {
  // An absolute name is returned as given, even though no such file exists.
  EXPECT_EQ(m_utils->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
  const std::string script = m_bundle.makeFolder("script");
  EXPECT_EQ(m_utils->fullPathForFilename("script"), script);
  EXPECT_EQ(m_utils->fullPathForFilename("missing"), "missing");
}

TEST_F(CCFileUtilsTest, PathsRelativeToAnotherFile) {
  const std::string sheet = m_bundle.write("res/ui/sheet.plist", "");
  m_utils->setSearchPaths({"res"});
  EXPECT_EQ(std::string(m_utils->fullPathFromRelativePath("ui/sheet.plist")), sheet);
  // The name is put into the folder of the other file's full path, so tex.png beside
  // res/ui/sheet.plist gives res/ui/tex.png. No tex.png exists, so the result is no proof that a
  // file is there.
  EXPECT_EQ(std::string(m_utils->fullPathFromRelativeFile("tex.png", "ui/sheet.plist")), m_bundle / "res/ui/tex.png");
  EXPECT_EQ(std::string(m_utils->fullPathFromRelativeFile("tex.png", "nowhere.plist")), "tex.png");
  // When the other file is not found, the folder part of its name is still used: "ui/" from
  // ui/none.plist goes in front of a/tex.png. A bare name such as nowhere.plist has no folder part
  // to add.
  EXPECT_EQ(std::string(m_utils->fullPathFromRelativeFile("a/tex.png", "ui/none.plist")), "ui/a/tex.png");
}

TEST_F(CCFileUtilsTest, GetFileDataReadsWholeFiles) {
  // The length is given because the text contains a zero byte; without it the string would stop
  // after the first letter.
  const std::string bytes("a\0b\xff\n", 5);
  m_bundle.write("res/data.bin", bytes);
  m_bundle.write("empty.bin", "");
  m_utils->setSearchPaths({"res"});
  unsigned long size = 99;
  unsigned char* data = m_utils->getFileData("data.bin", "rb", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
  // The caller owns the buffer and frees it with delete[], also when the file was empty.
  delete[] data;
  data = m_utils->getFileData("empty.bin", "rb", &size);
  // An empty file still gives a buffer, with size 0. A null pointer is the sign of failure, so
  // callers can tell the two apart.
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(size, 0u);
  delete[] data;
}

TEST_F(CCFileUtilsTest, GetFileDataRefusesWhatIsNotARegularFile) {
  m_bundle.makeFolder("folder");
  // Opening a pipe for reading normally blocks until a writer comes. No writer exists here, so a
  // reader that simply opened it would hang the test.
  ASSERT_EQ(mkfifo((m_bundle / "pipe").c_str(), 0600), 0);
  // With the flag off, a failure prints a plain line; with it on, the line carries the
  // [Notification] mark of the message box.
  m_utils->setPopupNotify(false);
  for (const char* name : {"missing.bin", "folder", "pipe"}) {
    SCOPED_TRACE(name);
    // Starts at a value other than 0 to show that a failed read sets the size itself.
    unsigned long size = 99;
    testing::internal::CaptureStdout();
    unsigned char* data = m_utils->getFileData(name, "rb", &size);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("GX: Get data from file(") + name + ") failed!\n");
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
  }
}

TEST_F(CCFileUtilsTest, GetFileDataRefusesAFileLargerThanAnyKindCanUse) {
  // Sparse: the terabyte takes no disk, and is refused before a byte is read.
  ASSERT_EQ(truncate(m_bundle.write("huge.png", "").c_str(), off_t{1} << 40), 0);
  m_utils->setPopupNotify(false);
  unsigned long size = 99;
  testing::internal::CaptureStdout();
  EXPECT_EQ(m_utils->getFileData("huge.png", "rb", &size), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: huge.png: 1099511627776 bytes, over the 1073741824 a file read whole can use\n"
            "GX: Get data from file(huge.png) failed!\n");
  EXPECT_EQ(size, 0u);
}

TEST_F(CCFileUtilsTest, FailedReadShowsAMessageBoxWhenThePopupFlagIsSet) {
  // Relies on TearDown setting the flag again after each test, since the flag outlives the
  // instance.
  EXPECT_TRUE(m_utils->isPopupNotify());
  unsigned long size = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(m_utils->getFileData("missing.bin", "rb", &size), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: [Notification] Get data from file(missing.bin) failed!\n");
}

TEST_F(CCFileUtilsTest, GetFileDataFromBundleIgnoresSearchPaths) {
  m_documents.write("w/f.txt", "writable");
  m_bundle.write("f.txt", "bundle");
  // The search path would lead to the writable copy. The two files differ in content, so the text
  // read tells which one was opened.
  m_utils->setSearchPaths({m_documents / "w"});
  unsigned long size = 0;
  unsigned char* data = m_utils->getFileDataFromBundle("f.txt", "rb", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "bundle");
  delete[] data;
  m_utils->setPopupNotify(false);
  testing::internal::CaptureStdout();
  EXPECT_EQ(m_utils->getFileDataFromBundle("nothing.txt", "rb", &size), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("nothing.txt"), std::string::npos);
}

TEST_F(CCFileUtilsTest, ClassTypeHashIsTheUpperCaseHashOfTheTypeName) {
  // The expected text follows the Itanium C++ name mangling: the length 2 before gx and 11 before
  // CCFileUtils. The hash below is taken from this name, so renaming the class or its namespace
  // changes it.
  EXPECT_STREQ(typeid(CCFileUtils).name(), "N2gx11CCFileUtilsE");
  EXPECT_EQ(m_utils->getClassTypeHash(), 0x3dc62f1fu);
  EXPECT_EQ(TypeInfo::typeNameHash("ab"), TypeInfo::typeNameHash("AB"));
  EXPECT_EQ(TypeInfo::typeNameHash("A"), 65u);
  // Each step multiplies the hash so far by 16777619 and then applies XOR with the upper-case
  // character. For "AB", 65 times 16777619 is 1090545235, and XOR with 66 gives 1090545169.
  EXPECT_EQ(TypeInfo::typeNameHash("AB"), (65u * 16777619u) ^ 66u);
}

}  // namespace
}  // namespace gx
