#pragma once

#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/ChatStatePool.h"

namespace re2 {
class RE2;
}

namespace gx {

/// The linear-time matchers (RE2) of single chat expressions, made when an
/// expression is matched on its own and kept while they fit in the cache's
/// bound: a matcher keeps the states it builds from one message to the
/// next. A new matcher is kept on trial; one asked for again in a later
/// message (nextMessage) joins those in use, which may take kInUseQuarters
/// of the bound, the least recently used of them going back on trial past
/// it. The least recently used on trial goes first when a new one needs
/// the room (the least recently used in use only when none is on trial),
/// so a message that asks for many matchers once (a flood of random
/// letters) does not take the room of those ordinary chat asks for again
/// and again; nor, past its share (kMessageShare), of those on trial made
/// for other messages.
/// Each is given what its program takes and kStateMemory for its states,
/// and counts for all of it whether it used it yet or not, so the kept
/// matchers never take more than the bound (or, when one alone needs more,
/// that one alone). Beside them it keeps the pool that split lines'
/// automata draw their states from (states()), bounded apart.
class ChatMatcherCache {
 public:
  /// The memory each matcher has for its states, beside its program.
  static constexpr int64_t kStateMemory = int64_t{8} << 10;
  /// The share of the bound that matchers in use may take, in quarters.
  static constexpr int64_t kInUseQuarters = 3;
  /// The new matchers of one message take the room of others' up to
  /// 1/kMessageShare of the bound, and then each other's.
  static constexpr int64_t kMessageShare = 8;

  /// The bound of the states' pool until the filter shares its memory out.
  static constexpr size_t kSplitLineStates = size_t{4} << 20;
  explicit ChatMatcherCache(int64_t bound);
  ChatMatcherCache(const ChatMatcherCache&) = delete;
  ChatMatcherCache& operator=(const ChatMatcherCache&) = delete;
  virtual ~ChatMatcherCache();

  /// The matcher of `linearSyntax` (a program of `instructions`), which
  /// compiles; valid until the next call. Every search of a single
  /// expression asks for its matcher here (tests count them).
  virtual const re2::RE2& matcher(const std::string& linearSyntax, int instructions);

  /// What the kept matchers may take together.
  int64_t memory() const { return m_memory; }
  /// The messages asked about from now on are another: a matcher asked
  /// for again in it counts as in use.
  void nextMessage() {
    ++m_message;
    m_madeInMessage = 0;
  }
  int64_t bound() const { return m_bound; }
  size_t size() const { return m_onTrial.size() + m_inUse.size(); }
  /// The pool of the split lines' automata's states.
  ChatStatePool& states() { return m_states; }
  const ChatStatePool& states() const { return m_states; }

  /// What a matcher of a program of `instructions` may take: the forward
  /// program and its states in two thirds, the reversed one (as large) and
  /// its states in the last third; an instruction is 16 bytes and 2 of
  /// bookkeeping, a program about 1 KB besides.
  static int64_t memoryFor(int instructions);

 private:
  struct Kept {
    std::string syntax;
    std::unique_ptr<re2::RE2> matcher;
    int64_t memory;
    bool inUse;        // asked for again in a later message than it was made in
    uint64_t message;  // the message it was made in
  };
  using List = std::list<Kept>;

  void drop(List& list, List::iterator kept);
  void dropFirst(List& list) { drop(list, list.begin()); }
  void dropLast(List& list) { drop(list, std::prev(list.end())); }

  int64_t m_bound;
  int64_t m_memory = 0;
  int64_t m_inUseMemory = 0;
  uint64_t m_message = 0;
  int64_t m_madeInMessage = 0;  // the memory of the matchers made in it
  List m_onTrial;  // the most recently used first
  List m_inUse;    // the most recently used first
  std::unordered_map<std::string_view, std::list<Kept>::iterator> m_bySyntax;  // viewing Kept::syntax
  ChatStatePool m_states{kSplitLineStates};
};

}  // namespace gx
