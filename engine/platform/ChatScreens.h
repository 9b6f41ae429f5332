#pragma once

#include <re2/set.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/ChatExpression.h"

namespace gx {

/// One pass over a chat text for several expressions of a word list, which
/// tells which of them match somewhere in it, in time proportional to the
/// text's length. Its members are indexes into the word list.
class ChatScreen {
 public:
  virtual ~ChatScreen() = default;

  const std::vector<size_t>& members() const { return m_members; }

  /// Sets hits[index] for every member: whether it matches in `text`; with
  /// no `hits`, may stop at the first match and answers in `anyHit` whether
  /// there is one. False when the pass could not be made (out of the
  /// matcher's memory): the members must then be asked one by one.
  virtual bool run(const std::string& text, std::vector<char>* hits, bool* anyHit) const = 0;

 protected:
  std::vector<size_t> m_members;
};

/// Expressions in the linear-time matcher's syntax, matched together (a set
/// compiled at the first pass after a change). A pass builds the matcher's
/// states as it meets characters it has not met before, each state holding
/// how far every member has come. An expression that is closed (no
/// unbounded repeat) leaves a member in progress for a few characters only,
/// so many of them share few states. An open one (`a.*b`) stays in progress
/// across the text, and a group of them has a state for every combination
/// of progress a text shows: new states, built at a cost, for every new
/// message. Open expressions therefore go in groups of two: one more pass
/// per pair instead of building states for every message. The states are
/// kept within the memory the screen is given, and made again when they
/// outgrow it.
class ChatExpressionScreen : public ChatScreen {
 public:
  static constexpr size_t kMostClosedMembers = 256;
  static constexpr size_t kMostOpenMembers = 2;

  /// Whether the expression, in the linear-time matcher's syntax, has an
  /// unbounded repeat (`*`, `+`, `{n,}`).
  static bool isOpen(const std::string& linearSyntax);

  /// A screen for open expressions, or for closed ones; `masksMakeNoMatch`
  /// tells that all its members are such (LinearSyntax).
  ChatExpressionScreen(bool open, bool masksMakeNoMatch)
      : m_mostMembers(open ? kMostOpenMembers : kMostClosedMembers), m_masksMakeNoMatch(masksMakeNoMatch) {}

  bool full() const { return m_members.size() >= m_mostMembers; }
  bool masksMakeNoMatch() const { return m_masksMakeNoMatch; }
  /// Adds the list's expression `index` as `linearSyntax`, a program of
  /// `instructions`: its form without empty matches, so that a text where
  /// it only matches empty is no hit.
  void add(size_t index, const std::string& linearSyntax, int instructions);
  /// The least memory the set needs to work well: its program (16 bytes
  /// and 2 of bookkeeping an instruction, about 1 KB besides) and room for
  /// a few dozen states, whose size grows with the program's.
  int64_t leastMemory() const { return 1024 + 18 * m_instructions + 100 * m_instructions + (8 << 10); }
  /// The memory the set may use, its program and states together; the set
  /// is compiled again at the next pass.
  void setMemory(int64_t bytes);
  bool run(const std::string& text, std::vector<char>* hits, bool* anyHit) const override;

 private:
  bool compiled() const;

  size_t m_mostMembers;
  bool m_masksMakeNoMatch;
  std::vector<std::string> m_syntaxes;
  int64_t m_instructions = 0;
  int64_t m_memory = ChatExpression::kCompileMemory;
  mutable std::unique_ptr<RE2::Set> m_set;
  mutable bool m_setCompiled = false;
};

/// Plain words (expressions without any character ICU reads as syntax,
/// and alternations of them), found by looking up the text's pieces of each
/// length the words have, where a word's first two bytes stand: a cost per
/// character that grows with the number of lengths, not with the number of
/// words or the characters met before.
class ChatWordScreen : public ChatScreen {
 public:
  /// Where a member's word stands in a text.
  struct Occurrence {
    size_t member;       // the list's index
    size_t alternative;  // the word's place among the member's words
    size_t begin;        // byte offsets
    size_t end;
  };

  /// Adds the list's expression `index`, whose words are `words`.
  void add(size_t index, const std::vector<std::string>& words);
  bool run(const std::string& text, std::vector<char>* hits, bool* anyHit) const override;
  /// Every place where a member's word stands in `text`, overlapping ones
  /// too, sorted by member, then by place, then by alternative: one pass,
  /// as `run`.
  std::vector<Occurrence> occurrences(const std::string& text) const;

 private:
  // Rebuilds the lookup after a change.
  void index() const;
  // Calls `visit(owners, at, length)` for each word standing in `text`, in
  // order of place then length, until it answers false.
  template <typename Visit>
  void eachWord(std::string_view text, Visit visit) const;

  struct Owner {
    size_t member;
    size_t alternative;
  };
  std::vector<std::string> m_words;
  std::vector<Owner> m_owners;  // of each of m_words
  // The owners of each word (a word may stand more than once in a list),
  // by the word, viewing m_words; rebuilt at the first pass after a change.
  mutable std::unordered_map<std::string_view, std::vector<Owner>> m_byWord;
  mutable std::vector<size_t> m_lengths;
  // Which bytes start a word, and which pairs of bytes start one of two
  // bytes or more (by the pair as a 16-bit number).
  mutable std::vector<bool> m_firstBytes;
  mutable std::vector<bool> m_firstPairs;
};

}  // namespace gx
