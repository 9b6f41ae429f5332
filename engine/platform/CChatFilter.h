#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/ChatMatcherCache.h"
#include "engine/platform/ChatWordList.h"

namespace gx {

/// Screens chat text for the game's scripts with two lists of regular
/// expressions (ICU syntax, no options) read from the game's word lists:
/// a message that matches any expression of the forbid list becomes empty
/// as a whole; otherwise every match of every expression of the replace list
/// becomes one "*".
///
/// Word lists, found through the file utilities' search paths, loaded in
/// this order: "forbid_re.txt", "ban_re.txt", "low_lv_re.txt",
/// "miles_re.txt" (forbid list) and "replace_re.txt" (replace list). Each is
/// UTF-8 text with one expression per line; carriage returns, line feeds
/// and spaces are trimmed from both ends of a line, and empty lines are
/// skipped. An expression that does not compile is logged and skipped; a
/// file that is not valid UTF-8 or cannot be read is logged and adds nothing.
///
/// An empty match masks and forbids nothing: an expression masks or
/// forbids what the same expression written without its empty matches
/// would (`cat|` as `cat`, `x*` as `x+`; ChatExpression), so a stray "|"
/// can neither put an asterisk between every two characters nor block
/// every message; one that matches only the empty text masks or forbids
/// nothing. Each expression of either list that can match the empty text
/// is logged when the list loads.
///
/// Every message is decided, whatever its length: an expression whose
/// syntax the linear-time matcher shares is matched in time proportional to
/// the message's length (ChatExpression); any other is matched by ICU under
/// a time limit, and a message that such an expression could not decide in
/// time is blocked as a forbidden one is (the expression is logged the
/// first time). The filter never lets a message through because it could
/// not decide.
///
/// The linear-time matchers keep the states they build from one message to
/// the next, within one bound for the whole filter (matcherMemory): the
/// matchers of single expressions are kept in a cache of
/// kSingleMatcherMemory (ChatMatcherCache), each screen of several has the
/// least it works well with and an equal share of the rest for its states,
/// which it makes again when they outgrow it, and each split line keeps its
/// parts' automaton (ChatPartStarts::memory) and puts the least room for
/// states and such a share into one pool (ChatMatcherCache::states), where
/// all their states are charged what they hold.
class CChatFilter {
 public:
  /// The game's filter, created and loaded on the first call (under a lock)
  /// and kept until the process ends; the lists are never reloaded.
  static CChatFilter* getInstance();

  /// A filter loaded now from the five word lists. The game uses the single
  /// instance of getInstance.
  CChatFilter();
  ~CChatFilter();
  CChatFilter(const CChatFilter&) = delete;
  CChatFilter& operator=(const CChatFilter&) = delete;

  /// The text as the filter lets it through (UTF-8 in, UTF-8 out): empty
  /// when a forbid expression matches text anywhere in it, else the text with
  /// the replace expressions applied in file order, each to the result of
  /// the ones before it; empty as well when an expression could not decide.
  /// Invalid UTF-8 is read with replacement characters.
  std::string filter(const std::string& text) const;

  /// Compiles every pattern of the word list `fileName` into `list`.
  void loadRE(const std::string& fileName, ChatWordList& list);

  size_t forbidCount() const { return forbidRE.size(); }
  size_t replaceCount() const { return replaceRE.size(); }

  /// The most memory the linear-time matchers take together, programs and
  /// states, split lines' automata included: kMatcherMemory, or, when the
  /// screens' least memories and the automata take more than it leaves
  /// them, those and kSingleMatcherMemory.
  int64_t matcherMemory() const { return m_matcherMemory; }
  /// The cache of single expressions' matchers.
  const ChatMatcherCache& singleMatchers() const { return m_singleMatchers; }

  /// The memory the filter's linear-time matchers share.
  static constexpr int64_t kMatcherMemory = int64_t{64} << 20;
  /// The part of it that single expressions' matchers keep.
  static constexpr int64_t kSingleMatcherMemory = int64_t{16} << 20;

 private:
  // Gives the screens of both lists their shares of kMatcherMemory.
  void shareMatcherMemory();

  ChatWordList forbidRE;
  ChatWordList replaceRE;
  mutable ChatMatcherCache m_singleMatchers{kSingleMatcherMemory};
  int64_t m_matcherMemory = kSingleMatcherMemory;
};

}  // namespace gx
