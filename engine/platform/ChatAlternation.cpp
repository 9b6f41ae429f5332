#include "engine/platform/ChatAlternation.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <optional>
#include <string_view>
#include <utility>

#include "engine/platform/ChatIcuPart.h"
#include "engine/platform/ChatLinearPart.h"
#include "engine/platform/ChatMatchStarts.h"
#include "engine/platform/ChatSearch.h"
#include "engine/platform/ChatText.h"

namespace gx {

namespace {

constexpr size_t kRefused = std::string::npos;

size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The end of the escape at `at` (a backslash). Refused: quotations, which
// run over any syntax, back-references, which count the line's groups, and
// `\G`, which each part would read against where its own search began.
size_t afterEscape(const std::string& s, size_t at) {
  if (at + 1 >= s.size()) return kRefused;
  const char e = s[at + 1];
  if (e == 'Q' || e == 'k' || e == 'G' || (e >= '1' && e <= '9')) return kRefused;
  if ((e == 'p' || e == 'P' || e == 'N' || e == 'x') && at + 2 < s.size() && s[at + 2] == '{') {
    const size_t close = s.find('}', at + 3);
    return close == std::string::npos ? kRefused : close + 1;
  }
  const size_t next = at + 1 + sequenceLength(static_cast<unsigned char>(e));
  if (e != 'c') return next;
  return next < s.size() ? next + sequenceLength(static_cast<unsigned char>(s[next])) : kRefused;
}

// The end of the set that opens at `at`, its nested sets included; a "]"
// first in a set is one of its members.
size_t afterSet(const std::string& s, size_t at) {
  int depth = 0;
  size_t i = at;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '[') {
      ++depth;
      ++i;
      if (i < s.size() && s[i] == '^') ++i;
      if (i < s.size() && s[i] == ']') ++i;
    } else if (c == ']') {
      ++i;
      if (--depth == 0) return i;
    } else if (c == '\\') {
      i = afterEscape(s, i);
      if (i == kRefused) return kRefused;
    } else {
      ++i;
    }
  }
  return kRefused;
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
      i = afterSet(s, i);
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

// The part over one text, read by the matcher that reads it.
std::unique_ptr<ChatPart> partOver(const ChatExpression& expression, const ChatMatchStarts* starts, ChatText& text,
                                   ChatMatcherCache& matchers, const ChatExpression& line, ChatIcuBudget& budget) {
  if (expression.icu() != nullptr) return std::make_unique<ChatIcuPart>(expression, text, matchers, line, budget);
  return std::make_unique<ChatLinearPart>(expression, starts, text, matchers, line);
}

// The places where the linear-time matcher's form of a part can match;
// null when ICU reads it, and in `failed` whether the form could not be read.
std::unique_ptr<ChatMatchStarts> startsOf(const ChatExpression& part, const std::string& syntax, bool& failed) {
  if (part.icu() != nullptr || syntax.empty()) return nullptr;
  std::unique_ptr<ChatMatchStarts> starts = ChatMatchStarts::compile(syntax);
  failed = failed || starts == nullptr;
  return starts;
}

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
  bool unread = false;
  for (auto& [wordsBefore, alternatives] : runs) {
    std::string run = line->after.empty() ? alternatives : "(?:" + alternatives + ")" + line->after;
    std::unique_ptr<icu::RegexPattern> pattern = compiled(run);
    if (pattern == nullptr) return nullptr;
    ChatExpression expression = ChatExpression::whole(std::move(run), std::move(pattern));
    std::unique_ptr<ChatMatchStarts> starts = startsOf(expression, expression.nonEmptySyntax(), unread);
    alternation->m_runs.push_back({wordsBefore, std::move(expression), std::move(starts)});
  }
  if (!line->after.empty()) {
    std::unique_ptr<icu::RegexPattern> pattern = compiled(line->after);
    if (pattern == nullptr) return nullptr;
    alternation->m_after = std::make_unique<ChatExpression>(ChatExpression::whole(line->after, std::move(pattern)));
    alternation->m_afterStarts = startsOf(*alternation->m_after, alternation->m_after->linearSyntax(), unread);
  }
  if (unread) return nullptr;
  alternation->m_words.add(0, words);
  return alternation;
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
  std::unique_ptr<ChatPart> after;
  if (m_after != nullptr) after = partOver(*m_after, m_afterStarts.get(), text, matchers, line, budget);
  for (const ChatWordScreen::Occurrence& place : m_words.occurrences(text.bytes())) {
    size_t end = 0;
    const Answer answer = after ? after->at(place.end, end) : Answer::kMatch;
    if (answer == Answer::kMatch) return answer;
    undecided = undecided || answer == Answer::kUndecided;
  }
  for (const Run& run : m_runs) {
    const Answer answer = ChatSearch(run.expression, text, matchers, &line, &budget).any();
    if (answer == Answer::kMatch) return answer;
    undecided = undecided || answer == Answer::kUndecided;
  }
  return undecided ? Answer::kUndecided : Answer::kNoMatch;
}

// From the left, at each place the first of the line's alternatives, in
// its order, that matches there taking text: a run (ordered by the words
// before it) or a word that stands there and after which what follows the
// group matches. Only the winner's end is asked for; the walk goes on from
// there.
ChatAlternation::Answer ChatAlternation::matchesIn(ChatText& text, std::vector<Span>& spans,
                                                   ChatMatcherCache& matchers, ChatIcuBudget& budget,
                                                   const ChatExpression& line) const {
  const std::vector<ChatWordScreen::Occurrence> words = m_words.occurrences(text.bytes());
  std::unique_ptr<ChatPart> after;
  if (m_after != nullptr) after = partOver(*m_after, m_afterStarts.get(), text, matchers, line, budget);
  std::vector<std::unique_ptr<ChatPart>> runs;
  runs.reserve(m_runs.size());
  for (const Run& run : m_runs) runs.push_back(partOver(run.expression, run.starts.get(), text, matchers, line, budget));
  const std::string& bytes = text.bytes();
  size_t firstWord = 0;  // the first that does not stand before the place
  for (size_t at = 0; at < bytes.size();) {
    while (firstWord < words.size() && words[firstWord].begin < at) ++firstWord;
    size_t word = firstWord;
    size_t run = 0;
    size_t end = at;
    Answer answer = Answer::kNoMatch;
    while (answer == Answer::kNoMatch) {
      const bool wordHere = word < words.size() && words[word].begin == at;
      if (run < runs.size() && (!wordHere || m_runs[run].wordsBefore <= words[word].alternative)) {
        answer = runs[run++]->takingAt(at, end);
      } else if (wordHere) {
        end = words[word++].end;
        answer = after ? after->at(end, end) : Answer::kMatch;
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
