#include "ChatIcuTwoPaths.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "ChatIcuReference.h"
#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatIcuBudget.h"
#include "engine/platform/ChatIcuText.h"

namespace gx {
namespace test {

namespace {

// What one ask answered: whether it found a match, and where.
struct Answered {
  bool found = false;
  int64_t start = -1;
  int64_t end = -1;
  bool operator==(const Answered& other) const {
    return found == other.found && start == other.start && end == other.end;
  }
  std::string text() const { return found ? std::to_string(start) + "-" + std::to_string(end) : "none"; }
};

// ICU's steps an ask may take here (of 10,000 state saves): enough for
// every line on these texts but those that run away.
constexpr int32_t kSteps = 20;

// A line's matcher on the text served in chunks and its matcher on the
// string whole, asked the same.
class TwoPaths {
 public:
  TwoPaths(const icu::RegexPattern& pattern, const icu::UnicodeString& units) : m_length(units.length()) {
    UErrorCode status = U_ZERO_ERROR;
    m_whole.reset(pattern.matcher(units, status));
    m_chunked.reset(pattern.matcher(status));
    UText text = UTEXT_INITIALIZER;
    ChatIcuText::open(text, units, m_read, status);
    if (U_SUCCESS(status)) m_chunked->reset(&text);
    utext_close(&text);
    for (icu::RegexMatcher* matcher : {m_whole.get(), m_chunked.get()}) {
      if (matcher == nullptr) continue;
      matcher->useTransparentBounds(true);
      matcher->useAnchoringBounds(false);
      matcher->setTimeLimit(kSteps, status);
    }
    m_ok = U_SUCCESS(status);
  }

  // Sets both regions from `place` to the text's end.
  void from(int64_t place) {
    UErrorCode status = U_ZERO_ERROR;
    m_whole->region(place, m_length, status);
    m_chunked->region(place, m_length, status);
    m_ok = m_ok && U_SUCCESS(status);
  }

  // Asks both, a search or a match at the region's start; false where
  // either gave up, else each answer in `chunked` and `whole`.
  bool ask(bool search, Answered& chunked, Answered& whole) {
    return m_ok && askOne(*m_chunked, search, chunked) && askOne(*m_whole, search, whole);
  }

 private:
  static bool askOne(icu::RegexMatcher& matcher, bool search, Answered& answer) {
    UErrorCode status = U_ZERO_ERROR;
    answer.found = search ? matcher.find(status) : matcher.lookingAt(status);
    if (answer.found) {
      answer.start = matcher.start64(status);
      answer.end = matcher.end64(status);
    }
    return U_SUCCESS(status);
  }

  int64_t m_length;
  ChatIcuBudget m_read;  // counts what the chunked matcher reads; never asked
  std::unique_ptr<icu::RegexMatcher> m_whole;
  std::unique_ptr<icu::RegexMatcher> m_chunked;
  bool m_ok = false;
};

// The places asks begin at: the text's start, its end and its last
// characters' starts.
std::vector<int64_t> placesOf(const icu::UnicodeString& units) {
  std::vector<int64_t> places = {0};
  int32_t at = units.length();
  for (int i = 0; i < 12 && at > 0; ++i) {
    places.push_back(at);
    at = units.moveIndex32(at, -1);
  }
  return places;
}

// The first search, or search going on, from `place` where the two paths
// differ; empty where none does or either gives up.
std::string searchesDiffer(TwoPaths& paths, int64_t place) {
  paths.from(place);
  Answered chunked;
  Answered whole;
  for (int search = 0; search < 400; ++search) {
    if (!paths.ask(true, chunked, whole)) return "";
    if (!(chunked == whole)) {
      return "find " + std::to_string(search) + " from " + std::to_string(place) + ": " + chunked.text() +
             " chunked / " + whole.text() + " whole";
    }
    if (!chunked.found) return "";
  }
  return "";
}

std::string matchDiffers(TwoPaths& paths, int64_t place, const char* what) {
  paths.from(place);
  Answered chunked;
  Answered whole;
  if (!paths.ask(false, chunked, whole) || chunked == whole) return "";
  return std::string(what) + " at " + std::to_string(place) + ": " + chunked.text() + " chunked / " + whole.text() +
         " whole";
}

template <size_t N>
std::string pick(std::mt19937& random, const char* const (&list)[N]) {
  return list[random() % N];
}

// The emoji the messages hold, written as each escape can write a
// character beyond the first plane: whole (by its code or its name), or as
// a pair of surrogates in each form and mixed, which ICU joins into one
// character.
constexpr const char* kEmoji[] = {"\\x{1F600}",         "\\U0001F600",          "\\N{GRINNING FACE}",
                                  "\\uD83D\\uDE00",      "\\ud83d\\ude00",      "\\x{D83D}\\x{DE00}",
                                  "\\x{d83d}\\uDE00",    "\\uD83D\\U0000DE00",  "\\U0000D83D\\Q\\E\\x{DE00}"};

// A word of a list, its family and the checks round it.
std::string listWord(std::mt19937& random) {
  const char* const leads[] = {"\\b", "\\b", "\\b", "(?<![a-z])", "(?<!\\w)", "(?<=^|\\s)", "", "^", "\\B"};
  const char* const words[] = {"idiot", "noob", "fuck", "shit",   "ass",         "you",           "i",
                               "hate",  "a",    "b",    "n[i1]gg", "(?:you|u)", "(?:idiot|noob)", "s"};
  const char* const families[] = {"",    "",        "s?",     "es?",   "\\w*", "(?:ing|er|ed)?", "[sd]?",
                                  "z*",  "\\S*",    ".?",     "\\w+",  "s*",   "(?:s|es)?",      "s??",
                                  "\\X?", "$?",     "\\w?",   "(?:s|)", "s{0,2}", "\\p{L}*",      "[a-z]*+",
                                  "s?+", "(?:ing|er)*", "\\X*"};
  const char* const emojiCounts[] = {"", "?", "?", "*", "+", "{0,2}"};
  const char* const ends[] = {"\\b",     "\\b", "\\b",  "\\B",     "(?!\\w)",      "(?![a-z])",
                              "",        "$",   "\\b$", "(?=\\s|$)", "\\b(?!\\w)", "\\b\\b"};
  // A word and its family, or a word and an emoji after it.
  const std::string after =
      random() % 4 == 0 ? pick(random, kEmoji) + pick(random, emojiCounts) : pick(random, families);
  return pick(random, leads) + pick(random, words) + after + pick(random, ends);
}

// A line as lists write them: a word, and maybe another after anything or
// in a look-ahead.
std::string shapedLine(std::mt19937& random) {
  const char* const flags[] = {"", "", "(?i)", "(?i)", "(?s)", "(?is)", "(?m)", "(?w)", "(?x)"};
  const char* const between[] = {".*", ".*", ".*?", "\\s+", "(?s:.*)", ".{0,20}", "[^!]*", "\\W+", "\\X*"};
  std::string line = pick(random, flags) + listWord(random);
  switch (random() % 4) {
    case 0:
      line += pick(random, between) + listWord(random);
      break;
    case 1:
      line += "(?=" + pick(random, between) + listWord(random) + ")";
      break;
    default:
      break;
  }
  return line;
}

std::string freeSequence(std::mt19937& random, int depth);

// One piece of a free line, maybe repeated.
std::string freePiece(std::mt19937& random, int depth) {
  const char* const atoms[] = {"a",     "b",     "s",     "ab",    "idiot",   "x",     "[ab]",  "[sd]",
                               "\\w",   "\\W",   "\\s",   "\\S",   ".",       "\\d",   "\\p{L}", "[^a]",
                               "\\x{301}", "\\X", "$",    "^",     "\\z",     "\\Z",   "\\A",   "\\G",
                               "\\b",   "\\b",   "\\b",   "\\B",   "\\1",     "\\Qa!\\E", "(?i)", "(?s)",
                               "(?m)",  "(?w)",  "(?x)",  "(?-s)", "!",       " ",     "\\R",   "\\k<n>",
                               "\xf0\x9f\x98\x80", "[^\\x{1F600}]", "[\\uD83D\\uDE00-\\uD83D\\uDE4F]",
                               kEmoji[0], kEmoji[1], kEmoji[2], kEmoji[3], kEmoji[4], kEmoji[5], kEmoji[6], kEmoji[7],
                               kEmoji[8]};
  const char* const opens[] = {"(",    "(?:",   "(?:",   "(?=",  "(?!",  "(?<=", "(?<!",
                               "(?>",  "(?s:",  "(?i:",  "(?<n>", "(?m:", "(?-w:"};
  const char* const quantifiers[] = {"?",  "*",  "+",  "??",    "*?",  "+?",    "?+",
                                     "*+", "++", "{0,2}", "{2}", "{1,}", "{0,1}", "{2,3}"};
  std::string piece;
  if (depth < 2 && random() % 4 == 0) {
    piece = pick(random, opens) + freeSequence(random, depth + 1);
    for (int more = static_cast<int>(random() % 3); more > 0; --more) {
      piece += "|" + (random() % 4 == 0 ? std::string() : freeSequence(random, depth + 1));
    }
    piece += ")";
  } else {
    piece = pick(random, atoms);
  }
  if (random() % 3 == 0) piece += pick(random, quantifiers);
  return piece;
}

std::string freeSequence(std::mt19937& random, int depth) {
  std::string sequence;
  for (int pieces = 1 + static_cast<int>(random() % 4); pieces > 0; --pieces) sequence += freePiece(random, depth);
  return sequence;
}

}  // namespace

std::string icuPathsDiffer(const std::string& source, const std::string& text) {
  const std::unique_ptr<icu::RegexPattern> pattern = icuPattern(source);
  const ChatExpression line = ChatExpression::whole(source, icuPattern(source));
  const icu::RegexPattern* nonEmpty = line.icuNonEmpty();
  if (pattern == nullptr || nonEmpty == nullptr) return "";
  const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
  TwoPaths paths(*pattern, units);
  TwoPaths takingText(*nonEmpty, units);
  for (const int64_t place : placesOf(units)) {
    for (const std::string& differs :
         {searchesDiffer(paths, place), matchDiffers(paths, place, "match"),
          matchDiffers(takingText, place, "match taking text")}) {
      if (!differs.empty()) return differs;
    }
  }
  return "";
}

std::string randomListLine(std::mt19937& random) {
  if (random() % 2 == 0) return shapedLine(random);
  return freeSequence(random, 0);
}

std::string randomListMessage(std::mt19937& random, const std::string& line) {
  const char* const pieces[] = {"a",  "b",  "s",     "x",     "ab",     "idiot", "noob", "you",
                                "i",  "hate", "fuck", "ing",  "u",      " ",     " ",    " ",
                                "!",  "?",  "\n",    "\r\n",  "A",      "1",     "_",    "\xcc\x81",
                                "\xe2\x80\x8d", "\xf0\x9f\x98\x80", "\xe4\xb8\xad", "\xc3\x9f"};
  // The line's own words: its runs of two letters or more.
  std::vector<std::string> words;
  for (size_t at = 0; at < line.size();) {
    size_t end = at;
    while (end < line.size() && line[end] >= 'a' && line[end] <= 'z') ++end;
    if (end - at >= 2 && (at == 0 || line[at - 1] != '\\')) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  const char* const endings[] = {"", "", "s", "es", "ing", "ed", "z", "1"};
  const char* const after[] = {"", "", "!", "?", " ", "\xcc\x81", "\xe2\x80\x8d", "\xf0\x9f\x98\x80", "a", "\n"};
  std::string message;
  const int32_t units = static_cast<int32_t>(ChatIcuText::kWholeUnits) + 1 + static_cast<int32_t>(random() % 64);
  while (icu::UnicodeString::fromUTF8(message).length() < units - 8) message += pick(random, pieces);
  if (!words.empty() && random() % 2 == 0) {
    // One of its words at the end, as a list's word stands: with an ending
    // and a character after it.
    message += " " + words[random() % words.size()] + pick(random, endings) + pick(random, after);
  } else {
    for (int last = 1 + static_cast<int>(random() % 6); last > 0; --last) message += pick(random, pieces);
  }
  while (icu::UnicodeString::fromUTF8(message).length() <= ChatIcuText::kWholeUnits) message = "a " + message;
  return message;
}

}  // namespace test
}  // namespace gx
