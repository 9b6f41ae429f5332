/*
 * Reads the word lists into a forbid list and a replace list, then runs each message through both.
 * The constructor loads every list before it divides the matcher memory, because the shares depend
 * on what the loaded lists demand. A message is made well-formed, checked against the forbid list
 * and only then masked; an answer that stays undecided at either step gives the empty text.
 */
#include "engine/platform/CChatFilter.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <mutex>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/platform/ChatPartStarts.h"

namespace gx {

namespace {

const char* const kForbidLists[] = {"forbid_re.txt", "ban_re.txt", "low_lv_re.txt", "miles_re.txt"};
const char* const kReplaceList = "replace_re.txt";

// The byte offset of the first byte that is not part of well-formed UTF-8,
// or -1 when all of them are.
long firstInvalidUtf8Byte(const unsigned char* bytes, int32_t length) {
  int32_t i = 0;
  while (i < length) {
    // U8_NEXT moves `i` past what it reads, so the start is kept for the result: for the bytes 41
    // FF it is 1.
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return start;
  }
  return -1;
}

// " cat\r" gives first 1 and last 3, so three characters are kept. A line of blanks alone has
// neither position and returns early. Tabs are not trimmed.
std::string trimmed(const std::string& line) {
  const char* const kBlank = "\r\n ";
  const size_t first = line.find_first_not_of(kBlank);
  if (first == std::string::npos) return std::string();
  return line.substr(first, line.find_last_not_of(kBlank) - first + 1);
}

// The text with every ill-formed UTF-8 sequence read as U+FFFD.
std::string wellFormed(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (firstInvalidUtf8Byte(bytes, static_cast<int32_t>(text.size())) < 0) return text;
  std::string out;
  icu::UnicodeString::fromUTF8(text).toUTF8String(out);
  return out;
}

}  // namespace

// The constructor runs under the lock, so a second caller waits until the lists are loaded.
// Nothing called while loading may call getInstance, as the mutex is not recursive.
CChatFilter* CChatFilter::getInstance() {
  static std::mutex lock;
  static CChatFilter* instance = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (instance == nullptr) instance = new CChatFilter();
  return instance;
}

CChatFilter::CChatFilter() {
  for (const char* name : kForbidLists) loadRE(name, forbidRE);
  loadRE(kReplaceList, replaceRE);
  shareMatcherMemory();
}

// Must run once, after loading, since it adds to m_matcherMemory. For example, if the least
// demands come to 8 MiB, 64 - 16 - 8 leaves 40 MiB; three screens and one split line then get 10
// MiB more each.
void CChatFilter::shareMatcherMemory() {
  const ChatWordList::MatcherDemand forbid = forbidRE.matcherDemand();
  const ChatWordList::MatcherDemand replace = replaceRE.matcherDemand();
  // Each split line's share goes to the pool that their states draw on.
  const size_t splitLines = forbid.splitLines + replace.splitLines;
  const size_t shares = forbid.screens + replace.screens + splitLines;
  const int64_t left = kMatcherMemory - kSingleMatcherMemory - forbid.least - replace.least;
  // Without shares there is nothing to divide by. When the least demands already exceed the limit,
  // the extra is 0 and the total goes above kMatcherMemory.
  const int64_t more = shares == 0 ? 0 : std::max(int64_t{0}, left / static_cast<int64_t>(shares));
  const int64_t share = static_cast<int64_t>(ChatPartStarts::kLeastStateMemory) + more;
  const auto states = static_cast<int64_t>(splitLines) * share;
  m_singleMatchers.states().setBound(static_cast<size_t>(states), static_cast<size_t>(share));
  m_matcherMemory += forbidRE.shareMatcherMemory(more) + replaceRE.shareMatcherMemory(more) + states;
}

CChatFilter::~CChatFilter() = default;

void CChatFilter::loadRE(const std::string& fileName, ChatWordList& list) {
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  const std::string path = files->fullPathForFilename(fileName);
  unsigned long size = 0;
  std::unique_ptr<unsigned char[]> bytes(files->getFileData(path.c_str(), "rb", &size));
  if (bytes == nullptr) {
    CCLog("chat filter: cannot read %s", fileName.c_str());
    return;
  }
  // Checked before anything compiles, because fromUTF8 would replace bad bytes and so yield
  // expressions the file does not contain.
  const long invalid = firstInvalidUtf8Byte(bytes.get(), static_cast<int32_t>(size));
  if (invalid >= 0) {
    CCLog("chat filter: %s is not UTF-8 text (byte %ld); none of its expressions is used", fileName.c_str(),
          invalid);
    return;
  }
  const std::string text(reinterpret_cast<const char*>(bytes.get()), size);
  size_t start = 0;
  // `start` may equal the size, after a final line feed or in an empty file; that gives one empty
  // line, which is skipped. It is advanced before any `continue`, so a skipped line cannot repeat.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string source = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (source.empty()) continue;
    UParseError where;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, where, status));
    if (U_FAILURE(status)) {
      CCLog("re error:%s (%s, %s)", source.c_str(), fileName.c_str(), u_errorName(status));
      continue;
    }
    ChatExpression expression(source, std::move(pattern));
    // Only a notice: the expression is added all the same. The list's address decides the wording.
    if (expression.matchesEmpty()) {
      CCLog("chat filter: %s (%s) can match the empty text; its empty matches %s nothing",
            expression.shownSource().c_str(), fileName.c_str(), &list == &replaceRE ? "mask" : "forbid");
    }
    list.add(std::move(expression));
  }
}

std::string CChatFilter::filter(const std::string& text) const {
  std::string current = wellFormed(text);
  m_singleMatchers.nextMessage();
  // Compared with kNoMatch rather than kMatch, so that an undecided answer blocks too. This runs
  // before masking, so forbidden text is sought in the message before any asterisk replaces part
  // of it.
  if (forbidRE.findAnyIn(current, m_singleMatchers) != ChatExpression::Answer::kNoMatch) return std::string();
  if (!replaceRE.maskIn(current, m_singleMatchers)) return std::string();
  return current;
}

}  // namespace gx
