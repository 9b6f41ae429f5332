#include "engine/platform/ChatAlternation.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/platform/CCCommon.h"
#include "engine/platform/ChatIcuPart.h"
#include "engine/platform/ChatIcuSyntax.h"
#include "engine/platform/ChatLinearPart.h"
#include "engine/platform/ChatMatcherCache.h"
#include "engine/platform/ChatPartStarts.h"
#include "engine/platform/ChatSearch.h"
#include "engine/platform/ChatText.h"

namespace gx {

namespace {

constexpr size_t kRefused = std::string::npos;

// The end of the escape at `at` (a backslash). Refused: quotations, which
// run over any syntax, back-references, which count the line's groups, and
// `\G`, which each part would read against where its own search began.
size_t afterEscape(const std::string& s, size_t at) {
  if (at + 1 >= s.size()) return kRefused;
  const char e = s[at + 1];
  if (e == 'Q' || e == 'k' || e == 'G' || (e >= '1' && e <= '9')) return kRefused;
  return icuEscapeEnd(s, at, /*freeSpacing=*/false);  // flags are refused
}

// The alternatives of a line at its top level, or of its first group
// with what follows the group.
struct Alternatives {
  std::vector<std::string> pieces;
  std::string after;
};

std::optional<Alternatives> topLevelAlternatives(const std::string& s) {
  std::vector<size_t> topBars;
  std::vector<size_t> groupBars;  // of the group that starts the line
  bool groupSplits = false;       // whether that group is a plain or capturing one
  size_t groupEnd = kRefused;
  int depth = 0;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\\') {
      i = afterEscape(s, i);
    } else if (c == '[') {
      i = icuSetEnd(s, i, /*freeSpacing=*/false);  // flags are refused below
    } else if (c == '(') {
      // Look-around and atomic groups hold their alternatives in; a named
      // group is a capturing one; flags and comments are refused.
      bool plain = true;
      if (i + 1 < s.size() && s[i + 1] == '?') {
        const char kind = i + 2 < s.size() ? s[i + 2] : '\0';
        const char next = i + 3 < s.size() ? s[i + 3] : '\0';
        const bool lookBehind = kind == '<' && (next == '=' || next == '!');
        if (kind != ':' && kind != '<' && kind != '=' && kind != '!' && kind != '>') return std::nullopt;
        plain = kind == ':' || (kind == '<' && !lookBehind);
      }
      if (i == 0) groupSplits = plain;
      ++depth;
      ++i;
    } else if (c == ')') {
      if (--depth < 0) return std::nullopt;
      if (depth == 0 && groupEnd == kRefused) groupEnd = i + 1;
      ++i;
    } else {
      if (c == '|' && depth == 0) topBars.push_back(i);
      if (c == '|' && depth == 1 && s[0] == '(' && groupEnd == kRefused) groupBars.push_back(i);
      ++i;
    }
    if (i == kRefused) return std::nullopt;
  }
  if (depth != 0) return std::nullopt;
  Alternatives out;
  size_t begin = 0;
  size_t end = s.size();
  const std::vector<size_t>* bars = &topBars;
  if (topBars.empty()) {
    if (s.empty() || s[0] != '(' || !groupSplits) return std::nullopt;
    out.after = s.substr(groupEnd);
    if (!out.after.empty() && std::string_view("*+?{").find(out.after[0]) != std::string_view::npos) {
      return std::nullopt;
    }
    begin = s[1] == '?' ? s.find_first_of(":>") + 1 : 1;  // after "(", "(?:" or "(?<name>"
    end = groupEnd - 1;
    bars = &groupBars;
  }
  for (size_t bar : *bars) {
    out.pieces.push_back(s.substr(begin, bar - begin));
    begin = bar + 1;
  }
  out.pieces.push_back(s.substr(begin, end - begin));
  return out;
}

bool isPlainWord(const std::string& piece) {
  return !piece.empty() && piece.find_first_of("\\.[](){}*+?|^$") == std::string::npos;
}

std::unique_ptr<icu::RegexPattern> compiled(const std::string& source) {
  UParseError where;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, where, status));
  return U_SUCCESS(status) ? std::move(pattern) : nullptr;
}

// Whether a part RE2 searches for, the automaton not reading it, can run on
// without bound: searched again from each word that wins over its match,
// it could read to the text's end each time, so its line is kept whole.
bool searchedWithoutBound(const ChatExpression& part) {
  return part.icu() == nullptr && ChatExpressionScreen::isOpen(part.linearSyntax());
}

// The part over one text, read by the matcher that reads it; `scanned`:
// the line's scan tells where it can start; `wordPlaces`: where the words
// that come before it in the line stand.
std::unique_ptr<ChatPart> partOver(const ChatExpression& expression, bool scanned, ChatText& text,
                                   ChatMatcherCache& matchers, const ChatExpression& line, ChatIcuBudget& budget,
                                   std::vector<size_t> wordPlaces = {}) {
  if (expression.icu() != nullptr) {
    return std::make_unique<ChatIcuPart>(expression, text, matchers, line, budget, std::move(wordPlaces));
  }
  return std::make_unique<ChatLinearPart>(expression, scanned, text, matchers, line);
}

// The places, in order, where words before the line's `wordsBefore`th stand.
std::vector<size_t> placesOfWordsBefore(const std::vector<ChatWordScreen::Occurrence>& words, size_t wordsBefore) {
  std::vector<size_t> places;
  for (const ChatWordScreen::Occurrence& word : words) {
    if (word.alternative < wordsBefore && (places.empty() || places.back() != word.begin)) {
      places.push_back(word.begin);
    }
  }
  return places;
}

// The places the line's scan found in a text, looked up from the left;
// the scan lets them go when the walk ends.
class ScannedPlaces {
 public:
  using Place = ChatPartStarts::Place;

  ScannedPlaces(ChatPartStarts* starts, const std::string& text, ChatStatePool& pool)
      : m_starts(starts), m_places(starts != nullptr ? &starts->in(text, pool) : nullptr) {}
  ~ScannedPlaces() {
    if (m_starts != nullptr) m_starts->release();
  }
  ScannedPlaces(const ScannedPlaces&) = delete;
  ScannedPlaces& operator=(const ScannedPlaces&) = delete;

  /// The first run the scan says can start at `place`; kNoRun when none.
  /// `place` no less than at the last question.
  uint32_t firstRunAt(size_t place) {
    if (m_places == nullptr) return ChatPartStarts::kNoRun;
    while (m_next < m_places->size() && (*m_places)[m_next].at < place) ++m_next;
    return m_next < m_places->size() && (*m_places)[m_next].at == place ? (*m_places)[m_next].firstRun
                                                                         : ChatPartStarts::kNoRun;
  }

  /// Whether what follows the group can start at `place`: where the scan
  /// says so, or anywhere when the scan does not read it.
  bool afterCanStart(size_t place) const {
    if (m_starts == nullptr || !m_starts->scansAfter()) return true;
    const auto found = std::lower_bound(m_places->begin(), m_places->end(), place,
                                        [](const Place& p, size_t at) { return p.at < at; });
    return found != m_places->end() && found->at == place && found->after;
  }

  /// A place where the scan says some run can start; npos when none.
  size_t anyRun() const {
    if (m_places == nullptr) return std::string::npos;
    for (const Place& p : *m_places) {
      if (p.firstRun != ChatPartStarts::kNoRun) return p.at;
    }
    return std::string::npos;
  }

 private:
  ChatPartStarts* m_starts;
  const std::vector<Place>* m_places;
  size_t m_next = 0;
};

}  // namespace

ChatAlternation::ChatAlternation() = default;
ChatAlternation::~ChatAlternation() = default;

std::unique_ptr<ChatAlternation> ChatAlternation::split(const std::string& source) {
  const std::optional<Alternatives> line = topLevelAlternatives(source);
  if (!line) return nullptr;
  std::vector<std::string> words;
  std::vector<std::pair<size_t, std::string>> runs;  // words before, alternatives
  for (const std::string& piece : line->pieces) {
    if (isPlainWord(piece)) {
      words.push_back(piece);
    } else if (!runs.empty() && runs.back().first == words.size()) {
      runs.back().second += "|" + piece;
    } else {
      runs.emplace_back(words.size(), piece);
    }
  }
  if (words.size() < kLeastWords || (runs.empty() && line->after.empty())) return nullptr;
  auto alternation = std::make_unique<ChatAlternation>();
  std::vector<std::string> runForms;
  for (auto& [wordsBefore, alternatives] : runs) {
    std::string run = line->after.empty() ? alternatives : "(?:" + alternatives + ")" + line->after;
    std::unique_ptr<icu::RegexPattern> pattern = compiled(run);
    if (pattern == nullptr) return nullptr;
    ChatExpression expression = ChatExpression::whole(std::move(run), std::move(pattern));
    runForms.push_back(expression.startsSyntax());
    alternation->m_runs.push_back({wordsBefore, std::move(expression)});
  }
  std::string afterForm;
  if (!line->after.empty()) {
    std::unique_ptr<icu::RegexPattern> pattern = compiled(line->after);
    if (pattern == nullptr) return nullptr;
    alternation->m_after = std::make_unique<ChatExpression>(ChatExpression::whole(line->after, std::move(pattern)));
    if (!alternation->m_after->matchesEmpty()) afterForm = alternation->m_after->startsSyntax();
  }
  std::vector<std::string> refused;
  alternation->m_starts = ChatPartStarts::compile(runForms, afterForm, &refused);
  bool whole = false;
  for (size_t run = 0; run < alternation->m_runs.size(); ++run) {
    if (alternation->scanned(run)) continue;
    whole = whole || searchedWithoutBound(alternation->m_runs[run].expression);
    alternation->m_unscanned.push_back(run);
  }
  const bool afterScanned = alternation->m_starts != nullptr && alternation->m_starts->scansAfter();
  whole = whole || (alternation->m_after != nullptr && !afterScanned && !alternation->m_after->matchesEmpty() &&
                    searchedWithoutBound(*alternation->m_after));
  for (size_t part = 0; part < refused.size(); ++part) {
    if (refused[part].empty()) continue;
    const ChatExpression& expression = part < runs.size() ? alternation->m_runs[part].expression : *alternation->m_after;
    CCLog("chat filter: in line %s, the part %s is %s: %s", ChatExpression::shown(source).c_str(),
          expression.shownSource().c_str(), whole ? "not read by the automaton, so the line is matched whole"
                                                  : "searched on its own",
          refused[part].c_str());
  }
  if (whole) return nullptr;
  alternation->m_words.add(0, words);
  return alternation;
}

bool ChatAlternation::scanned(size_t run) const { return m_starts != nullptr && m_starts->scansRun(run); }

int64_t ChatAlternation::memory() const {
  return m_starts != nullptr ? static_cast<int64_t>(m_starts->memory()) : 0;
}

bool ChatAlternation::matchesEmpty() const {
  for (const Run& run : m_runs) {
    if (run.expression.matchesEmpty()) return true;
  }
  return false;
}

ChatAlternation::Answer ChatAlternation::findIn(ChatText& text, ChatMatcherCache& matchers, ChatIcuBudget& budget,
                                                const ChatExpression& line) const {
  bool undecided = false;
  const ScannedPlaces places(m_starts.get(), text.bytes(), matchers.states());
  std::unique_ptr<ChatPart> after;
  if (m_after != nullptr) {
    after = partOver(*m_after, m_starts != nullptr && m_starts->scansAfter(), text, matchers, line, budget);
  }
  for (const ChatWordScreen::Occurrence& place : m_words.occurrences(text.bytes())) {
    if (after && !places.afterCanStart(place.end)) continue;
    size_t end = 0;
    const Answer answer = after ? after->at(place.end, end) : Answer::kMatch;
    if (answer == Answer::kMatch) return answer;
    undecided = undecided || answer == Answer::kUndecided;
  }
  if (places.anyRun() != std::string::npos) return Answer::kMatch;
  for (size_t run : m_unscanned) {
    const Answer answer = ChatSearch(m_runs[run].expression, text, matchers, &line, &budget).any();
    if (answer == Answer::kMatch) return answer;
    undecided = undecided || answer == Answer::kUndecided;
  }
  return undecided ? Answer::kUndecided : Answer::kNoMatch;
}

// From the left, at each place the first of the line's alternatives, in
// its order, that matches there taking text: a run (ordered by the words
// before it) or a word that stands there and after which what follows the
// group matches. The runs asked at a place are the first the scan says can
// start there and those the scan does not read; only the winner's end is
// asked for, and the walk goes on from there.
ChatAlternation::Answer ChatAlternation::matchesIn(ChatText& text, std::vector<Span>& spans,
                                                   ChatMatcherCache& matchers, ChatIcuBudget& budget,
                                                   const ChatExpression& line) const {
  const std::string& bytes = text.bytes();
  const std::vector<ChatWordScreen::Occurrence> words = m_words.occurrences(bytes);
  ScannedPlaces places(m_starts.get(), bytes, matchers.states());
  std::unique_ptr<ChatPart> after;
  if (m_after != nullptr) {
    after = partOver(*m_after, m_starts != nullptr && m_starts->scansAfter(), text, matchers, line, budget);
  }
  // Each run over the text is made when the walk first asks it: a short
  // message asks few of a line's many runs.
  std::vector<std::unique_ptr<ChatPart>> runs(m_runs.size());
  const auto runOver = [&](size_t run) -> ChatPart& {
    if (runs[run] == nullptr) {
      const ChatExpression& part = m_runs[run].expression;
      std::vector<size_t> wordPlaces;
      if (part.icu() != nullptr) wordPlaces = placesOfWordsBefore(words, m_runs[run].wordsBefore);
      runs[run] = partOver(part, scanned(run), text, matchers, line, budget, std::move(wordPlaces));
    }
    return *runs[run];
  };
  size_t firstWord = 0;  // the first that does not stand before the place
  for (size_t at = 0; at < bytes.size();) {
    while (firstWord < words.size() && words[firstWord].begin < at) ++firstWord;
    size_t word = firstWord;
    uint32_t scannedRun = places.firstRunAt(at);
    size_t other = 0;  // the next of m_unscanned to ask
    size_t end = at;
    Answer answer = Answer::kNoMatch;
    while (answer == Answer::kNoMatch) {
      const size_t unscanned = other < m_unscanned.size() ? m_unscanned[other] : ChatPartStarts::kNoRun;
      const size_t run = std::min<size_t>(scannedRun, unscanned);
      const bool wordHere = word < words.size() && words[word].begin == at;
      if (run != ChatPartStarts::kNoRun && (!wordHere || m_runs[run].wordsBefore <= words[word].alternative)) {
        if (run == scannedRun) {
          scannedRun = ChatPartStarts::kNoRun;
        } else {
          ++other;
        }
        answer = runOver(run).takingAt(at, end);
      } else if (wordHere) {
        end = words[word++].end;
        answer = !after ? Answer::kMatch : places.afterCanStart(end) ? after->at(end, end) : Answer::kNoMatch;
      } else {
        break;
      }
    }
    if (answer == Answer::kUndecided) return answer;
    if (answer == Answer::kNoMatch) {
      at += sequenceLength(static_cast<unsigned char>(bytes[at]));
      continue;
    }
    spans.emplace_back(at, end);
    at = end;
  }
  return spans.empty() ? Answer::kNoMatch : Answer::kMatch;
}

}  // namespace gx
