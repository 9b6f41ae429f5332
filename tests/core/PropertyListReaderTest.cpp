/*
 * Loads property lists into the engine's containers and checks what comes out. A fixture points
 * the bundle directory at a temporary folder; each test writes its lists there, loads them by bare
 * name and compares the result. A loaded tree is flattened into one line of text by dump, so a
 * single string comparison covers keys, values, nesting and order, while binaryOf turns XML into
 * the binary format so that both formats can be held to one expectation. Failed loads are judged
 * by an empty container plus the exact line printed on stdout.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCString.h"
#include "engine/core/PropertyListReader.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "support/TemporaryFolder.h"
#include "tests/core/CoreTestObjects.h"

namespace gx {
namespace {

// A canonical text of a container tree: {key=value,...}, [a,...], "text".
std::string dump(CCObject* object) {
  // Text goes out without escaping, so a quote inside a value would look like the closing one.
  if (auto* string = dynamic_cast<CCString*>(object)) return "\"" + string->getString() + "\"";
  std::string out;
  if (auto* array = dynamic_cast<CCArray*>(object)) {
    out = "[";
    for (unsigned int i = 0; i < array->count(); ++i) out += (i ? "," : "") + dump(array->objectAtIndex(i));
    return out + "]";
  }
  if (auto* dictionary = dynamic_cast<CCDictionary*>(object)) {
    out = "{";
    for (CCDictElement* element : *dictionary) {
      // The opening brace is already in the text, so a size over 1 means an entry came before and
      // a comma is due. Entries follow the dictionary's iteration order, which the expected
      // strings therefore pin down too.
      out += (out.size() > 1 ? "," : "") + element->getStrKey() + "=" + dump(element->getObject());
    }
    return out + "}";
  }
  // Null ends up here as well, since dynamic_cast of null gives null; an unexpected object shows
  // as a difference in the text.
  return "?";
}

const char* const kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>hero &amp; co</string>
  <key>count</key><integer>3</integer>
  <key>offset</key><integer>-7</integer>
  <key>scale</key><real>2.5</real>
  <key>tenth</key><real>0.1</real>
  <key>whole</key><real>4</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>when</key><date>2011-01-01T00:00:00Z</date>
  <key>blob</key><data>QUJD</data>
  <key>frame</key><dict><key>rect</key><string>{{0,0},{32,32}}</string></dict>
  <key>list</key><array><string>a</string><integer>1</integer><array><true/></array><date>2011-01-01T00:00:00Z</date></array>
</dict>
</plist>
)";

// Numbers and booleans arrive as strings: the real 4 becomes "4" without a fraction, true becomes
// "1" and false "0". The date and data entries, when and blob, vanish together with their keys,
// and the date that ends the list leaves no gap behind it.
const char* const kExpected =
    "{name=\"hero & co\",count=\"3\",offset=\"-7\",scale=\"2.5\",tenth=\"0.1\",whole=\"4\",on=\"1\",off=\"0\","
    "frame={rect=\"{{0,0},{32,32}}\"},list=[\"a\",\"1\",[\"1\"]]}";

// Parses the XML with libplist and serialises the tree again. The string is built from pointer and
// length because binary lists contain zero bytes, and it must be copied before the library's
// buffer is freed.
std::string binaryOf(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  std::string binary(bytes, length);
  plist_to_bin_free(bytes);
  plist_free(root);
  return binary;
}

class PropertyListReaderTest : public test::PoolTest {
 protected:
  // The purge comes after the directory change, so that a shared instance made under the former
  // directory is not the one the test uses.
  void SetUp() override {
    DeviceFolders::setBundleDirectory(m_bundle.path());
    CCFileUtils::purgeSharedFileUtils();
  }
  // The temporary folder is a member and outlives this method, so the directory setting is reset
  // while the folder still exists.
  void TearDown() override {
    CCFileUtils::purgeSharedFileUtils();
    DeviceFolders::setBundleDirectory("");
    test::PoolTest::TearDown();
  }
  test::TemporaryFolder m_bundle;
};

TEST_F(PropertyListReaderTest, XmlAndBinaryListsLoadIntoEqualContainers) {
  m_bundle.write("sheet.plist", kXml);
  const std::string binary = binaryOf(kXml);
  // A binary list opens with these eight characters. Without this check a conversion that failed
  // to change the format would let the loop test XML twice.
  ASSERT_EQ(binary.substr(0, 8), "bplist00");
  m_bundle.write("sheet-binary.plist", binary);
  for (const char* name : {"sheet.plist", "sheet-binary.plist"}) {
    SCOPED_TRACE(name);
    // This call hands over one reference that the test must release itself, unlike the create
    // functions used further down.
    CCDictionary* dictionary = CCDictionary::newWithContentsOfFile(name);
    EXPECT_EQ(dictionary->retainCount(), 1u);
    EXPECT_EQ(dump(dictionary), kExpected);
    // The value is stored as the text "3" and becomes a number when asked for.
    EXPECT_EQ(dictionary->valueForKey("count")->intValue(), 3);
    EXPECT_EQ(dictionary->objectForKey("frame")->retainCount(), 1u);  // the container holds the only one
    dictionary->release();
  }
}

TEST_F(PropertyListReaderTest, ArrayListsLoadThroughTheArrayReader) {
  m_bundle.write("frames.plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string><real>-1.25</real>"
                 "<dict><key>k</key><false/></dict><data>QUJD</data></array></plist>");
  CCArray* array = CCArray::createWithContentsOfFile("frames.plist");
  EXPECT_EQ(dump(array), "[\"a\",\"-1.25\",{k=\"0\"}]");
  // One reference with one autorelease pending: the array belongs to the pool, so the test does
  // not release it.
  EXPECT_EQ(array->retainCount(), 1u);
  EXPECT_EQ(array->getAutoreleaseCount(), 1u);
}

TEST_F(PropertyListReaderTest, UnreadableListsGiveEmptyContainersAndALogLine) {
  m_bundle.write("empty.plist", "");
  // The first 300 characters end inside the dict, so the list breaks off with elements still open.
  m_bundle.write("broken.plist", std::string(kXml).substr(0, 300));
  m_bundle.write("text.plist", "just some text");
  // Well formed, but with an array on top, so it passes the parser and fails on the type alone.
  m_bundle.write("array.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
  m_bundle.makeFolder("folder.plist");
  // Sparse, one byte over the bound: refused on its size, never parsed.
  ASSERT_EQ(truncate(m_bundle.write("huge.plist", "").c_str(), (off_t{64} << 20) + 1), 0);
  struct Case {
    const char* name;
    const char* logged;
  };
  // The failures fall into three stages: reading the file, parsing it, and the type of the top
  // level. The size limit is 64 << 20 = 67108864 bytes, and the sparse file is one byte longer,
  // 67108865.
  const Case cases[] = {
      {"missing.plist", "cannot read the file: No such file or directory"},
      {"folder.plist", "cannot read the file: not a regular file"},
      {"huge.plist", "cannot read the file: 67108865 bytes, over the 67108864 this kind of file can use"},
      {"empty.plist", "not a property list"},      {"broken.plist", "not a property list"},
      {"text.plist", "not a property list"},       {"array.plist", "the top level is not a dictionary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the load runs between the start and end of the capture, so one extra line of output
    // fails the comparison.
    testing::internal::CaptureStdout();
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFile(c.name);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->count(), 0u);
    EXPECT_EQ(log, std::string("GX: property list ") + c.name + ": " + c.logged + "\n");
  }
  // The mirrored case: a valid dictionary handed to the array reader.
  m_bundle.write("dict.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
  testing::internal::CaptureStdout();
  EXPECT_EQ(CCArray::createWithContentsOfFile("dict.plist")->count(), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: property list dict.plist: the top level is not an array\n");
}

// Found by the property-list fuzz target: a binary list whose key holds a
// zero byte used to abort inside the list library's key getter. The key
// ends at that byte, as in an XML list.
TEST_F(PropertyListReaderTest, BinaryKeysHoldingAZeroByteEndThere) {
  std::string binary = binaryOf("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>kXy</key>"
                                "<string>v</string></dict></plist>");
  // Overwrites the X in place, so the list keeps its length and its offsets stay valid. The stored
  // key is still three bytes long and becomes "k" only because reading stops at the zero.
  binary[binary.find("kXy") + 1] = '\0';
  m_bundle.write("key.bplist", binary);
  EXPECT_EQ(dump(CCDictionary::createWithContentsOfFile("key.bplist")), "{k=\"v\"}");
}

// Found by the sprite-frame fuzz target: a string holding a zero byte used
// to abort inside the list library's copying getter. It ends at that byte.
TEST_F(PropertyListReaderTest, StringsHoldingAZeroByteEndThere) {
  // The zero byte is appended as a character of its own, because a string built from a literal
  // with the zero inside would be cut off there.
  const std::string xml = std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>x") +
                          '\0' + "y</string></dict></plist>";
  m_bundle.write("zero.plist", xml);
  m_bundle.write("zero.bplist", binaryOf(xml));
  for (const char* name : {"zero.plist", "zero.bplist"}) {
    SCOPED_TRACE(name);
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFile(name);
    const auto* text = dynamic_cast<CCString*>(dictionary->objectForKey("k"));
    ASSERT_NE(text, nullptr);
    // Pointer and length together would reveal a zero byte or a "y" kept behind the "x", which a
    // comparison of C strings would miss.
    EXPECT_EQ(std::string(text->getCString(), text->length()), "x");
  }
}

}  // namespace
}  // namespace gx
