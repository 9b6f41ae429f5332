/*
 * Checks CCSAXReader by the callbacks it makes. The recorder turns start tags, end tags and text
 * into strings in one list, which the tests compare with what the document should give. The parse
 * helper sets up a reader, hands it the recorder and runs it over a string held in memory. A
 * recorder can also start a second parse from within a callback, so both parses write to the same
 * list in the order their events arrive.
 */
#include "engine/nodes/CCSAXParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCUserDefault.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

/// Records the events as text; on an element named "nested" parses the
/// document `nested` with a reader of its own.
class Recorder : public CCSAXDelegator {
 public:
  void startElement(void*, const char* name, const char** attributes) override {
    events.push_back(std::string("<") + name);
    if (!attributes) events.back() += " (none)";
    // Attributes come as name, value, name, value, ended by a null entry, hence the step of two.
    for (int i = 0; attributes && attributes[i]; i += 2) {
      events.back() += std::string(" ") + attributes[i] + "=" + attributes[i + 1];
    }
    if (std::string(name) == "nested") {
      // The inner reader runs while the outer one is still inside its callback. The nested
      // document must not itself hold an element named "nested", or this would recurse without
      // end.
      CCSAXReader reader;
      reader.init("UTF-8");
      reader.setDelegator(this);
      nestedResult = reader.parse(nested.data(), static_cast<unsigned int>(nested.size()));
    }
  }
  void endElement(void*, const char* name) override { events.push_back(std::string("/") + name); }
  void textHandler(void*, const char* text, int length) override {
    // The parser may deliver one text run in pieces. The first character tells a text event from a
    // tag, and further pieces go in before the closing quote, so "t", "<" and "u" become one
    // event.
    if (!events.empty() && events.back()[0] == '"') {
      events.back().insert(events.back().size() - 1, text, static_cast<size_t>(length));
    } else {
      events.push_back("\"" + std::string(text, static_cast<size_t>(length)) + "\"");
    }
  }

  std::vector<std::string> events;
  std::string nested;
  bool nestedResult = false;
};

bool parse(Recorder& recorder, const std::string& document) {
  CCSAXReader reader;
  EXPECT_TRUE(reader.init("UTF-8"));
  reader.setDelegator(&recorder);
  return reader.parse(document.data(), static_cast<unsigned int>(document.size()));
}

TEST(CCSAXParserTest, ElementsAttributesAndTextInDocumentOrder) {
  Recorder recorder;
  ASSERT_TRUE(parse(recorder, "<a x=\"1\" y=\"&amp;\"><b/>t&lt;u</a>"));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"<a x=1 y=&", "<b (none)", "/b", "\"t<u\"", "/a"}));
}

TEST(CCSAXParserTest, ASyntaxErrorFailsAfterTheEventsBeforeIt) {
  Recorder recorder;
  EXPECT_FALSE(parse(recorder, "<a><b></c></a>"));
  // Further events are allowed; the assertion only guards the two index reads below.
  ASSERT_GE(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events[0], "<a (none)");
  EXPECT_EQ(recorder.events[1], "<b (none)");
}

TEST(CCSAXParserTest, AParseInsideAParseAndTheSettingsDocumentStayUsable) {
  TemporaryFolder folder;
  DeviceFolders::setDocumentsDirectory(folder.path());
  CCUserDefault::sharedUserDefault()->setStringForKey("k", "before");
  Recorder recorder;
  recorder.nested = "<inner v=\"2\"/>";
  ASSERT_TRUE(parse(recorder, "<outer><nested/><after/></outer>"));
  EXPECT_TRUE(recorder.nestedResult);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"<outer (none)", "<nested (none)", "<inner v=2", "/inner",
                                                       "/nested", "<after (none)", "/after", "/outer"}));
  EXPECT_EQ(CCUserDefault::sharedUserDefault()->getStringForKey("k"), "before");
  CCUserDefault::sharedUserDefault()->setStringForKey("k", "after");
  // Flushed before the purge, so that the value can be expected again from the instance fetched
  // afterwards.
  CCUserDefault::sharedUserDefault()->flush();
  CCUserDefault::purgeSharedUserDefault();
  EXPECT_EQ(CCUserDefault::sharedUserDefault()->getStringForKey("k"), "after");
  CCUserDefault::purgeSharedUserDefault();
  DeviceFolders::setDocumentsDirectory("");
}

TEST(CCSAXParserTest, AFileThatCannotBeReadGivesNoEvent) {
  TemporaryFolder folder;
  Recorder recorder;
  CCSAXReader reader;
  reader.init("UTF-8");
  reader.setDelegator(&recorder);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.parse((folder / "none.xml").c_str()));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(recorder.events.empty());
  const std::string path = folder.write("doc.xml", "<doc>x</doc>");
  EXPECT_TRUE(reader.parse(path.c_str()));
  // The same reader works after its failure: start tag, text and end tag make three events.
  EXPECT_EQ(recorder.events.size(), 3u);
}

}  // namespace
}  // namespace gx::test
