/*
 * Exercises the settings store against a real file in a temporary folder, checking both what the
 * getters answer and what ends up on disk. The fixture points the documents folder there and
 * purges the shared store around a test, so that first use loads from scratch. Purging also writes
 * what is pending, which makes purge followed by first use the round trip many tests rely on. The
 * file is judged through libxml2 directly, independent of the store's own reading. Log lines are
 * captured from stdout, and a capture must be closed before the next one starts.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCUserDefault.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "support/OutOfDescriptors.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

// The settings file parsed strictly: its root's name and its children as
// "name=text" in order; "<not well-formed>" when it does not parse.
std::vector<std::string> parseStrictly(const std::string& path) {
  // Without the recover option libxml2 returns null for a document that is not well formed, and
  // the two flags only silence its messages. Its default size limits apply here as well.
  xmlDocPtr document = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (document == nullptr) return {"<not well-formed>"};
  // A document that parsed has a root element, so the name can be read without a null check.
  xmlNodePtr root = xmlDocGetRootElement(document);
  std::vector<std::string> out = {reinterpret_cast<const char*>(root->name)};
  for (xmlNodePtr node = root->children; node != nullptr; node = node->next) {
    xmlChar* content = xmlNodeGetContent(node);
    // White space between elements would appear here as a "text=" entry, so the exact comparisons
    // also show that the store writes none inside the root.
    out.push_back(std::string(reinterpret_cast<const char*>(node->name)) + "=" +
                  reinterpret_cast<const char*>(content));
    // xmlNodeGetContent hands out a new copy that belongs to the caller.
    xmlFree(content);
  }
  xmlFreeDoc(document);
  return out;
}

// Gives a test its own documents folder and a store that has not been loaded yet. A test that
// needs a prepared file writes it before its first sharedUserDefault call, because that call is
// what reads the file.
class CCUserDefaultTest : public testing::Test {
 protected:
  // The folder is set before anything uses the store, and the purge drops a store left from
  // earlier, which would otherwise answer with its old values.
  void SetUp() override {
    DeviceFolders::setDocumentsDirectory(m_documents.path());
    CCUserDefault::purgeSharedUserDefault();
    m_path = m_documents / "UserDefault.xml";
  }
  // The purge writes the file, so it has to come while the documents folder is still set. The
  // temporary folder is a member and outlives this call.
  void TearDown() override {
    CCUserDefault::purgeSharedUserDefault();
    CCFileUtils::purgeSharedFileUtils();
    DeviceFolders::setDocumentsDirectory("");
  }
  // Flushes, destroys and reloads the settings from the file.
  CCUserDefault* reload() {
    // Pointers obtained before this call are dead afterwards; callers must go on with the returned
    // one.
    CCUserDefault::purgeSharedUserDefault();
    return CCUserDefault::sharedUserDefault();
  }

  test::TemporaryFolder m_documents;
  std::string m_path;
};

TEST_F(CCUserDefaultTest, MissingFileIsCreatedWithAnEmptyRoot) {
  ASSERT_NE(CCUserDefault::sharedUserDefault(), nullptr);
  EXPECT_EQ(CCUserDefault::getXMLFilePath(), m_path);
  // The file is there right after first use, without a flush.
  EXPECT_EQ(parseStrictly(m_path), std::vector<std::string>{"userDefaultRoot"});
}

TEST_F(CCUserDefaultTest, EveryKindRoundTripsThroughFlushPurgeAndReload) {
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  settings->setBoolForKey("music", true);
  settings->setBoolForKey("sound", false);
  settings->setIntegerForKey("level", -42);
  settings->setFloatForKey("volume", 1.5f);
  // The doubles are chosen to have no short exact form. The file holds 17 significant digits,
  // enough for any double to read back to the same bits, which is why the checks below compare
  // exactly.
  settings->setDoubleForKey("tiny", 0.0000001);
  settings->setDoubleForKey("huge", 1e300);
  settings->setDoubleForKey("negativeHuge", -3.25e60);
  settings->setStringForKey("name", "first");  // replaced below: replacing must not parse markup
  settings->setStringForKey("name", "Łucja \xf0\x9f\x98\x80 & <Ann> \"x\" &amp; \t\nend");
  settings->setStringForKey("empty", "");
  settings->flush();

  // The parser undoes the escaping, so the text must come out as it was set: the literal "&amp;"
  // in the name has to survive as five characters and not turn into a bare ampersand.
  const std::vector<std::string> file = parseStrictly(m_path);
  const std::vector<std::string> expected = {
      "userDefaultRoot", "music=true", "sound=false", "level=-42", "volume=1.5", "tiny=9.9999999999999995e-08",
      "huge=1.0000000000000001e+300", "negativeHuge=-3.2499999999999997e+60",
      "name=Łucja \xf0\x9f\x98\x80 & <Ann> \"x\" &amp; \t\nend", "empty="};
  EXPECT_EQ(file, expected);

  settings = reload();
  EXPECT_TRUE(settings->getBoolForKey("music"));
  // The default is the opposite of the stored value, so a key that got lost would not pass
  // unnoticed.
  EXPECT_FALSE(settings->getBoolForKey("sound", true));
  EXPECT_EQ(settings->getIntegerForKey("level"), -42);
  EXPECT_EQ(settings->getFloatForKey("volume"), 1.5f);
  EXPECT_EQ(settings->getDoubleForKey("tiny", 9.0), 0.0000001);
  EXPECT_EQ(settings->getDoubleForKey("huge"), 1e300);
  EXPECT_EQ(settings->getDoubleForKey("negativeHuge"), -3.25e60);
  EXPECT_EQ(settings->getStringForKey("name"), "Łucja \xf0\x9f\x98\x80 & <Ann> \"x\" &amp; \t\nend");
  // A stored empty string counts as a value; the default is for keys that are not there.
  EXPECT_EQ(settings->getStringForKey("empty", "default"), "");
}

TEST_F(CCUserDefaultTest, GettersConvertTheStoredTextOrAnswerTheDefault) {
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  // These texts answer false even though the default is true: a key that exists is converted, and
  // of the texts tried in these tests only a lowercase "true" reads as true.
  for (const char* text : {"True", "1", "yes"}) {
    settings->setStringForKey("flag", text);
    EXPECT_FALSE(settings->getBoolForKey("flag", true)) << text;
  }
  struct Case {
    const char* text;
    int integer;
    double real;
  };
  // Numbers are read from the front of the text as far as they go. "12.7" gives 12 as an integer,
  // " -3x" skips the space and stops at x, "1e3" is 1 as an integer but 1000 as a double, and
  // "abc" is 0, not the default of 99.
  const Case cases[] = {{"12.7", 12, 12.7}, {"abc", 0, 0.0}, {" -3x", -3, -3.0}, {"1e3", 1, 1000.0}};
  for (const Case& c : cases) {
    settings->setStringForKey("n", c.text);
    EXPECT_EQ(settings->getIntegerForKey("n", 99), c.integer) << c.text;
    EXPECT_EQ(settings->getDoubleForKey("n", 99), c.real) << c.text;
  }
  EXPECT_EQ(settings->getIntegerForKey("unset"), 0);
  EXPECT_EQ(settings->getIntegerForKey("unset", 7), 7);
  EXPECT_EQ(settings->getFloatForKey("unset", 2.5f), 2.5f);
  EXPECT_EQ(settings->getStringForKey("unset"), "");
  // A null key is treated like one that is not set.
  EXPECT_EQ(settings->getStringForKey(nullptr, "d"), "d");
  EXPECT_TRUE(settings->getBoolForKey("unset", true));
  settings->setIntegerForKey(nullptr, 5);  // nothing happens
}

TEST_F(CCUserDefaultTest, KeysAreElementsInOrderOfFirstUseAndCaseSensitive) {
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  settings->setIntegerForKey("Volume", 1);
  settings->setIntegerForKey("volume", 2);
  // Setting a key again replaces its value in place, so Volume keeps its first position and does
  // not move behind volume.
  settings->setIntegerForKey("Volume", 3);
  settings->setStringForKey("last", "x");
  settings->flush();
  EXPECT_EQ(parseStrictly(m_path),
            (std::vector<std::string>{"userDefaultRoot", "Volume=3", "volume=2", "last=x"}));
}

TEST_F(CCUserDefaultTest, KeysAndValuesTheFileCannotHoldAreRefusedWithALogLine) {
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  settings->setStringForKey("good", "kept");
  // The value is a std::string because one case carries a zero byte, which a plain C string would
  // cut off.
  struct Case {
    std::string key;
    std::string value;
    const char* logged;
  };
  // A bad key comes with a good value and a bad value with a good key, so only one reason can
  // apply. Being valid UTF-8 is not enough: the bell character is, yet XML 1.0 does not allow it
  // in a document.
  const Case cases[] = {
      {"two words", "v", "is not an XML name"}, {"1st", "v", "is not an XML name"},
      {"<x>", "v", "is not an XML name"},       {"", "v", "is not an XML name"},
      {"a:b", "v", "is not an XML name"},       {"bell", "ring\x07", "is not UTF-8 text"},
      {"latin1", "caf\xe9", "is not UTF-8 text"},
      {"nul", std::string("a\0b", 3), "is not UTF-8 text"},
      {"nonCharacter", "x\xef\xbf\xbf", "is not UTF-8 text"},
      {"reversedMark", "\xef\xbf\xbe", "is not UTF-8 text"},
      {"surrogate", "\xed\xa0\x80", "is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    testing::internal::CaptureStdout();
    settings->setStringForKey(c.key.c_str(), c.value);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GX: UserDefault: "), std::string::npos);
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // The refused key must not be held in memory either, where it would be answered now and lost
    // at the next load.
    EXPECT_EQ(settings->getStringForKey(c.key.c_str(), "absent"), "absent");
  }
  settings->flush();
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "good=kept"}));
}

TEST_F(CCUserDefaultTest, ValuesSetButNotFlushedStayOutOfTheFile) {
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  settings->setIntegerForKey("score", 10);
  // First use has already made the file, so it exists with an empty root while the score is still
  // only in memory.
  EXPECT_EQ(parseStrictly(m_path), std::vector<std::string>{"userDefaultRoot"});
  settings->flush();
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "score=10"}));
}

TEST_F(CCUserDefaultTest, DamagedFileIsMovedAsideAndSettingsWorkAgain) {
  // The text breaks off inside the name element, but the score element before it is complete.
  const std::string damaged = "<?xml version=\"1.0\"?>\n<userDefaultRoot><score>10</score><name>Ann";
  m_documents.write("UserDefault.xml", damaged);
  testing::internal::CaptureStdout();
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(settings, nullptr);
  EXPECT_NE(log.find("GX: " + m_path + " is damaged (not a well-formed settings document); moved it to " + m_path +
                     ".bad"),
            std::string::npos)
      << log;
  EXPECT_EQ(test::TemporaryFolder::read(m_path + ".bad"), damaged);
  // Nothing is salvaged from a damaged file: even the complete score is gone from the settings and
  // survives only in the copy moved aside.
  EXPECT_EQ(settings->getIntegerForKey("score", -1), -1);

  settings->setIntegerForKey("score", 11);
  // No flush is called here; the purge inside reload is what writes the score.
  settings = reload();
  EXPECT_EQ(settings->getIntegerForKey("score"), 11);
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "score=11"}));
}

TEST_F(CCUserDefaultTest, AFileThatCannotBeOpenedForAMomentStaysAsItIsAndIsReadAgainAtTheNextUse) {
  const std::string saved =
      "<?xml version=\"1.0\"?>\n<userDefaultRoot><level>12</level><name>Ann</name></userDefaultRoot>\n";
  m_documents.write("UserDefault.xml", saved);
  // Made ahead of time, so that setting up the file utilities is not part of what happens without
  // descriptors.
  CCFileUtils::sharedFileUtils();
  // Capturing opens a temporary file of its own, so it has to start before the descriptors run out
  // and is read only after they are back.
  testing::internal::CaptureStdout();
  int levelMeanwhile = 0;
  std::string nameMeanwhile;
  {
    // Holds the descriptors until the closing brace. The answers are kept in variables and checked
    // after it, when the test can open files again.
    test::OutOfDescriptors none;
    ASSERT_TRUE(none.exhausted());
    CCUserDefault* settings = CCUserDefault::sharedUserDefault();
    levelMeanwhile = settings->getIntegerForKey("level", -1);
    // Refusing the change matters: a store that accepted it without knowing the file's contents
    // could later write a file that has lost the level.
    settings->setStringForKey("name", "Bob");
    settings->setIntegerForKey("gold", 5);
    nameMeanwhile = settings->getStringForKey("name", "none");
    settings->flush();
    CCUserDefault::flushSharedUserDefault();
    CCUserDefault::sharedUserDefault()->setBoolForKey("sound", true);
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(levelMeanwhile, -1) << "the default while the file is not read";
  EXPECT_EQ(nameMeanwhile, "none") << "a change refused is not answered either";
  const std::string failed =
      "GX: cannot read the settings file " + m_path + " now (Too many open files); it stays as it is";
  EXPECT_NE(log.find(failed), std::string::npos) << log;
  // The search starts one character past the first match, so a second copy of the message anywhere
  // later in the log would be found.
  EXPECT_EQ(log.find(failed, log.find(failed) + 1), std::string::npos) << "logged once: " << log;
  const std::string refused = "GX: UserDefault: \"name\" not stored: the settings file " + m_path +
                              " could not be read, and the settings take no change until it reads\n";
  EXPECT_NE(log.find(refused), std::string::npos) << log;
  // The refusals of gold and sound come later and add no line of their own.
  EXPECT_EQ(log.find("not stored", log.find(refused) + refused.size()), std::string::npos) << "logged once: " << log;
  EXPECT_NE(log.find("GX: not writing the settings file " + m_path + ": it could not be read"), std::string::npos)
      << log;
  EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
  EXPECT_EQ(test::TemporaryFolder::read(m_path), saved) << "the file is there, whole";

  testing::internal::CaptureStdout();
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  // First use after the shortage reads the file and says so. The comparison is exact, so no
  // further line may appear.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: read the settings file " + m_path + "\n");
  EXPECT_EQ(settings->getIntegerForKey("level"), 12);
  EXPECT_EQ(settings->getStringForKey("name"), "Ann");
  EXPECT_FALSE(settings->getBoolForKey("sound", false));
  settings->setIntegerForKey("gold", 7);
  settings->flush();
  // The gold of 5 set during the shortage is not replayed; the element exists only because of the
  // 7 set just now, and it goes behind the saved ones.
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "level=12", "name=Ann", "gold=7"}));
}

// A game that keeps the settings object and saves a new best score the
// usual way (read, compare, set, flush) while it holds every descriptor:
// the saved best is never lowered, and once the file reads again the same
// object answers it and takes changes.
TEST_F(CCUserDefaultTest, ABestScoreSavedWhileTheFileCannotBeReadNeverLowersTheSavedOne) {
  m_documents.write("UserDefault.xml",
                    "<?xml version=\"1.0\"?>\n<userDefaultRoot><best>1000</best></userDefaultRoot>\n");
  CCUserDefault* settings = nullptr;
  // The usual read, compare, set and flush. While the file cannot be read, best answers its
  // default of 0, so 50 passes the comparison; only the refused set and flush keep the saved 1000
  // from being replaced.
  const auto saveBest = [&settings](int score) {
    if (score <= settings->getIntegerForKey("best")) return;
    settings->setIntegerForKey("best", score);
    settings->flush();
  };
  CCFileUtils::sharedFileUtils();
  testing::internal::CaptureStdout();
  {
    test::OutOfDescriptors none;
    ASSERT_TRUE(none.exhausted());
    settings = CCUserDefault::sharedUserDefault();
    saveBest(50);
    saveBest(60);
  }
  // The text is not needed, but the capture has to be ended before another can begin.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "best=1000"}));

  testing::internal::CaptureStdout();
  // The pointer is the one obtained during the shortage and sharedUserDefault is not called again,
  // so the getter itself has to bring the file in.
  EXPECT_EQ(settings->getIntegerForKey("best"), 1000) << "the same object answers from the file once it reads";
  // 70 is below the 1000 now read, so the lambda returns early; 1500 passes and is written.
  saveBest(70);
  saveBest(1500);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "best=1500"}));
}

TEST_F(CCUserDefaultTest, FlushReplacesTheFileWholeOrNotAtAll) {
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  settings->setIntegerForKey("score", 1);
  settings->flush();
  // Writing goes through a temporary file beside the real one, and a successful flush leaves none
  // behind.
  EXPECT_FALSE(DeviceFolders::fileExists(m_path + ".tmp"));

  // The temporary file cannot be made: the old file stays as it was.
  m_documents.makeFolder("UserDefault.xml.tmp");
  // A folder with the temporary file's name blocks the write before the real file is touched, so
  // the file still says 1 while memory holds 2.
  settings->setIntegerForKey("score", 2);
  testing::internal::CaptureStdout();
  settings->flush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: cannot write the settings file " + m_path + " (Is a directory); the settings are kept in memory\n");
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "score=1"}));
  // On Linux std::remove deletes an empty folder too. With it gone, the purge in TearDown can
  // write again.
  std::remove((m_path + ".tmp").c_str());
}

TEST_F(CCUserDefaultTest, FileDeletedWhileRunningIsWrittenAgain) {
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  settings->setIntegerForKey("score", 5);
  std::remove(m_path.c_str());
  // The store is kept and its file is made anew with an empty root; the score stays in memory and
  // reaches the file with the flush below.
  EXPECT_EQ(CCUserDefault::sharedUserDefault(), settings);
  EXPECT_EQ(parseStrictly(m_path), std::vector<std::string>{"userDefaultRoot"});
  settings->flush();
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "score=5"}));
}

TEST_F(CCUserDefaultTest, EveryValueTheFileCanHoldReadsBackBesideTheSmallOnes) {
  struct Case {
    const char* name;
    std::string key;
    std::string value;
  };
  // The first two sizes lie just past libxml2's default limits. In the third an ampersand takes
  // five bytes once escaped, so the value comes to 150000 bytes less than the bound. That margin
  // is needed: the 60000-byte key of the case before is still in the store, and its opening and
  // closing tags alone take about 120000.
  const Case cases[] = {
      {"a value past the parser's default limit on one text node", "save", std::string(10000001, 'v')},
      {"a key past the parser's default limit on one name", std::string(60000, 'k'), "1"},
      {"a value that fills the file once escaped", "escaped",
       std::string(CCUserDefault::kMaxFileBytes / 5 - 30000, '&')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCUserDefault* settings = CCUserDefault::sharedUserDefault();
    settings->setStringForKey("name", "Ann");
    settings->setIntegerForKey("level", 12);
    testing::internal::CaptureStdout();
    settings->setStringForKey(c.key.c_str(), c.value);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    // Writes the whole store and parses it again; a reader held to the default limits would report
    // the file as damaged here.
    settings = reload();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the file read back without a word";
    EXPECT_EQ(settings->getStringForKey("name"), "Ann");
    EXPECT_EQ(settings->getIntegerForKey("level"), 12);
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(settings->getStringForKey(c.key.c_str()) == c.value);
    struct stat info {};
    ASSERT_EQ(stat(m_path.c_str(), &info), 0);
    EXPECT_LE(static_cast<size_t>(info.st_size), CCUserDefault::kMaxFileBytes);
    // Emptying the value frees its space for the next case, but the key itself remains as an empty
    // element.
    settings->setStringForKey(c.key.c_str(), "");
  }
}

TEST_F(CCUserDefaultTest, AValueThatWouldTakeTheFileOverItsBoundIsRefusedAndNothingElseIsLost) {
  const size_t bound = CCUserDefault::kMaxFileBytes;
  struct Case {
    const char* name;
    std::string value;
  };
  // The second value is a quarter of the bound, but "<" is written as four bytes, so it fills the
  // bound to within three bytes and the tags around it push the file over.
  const Case cases[] = {
      {"larger than the bound", std::string(bound + 1, 'v')},
      {"within the bound, over it once escaped", std::string(bound / 4, '<')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCUserDefault* settings = CCUserDefault::sharedUserDefault();
    settings->setStringForKey("name", "Ann");
    settings->setStringForKey("save", "old");
    testing::internal::CaptureStdout();
    settings->setStringForKey("save", c.value);
    const std::string log = testing::internal::GetCapturedStdout();
    // The size in the message is that of the value as given, before escaping, even where the
    // escaping is what makes it too large.
    EXPECT_EQ(log, "GX: UserDefault: the value of \"save\" (" + std::to_string(c.value.size()) +
                       " bytes) would take the settings file over the " + std::to_string(bound) +
                       " bytes it can hold; not stored\n");
    // A refused value leaves the earlier one in place, in memory and, after the reload below, in
    // the file.
    EXPECT_EQ(settings->getStringForKey("save"), "old");
    settings = reload();
    EXPECT_EQ(settings->getStringForKey("name"), "Ann");
    EXPECT_EQ(settings->getStringForKey("save"), "old");
  }
}

TEST_F(CCUserDefaultTest, EachDamagedFileIsKeptAsideUnderANameOfItsOwn) {
  // Three kinds of damage: a root that is not closed, no markup at all, and text after the root
  // element.
  const std::string contents[] = {"<userDefaultRoot><a>1</a>", "not XML at all", "<other/>trailing"};
  const std::string asides[] = {m_path + ".bad", m_path + ".bad.1", m_path + ".bad.2"};
  for (size_t i = 0; i < 3; ++i) {
    // The purge must come before the damaged text is written, because it writes the previous
    // store's settings to the same path and would replace that text.
    CCUserDefault::purgeSharedUserDefault();
    m_documents.write("UserDefault.xml", contents[i]);
    testing::internal::CaptureStdout();
    CCUserDefault* settings = CCUserDefault::sharedUserDefault();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("moved it to " + asides[i] + " and starting with empty settings"), std::string::npos) << log;
    settings->setIntegerForKey("run", static_cast<int>(i));
  }
  // Checked after the loop, so that a later file moved over an earlier one would be noticed.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(test::TemporaryFolder::read(asides[i]), contents[i]);

  // A file larger than the store reads is moved aside too, untouched.
  CCUserDefault::purgeSharedUserDefault();
  const std::string path = m_documents.write("UserDefault.xml", "");
  // Extends the empty file to 2^40 bytes, the 1099511627776 of the log line, as a hole that
  // normally takes up no disk space. Reading it in full would not be practical, so the store has
  // to judge by the size.
  ASSERT_EQ(truncate(path.c_str(), off_t{1} << 40), 0);
  testing::internal::CaptureStdout();
  CCUserDefault::sharedUserDefault()->setIntegerForKey("run", 4);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("is damaged (1099511627776 bytes, over the " + std::to_string(CCUserDefault::kMaxFileBytes)),
            std::string::npos)
      << log;
  struct stat info {};
  ASSERT_EQ(stat((m_path + ".bad.3").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, off_t{1} << 40);
  // Starting over after an oversized file gives a working store whose values are written and read
  // back.
  EXPECT_EQ(reload()->getIntegerForKey("run"), 4);
}

TEST_F(CCUserDefaultTest, WithoutAFileTheSettingsLiveInMemoryAndEachFailedWriteIsLogged) {
  // A file where the folder should be: nothing can be created in it.
  const std::string blocked = m_documents.write("blocked", "");
  // The path leads through a regular file, so creating anything below it fails with "Not a
  // directory" whatever rights the test runs with.
  DeviceFolders::setDocumentsDirectory(blocked + "/Documents");
  const std::string path = blocked + "/Documents/UserDefault.xml";
  testing::internal::CaptureStdout();
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: cannot create the settings file " + path +
                     " (Not a directory); the settings are kept in memory\n"),
            std::string::npos)
      << log;
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->getIntegerForKey("level", 3), 3);
  settings->setIntegerForKey("level", 4);
  testing::internal::CaptureStdout();
  EXPECT_EQ(CCUserDefault::sharedUserDefault(), settings);
  EXPECT_EQ(CCUserDefault::sharedUserDefault()->getIntegerForKey("level"), 4);
  // Using the store again neither tries to create the file nor logs, and the level set in memory
  // is still answered.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a store in memory is not retried at every use";
  const std::string failedWrite =
      "GX: cannot write the settings file " + path + " (Not a directory); the settings are kept in memory\n";
  // A failed write leaves the settings waiting to be saved, so the second flush tries again and
  // logs again.
  for (int i = 0; i < 2; ++i) {
    testing::internal::CaptureStdout();
    settings->flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), failedWrite);
  }
  settings->setIntegerForKey("level", 5);
  testing::internal::CaptureStdout();
  CCUserDefault::flushSharedUserDefault();
  CCUserDefault::purgeSharedUserDefault();
  // One line comes from the flush and one from the purge, which makes a last attempt because the
  // level is still unsaved.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), failedWrite + failedWrite);
}

TEST_F(CCUserDefaultTest, AStoreWhoseFileWentAndCannotBeMadeAgainGoesOnInMemory) {
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  settings->setIntegerForKey("level", 6);
  std::remove(m_path.c_str());
  // The folder stands where the temporary file would go, so the missing settings file cannot be
  // made again.
  m_documents.makeFolder("UserDefault.xml.tmp");
  testing::internal::CaptureStdout();
  EXPECT_EQ(CCUserDefault::sharedUserDefault(), settings);
  EXPECT_EQ(CCUserDefault::sharedUserDefault()->getIntegerForKey("level"), 6);
  const std::string log = testing::internal::GetCapturedStdout();
  // The exact match covers two uses of the store: the first one logs the failure, the second stays
  // quiet.
  EXPECT_EQ(log, "GX: cannot create the settings file " + m_path + " (Is a directory); the settings are kept in memory\n");
  // With the obstacle gone an ordinary flush succeeds, so going on in memory is not final.
  rmdir((m_path + ".tmp").c_str());
  settings->flush();
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "level=6"}));
}

TEST_F(CCUserDefaultTest, TheBackgroundWritesTheSettingsOnlyWhenTheyChanged) {
  // No store has been loaded in this test yet, and the call must not create one just to save it.
  CCUserDefault::flushSharedUserDefault();
  EXPECT_FALSE(DeviceFolders::fileExists(m_path)) << "no store, no file";
  CCUserDefault* settings = CCUserDefault::sharedUserDefault();
  settings->setIntegerForKey("level", 7);
  CCUserDefault::flushSharedUserDefault();
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "level=7"}));
  // Unchanged since: the file is not written again.
  m_documents.write("UserDefault.xml", "<userDefaultRoot><marker>1</marker></userDefaultRoot>");
  // The marker was written behind the store's back, so it survives only if this call leaves the
  // file alone.
  CCUserDefault::flushSharedUserDefault();
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "marker=1"}));
  settings->setIntegerForKey("level", 8);
  CCUserDefault::flushSharedUserDefault();
  // A real change writes the store's full contents over the file, and the marker, which the store
  // does not know, is gone.
  EXPECT_EQ(parseStrictly(m_path), (std::vector<std::string>{"userDefaultRoot", "level=8"}));
}

}  // namespace
}  // namespace gx
