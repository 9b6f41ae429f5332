#include <gtest/gtest.h>

#include <string>

#include "engine/core/support/Base64.h"

namespace gx {
namespace {

struct Base64Case {
  std::string text;
  std::string decoded;  // ignored when error
  bool error;
};

std::string decode(const std::string& text, int* length) {
  unsigned char* out = nullptr;
  *length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<unsigned int>(text.size()), &out);
  std::string result = out != nullptr ? std::string(reinterpret_cast<char*>(out), *length) : "<null>";
  delete[] out;
  return result;
}

TEST(Base64Test, DecodesVectorsSkipsNoiseAndRejectsALoneCharacter) {
  const Base64Case cases[] = {
      {"", "", false},
      {"QUJD", "ABC", false},
      {"QQ==", "A", false},
      {"QUI=", "AB", false},
      {"QUI", "", false},  // a partial group without "=" writes nothing
      {"Zm9vYmFy", "foobar", false},
      {"Zm9vYg==", "foob", false},
      {"Zm9vYmE=", "fooba", false},
      {"+/+/", "\xfb\xff\xbf", false},
      {"QU\nJD", "ABC", false},
      {" Q U J D\r\n", "ABC", false},
      {std::string("QU\0JD", 5), "ABC", false},
      {"QUJD=QUJD", "ABC", false},  // "=" ends the text
      {"Q===", "", true},
      {"QUJDR===", "", true},
  };
  for (const Base64Case& c : cases) {
    SCOPED_TRACE(c.text);
    int length = -1;
    testing::internal::CaptureStdout();
    const std::string decoded = decode(c.text, &length);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.error) {
      EXPECT_EQ(length, 0);
      EXPECT_EQ(decoded, "<null>");
      EXPECT_NE(log.find("GX: base64"), std::string::npos);
    } else {
      EXPECT_EQ(decoded, c.decoded);
      EXPECT_EQ(log, "");
    }
  }
}

// A text of 33,554,444 characters is where a single-precision size
// computation first allocates less than the decoder writes.
TEST(Base64Test, LongTextDecodesWithinItsBuffer) {
  const std::string text(33554444, 'A');
  int length = 0;
  const std::string decoded = decode(text, &length);
  EXPECT_EQ(length, 25165833);
  EXPECT_EQ(decoded, std::string(25165833, '\0'));
  EXPECT_GE(base64DecodedCapacity(134217733u), 100663299u);
}

}  // namespace
}  // namespace gx
