#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatScreens.h"

namespace gx {

class ChatIcuBudget;
class ChatMatcherCache;
class ChatPartStarts;
class ChatText;

/// A chat expression that is an alternation of many plain words with other
/// alternatives among them (`w1|...|a.*b|...|wn`), or such an alternation
/// in a group that something follows (`(w1|...|wn|a.b)x?`), matched as
/// ICU matches it (at the leftmost place, the first alternative that
/// matches there) at the cost of a word list: the words are looked up in
/// one pass (ChatWordScreen), and each run of other alternatives between
/// two words, with what follows the group, is one expression of its own
/// (matched by RE2 or ICU). At a place where several of them match, the
/// first in the line's order wins.
///
/// Masking costs time linear in the text: where RE2 reads the runs and what
/// follows the group, the places where each of them can start are found
/// for the whole text in one pass for all of them (ChatPartStarts, whose
/// automaton keeps its states from one text to the next in the pool of
/// the matchers' cache), a word counts
/// only where what follows can match after it, and the matcher is asked for
/// the end of a match only where that match wins. A part the automaton does
/// not read (a
/// repeat counted wide, LinearSyntax::startsPattern) is found by RE2's own
/// search, from the place where the walk passed its last match; a line
/// with such a part that can also run on without bound is kept whole. A
/// run that only ICU reads is found by ICU's own search over the places,
/// which goes on from one match the run takes to the next and, once a word
/// has won over its match, ends where such a word stands (ChatIcuPart);
/// all that the line asks of ICU on one text draws on one budget
/// (ChatIcuBudget), as the line matched whole by ICU would, and past it the
/// text is undecided.
class ChatAlternation {
 public:
  using Answer = ChatExpression::Answer;
  using Span = ChatExpression::Span;

  /// The fewest words for which the line is matched so: with fewer, the
  /// line is one expression, which the filter screens with others.
  static constexpr size_t kLeastWords = 16;

  /// `source` matched so, or null when it is not such a line: its top
  /// level (or its first group's, when a plain or capturing group starts
  /// it and something that is no repeat follows) holds too few words, no
  /// other alternative and nothing after, or what a split could change
  /// (flags, comments, quotations, back-references, `\G`, which stands
  /// for where the search began), a part that does not compile on its
  /// own, or one the automaton does not read that can run on without bound.
  static std::unique_ptr<ChatAlternation> split(const std::string& source);

  ChatAlternation();
  ~ChatAlternation();

  /// Whether some part other than a word can match the empty text.
  bool matchesEmpty() const;

  /// The most it keeps from one text to the next for its parts' places
  /// beside their automaton's states, which the filter's pool holds
  /// (ChatPartStarts::memory); its words and parts count apart.
  int64_t memory() const;

  /// Whether it has a match anywhere in `text` that takes text. Every ask
  /// its parts make of ICU draws on `budget`, the line's on the text; a
  /// part that gives up is logged as `line`.
  Answer findIn(ChatText& text, ChatMatcherCache& matchers, ChatIcuBudget& budget, const ChatExpression& line) const;
  /// Its matches that are not empty (ChatExpression::matchesIn), the same.
  Answer matchesIn(ChatText& text, std::vector<Span>& spans, ChatMatcherCache& matchers, ChatIcuBudget& budget,
                   const ChatExpression& line) const;

 private:
  // Alternatives that are not words, one after another in the line, with
  // what follows the group; `wordsBefore` of the line's words come before
  // them.
  struct Run {
    size_t wordsBefore;
    ChatExpression expression;
  };

  // Whether the scan tells where run `run` can start.
  bool scanned(size_t run) const;

  ChatWordScreen m_words;  // one member, 0: the line's words in order
  std::vector<Run> m_runs;
  std::unique_ptr<ChatExpression> m_after;  // what follows the group
  std::unique_ptr<ChatPartStarts> m_starts;  // null when it reads no part
  std::vector<size_t> m_unscanned;           // the runs it does not read, in order
};

}  // namespace gx
