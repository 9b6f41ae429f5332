/*
 * Checks number conversion, equality, formatting, assignment and file loading of the string
 * object. A recurring concern is that contents are counted bytes, so an embedded zero byte must
 * not end the string. The create functions return autoreleased objects, which the tests do not
 * release, while copy() hands its caller a reference to give back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCInteger.h"
#include "engine/core/CCString.h"
#include "support/TemporaryFolder.h"
#include "tests/core/CoreTestObjects.h"

namespace gx {
namespace {

using CCStringTest = test::PoolTest;

TEST_F(CCStringTest, NumberConversions) {
  struct Case {
    const char* text;
    int intValue;
    unsigned int uintValue;
    float floatValue;
    bool boolValue;
  };
  // Only the empty string, "0" and "false" in exactly that spelling are false; "00" and "False"
  // are true. Numbers are read up to the first character that does not fit, so "1e3" is 1 as an
  // integer but 1000 as a float. As unsigned, "-1" wraps to 4294967295.
  const Case cases[] = {
      {"", 0, 0, 0.0f, false},
      {"0", 0, 0, 0.0f, false},
      {"false", 0, 0, 0.0f, false},
      {"False", 0, 0, 0.0f, true},
      {"00", 0, 0, 0.0f, true},
      {"12abc", 12, 12, 12.0f, true},
      {"-1", -1, 4294967295u, -1.0f, true},
      {"1e3", 1, 1, 1000.0f, true},
      {" 7", 7, 7, 7.0f, true},
      {"4294967295", -1, 4294967295u, 4294967295.0f, true},
      {"3000000000", -1294967296, 3000000000u, 3000000000.0f, true},
      {"0.5", 0, 0, 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    const CCString* string = CCString::create(c.text);
    // The two ten-character texts exceed the int range, so their intValue column is not checked.
    if (std::string(c.text).size() <= 9) {  // atoi is only defined in int range
      EXPECT_EQ(string->intValue(), c.intValue);
    }
    EXPECT_EQ(string->uintValue(), c.uintValue);
    EXPECT_FLOAT_EQ(string->floatValue(), c.floatValue);
    EXPECT_FLOAT_EQ(static_cast<float>(string->doubleValue()), c.floatValue);
    EXPECT_EQ(string->boolValue(), c.boolValue);
  }
}

TEST_F(CCStringTest, BinaryDataSurvivesCopy) {
  const unsigned char bytes[] = {'a', 0, 'b'};
  CCString* string = CCString::createWithData(bytes, sizeof(bytes));
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->length(), 3u);
  CCObject* copy = string->copy();
  const auto* copied = static_cast<CCString*>(copy);
  EXPECT_EQ(copied->length(), 3u);
  // The explicit length is needed, as a plain literal would stop at the zero byte.
  EXPECT_EQ(copied->getString(), std::string("a\0b", 3));
  EXPECT_TRUE(copied->isEqual(string));
  EXPECT_EQ(copy->retainCount(), 1u);
  // The copy is not in the pool, so the release below is what frees it.
  EXPECT_EQ(copy->getAutoreleaseCount(), 0u);
  copy->release();

  // Null data yields no object, while zero length yields an empty string.
  EXPECT_EQ(CCString::createWithData(nullptr, 4), nullptr);
  EXPECT_EQ(CCString::createWithData(bytes, 0)->length(), 0u);
}

TEST_F(CCStringTest, EqualityNeedsAStringWithTheSameBytes) {
  CCString* ab = CCString::create(std::string("a\0b", 3));
  // A comparison that stopped at the zero byte would call these equal.
  EXPECT_FALSE(ab->isEqual(CCString::create("a")));
  EXPECT_FALSE(ab->isEqual(CCString::create(std::string("a\0c", 3))));
  EXPECT_TRUE(ab->isEqual(CCString::create(std::string("a\0b", 3))));
  EXPECT_FALSE(CCString::create("12")->isEqual(CCInteger::create(12)));
  EXPECT_FALSE(ab->isEqual(nullptr));
}

TEST_F(CCStringTest, FormatIsNeverCut) {
  EXPECT_STREQ(CCString::createWithFormat("%d-%s", 42, "x")->getCString(), "42-x");
  // Large enough to outgrow a fixed formatting buffer; the two brackets make the length 200002.
  const std::string big(200000, 'q');
  const CCString* formatted = CCString::createWithFormat("<%s>", big.c_str());
  EXPECT_EQ(formatted->length(), 200002u);
  EXPECT_EQ(formatted->getString(), "<" + big + ">");
}

TEST_F(CCStringTest, CompareAndAssign) {
  CCString* string = CCString::create("beta");
  EXPECT_EQ(string->compare("beta"), 0);
  EXPECT_LT(string->compare("gamma"), 0);
  EXPECT_GT(string->compare("alpha"), 0);
  CCString copy;
  // Assignment takes over the bytes but not the reference count, which belongs to each object.
  copy = *CCString::create(std::string("x\0y", 3));
  EXPECT_EQ(copy.length(), 3u);
  EXPECT_EQ(copy.retainCount(), 1u);
  EXPECT_STREQ(CCString("text").getCString(), "text");
}

TEST_F(CCStringTest, ContentsOfFileHoldEveryByte) {
  test::TemporaryFolder folder;
  const std::string bytes("x\0y\xff", 4);
  CCString* string = CCString::createWithContentsOfFile(folder.write("s.bin", bytes));
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->getString(), bytes);
  // Turns off the notice for the missing file and captures stdout to keep the test output quiet.
  // The setting is shared, so it is restored below.
  CCFileUtils::sharedFileUtils()->setPopupNotify(false);
  testing::internal::CaptureStdout();
  EXPECT_EQ(CCString::createWithContentsOfFile(folder / "missing.bin"), nullptr);
  testing::internal::GetCapturedStdout();
  CCFileUtils::sharedFileUtils()->setPopupNotify(true);
  CCFileUtils::purgeSharedFileUtils();
}

}  // namespace
}  // namespace gx
