#include <gtest/gtest.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/ChatIcuBudget.h"
#include "engine/platform/ChatIcuText.h"

namespace gx {
namespace {

// `units` UTF-16 units of letters with a character outside the BMP (two
// units) wherever `pairAt` puts its first unit.
icu::UnicodeString textOf(int32_t units, bool (*pairAt)(int32_t)) {
  icu::UnicodeString text;
  while (text.length() < units) {
    if (text.length() + 2 <= units && pairAt(text.length())) {
      text.append(static_cast<UChar32>(0x10400 + text.length() % 40));
    } else {
      text.append(static_cast<UChar>(u'a' + text.length() % 26));
    }
  }
  return text;
}

// The code points read through `read` from its start to its end, and back.
std::vector<UChar32> readForthAndBack(UText* read) {
  std::vector<UChar32> points;
  utext_setNativeIndex(read, 0);
  for (UChar32 c = UTEXT_NEXT32(read); c != U_SENTINEL; c = UTEXT_NEXT32(read)) points.push_back(c);
  for (UChar32 c = UTEXT_PREVIOUS32(read); c != U_SENTINEL; c = UTEXT_PREVIOUS32(read)) points.push_back(c);
  return points;
}

std::vector<UChar32> forthAndBack(const icu::UnicodeString& text) {
  std::vector<UChar32> points;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) points.push_back(text.char32At(i));
  for (int32_t i = text.length(); i > 0;) {
    i = text.moveIndex32(i, -1);
    points.push_back(text.char32At(i));
  }
  return points;
}

// A text read through its chunks, from its start to its end and back, reads
// every character whole, wherever a character of two units stands against
// a chunk's edge; each pass is counted as the units it went over, however
// the chunks fall; a chunk entered and left where it was entered counts
// nothing, one left after a few characters counts those. A text served
// whole is counted once however often it is read. A clone counts for the
// same text.
TEST(ChatIcuTextTest, ReadsCountHowFarEachChunkWasRead) {
  const int32_t chunk = ChatIcuText::kChunkUnits;
  const struct {
    const char* what;
    int32_t units;
    bool (*pairAt)(int32_t);
  } cases[] = {
      {"letters", 40 * chunk, [](int32_t) { return false; }},
      {"a pair across each chunk's end", 40 * chunk, [](int32_t at) { return at % chunk == chunk - 1; }},
      {"pairs only", 40 * chunk, [](int32_t) { return true; }},
      {"a short text", static_cast<int32_t>(ChatIcuText::kWholeUnits), [](int32_t at) { return at % 7 == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const icu::UnicodeString text = textOf(c.units, c.pairAt);
    ChatIcuBudget budget;
    UErrorCode status = U_ZERO_ERROR;
    UText opened = UTEXT_INITIALIZER;
    ChatIcuText::open(opened, text, budget, status);
    UText* read = utext_clone(nullptr, &opened, false, true, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    EXPECT_EQ(utext_nativeLength(read), text.length());
    EXPECT_EQ(readForthAndBack(read), forthAndBack(text));
    const bool whole = text.length() <= ChatIcuText::kWholeUnits;
    EXPECT_EQ(budget.read(), whole ? text.length() : 2 * int64_t{text.length()});
    int64_t before = budget.read();
    utext_setNativeIndex(read, text.length() / 2);
    EXPECT_EQ(budget.read(), before) << "the first chunk, left where it was entered";
    const int64_t middle = utext_getNativeIndex(read);
    for (int i = 0; i < 5; ++i) UTEXT_NEXT32(read);
    const int64_t went = utext_getNativeIndex(read) - middle;
    utext_setNativeIndex(read, 0);
    EXPECT_EQ(budget.read() - before, whole ? 0 : went) << "five characters read in the middle";
    utext_close(read);
    utext_close(&opened);
  }
}

// What ICU takes from the text whole, as a replacement or a group does.
TEST(ChatIcuTextTest, ExtractsTheTextItServes) {
  const icu::UnicodeString text = textOf(5 * ChatIcuText::kChunkUnits + 300, [](int32_t at) { return at % 5 == 0; });
  ChatIcuBudget budget;
  UErrorCode status = U_ZERO_ERROR;
  UText read = UTEXT_INITIALIZER;
  ChatIcuText::open(read, text, budget, status);
  std::vector<UChar> out(static_cast<size_t>(text.length()) + 1);
  const int32_t length = utext_extract(&read, 3, text.length() - 2, out.data(), static_cast<int32_t>(out.size()), &status);
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  // Both ends move back to a character's start.
  const int32_t start = text.getChar32Start(3);
  const int32_t limit = text.getChar32Start(text.length() - 2);
  EXPECT_EQ(icu::UnicodeString(out.data(), length), icu::UnicodeString(text, start, limit - start));
  EXPECT_EQ(utext_getNativeIndex(&read), limit);
  status = U_ZERO_ERROR;
  EXPECT_EQ(utext_extract(&read, 0, text.length(), nullptr, 0, &status), text.length());
  EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
  utext_close(&read);
}

}  // namespace
}  // namespace gx
