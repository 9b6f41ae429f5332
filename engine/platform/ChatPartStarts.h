#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/ChatStartsProgram.h"

namespace gx {

/// The places of a chat text where the parts of a split line
/// (ChatAlternation) can start a match that takes text: its runs of other
/// alternatives, in the line's order, and what follows its group. All of
/// them are found in one pass over the text read backwards, from its last
/// byte to its first: each part is given as its backward form
/// (ChatExpression::startsSyntax), and each place where one of those forms
/// has a match in the text read so is a place where that part can start a
/// match in the text itself. The forms match the same strings as the
/// parts' forms without empty matches, so RE2 asked at such a place finds
/// a match there, and at no other place.
///
/// The pass is an automaton of sets of the forms' instructions
/// (ChatStartsProgram), each state made the first time a text needs it and
/// kept from one text to the next, as RE2's own automaton keeps its states:
/// nothing is built when the line loads but the forms' instructions, and
/// the states never take more than kStateMemory (past it they are all let
/// go and made again as texts need them). Every byte is read once, by one
/// table lookup once its state is made; where the texts need states far
/// faster than that pays (kLeastBytesPerState), the sets are stepped
/// byte by byte instead. The places of the last text are
/// let go when its walk ends (release) once there are more than
/// kKeptPlaces, so between texts a line keeps at most memory().
/// The chat filter runs on one thread: no two passes run at once.
class ChatPartStarts {
 public:
  static constexpr uint32_t kNoRun = UINT32_MAX;
  /// What the states may take together.
  static constexpr size_t kStateMemory = size_t{1} << 20;
  /// What a state's entry in the map and its record take, counted beside
  /// its set and its row of next states.
  static constexpr size_t kStateOverhead = 96;
  /// The fewest bytes read for each state made before the states are let
  /// go: below it, the texts make states faster than the states serve, and
  /// the automaton reads texts by stepping the sets of instructions
  /// instead, with no state made (as slow as the states' making without
  /// their bookkeeping; the places are the same).
  static constexpr size_t kLeastBytesPerState = 10;
  /// The places kept for the next text.
  static constexpr size_t kKeptPlaces = 4096;

  /// Where parts can start at one place of the text.
  struct Place {
    uint32_t at;        // byte offset
    uint32_t firstRun;  // the first run in the line's order that can start there; kNoRun when none
    bool after;         // whether what follows the group can start there
  };

  /// The automaton of `runs` (each run's backward form; empty for one it
  /// is not given) and of `after` (what follows the group, or empty). A
  /// form it does not read is left out (scansRun, scansAfter), with the
  /// reason in `refused` (by part, as the runs then what follows; empty
  /// for the others). Null when it reads none of them.
  static std::unique_ptr<ChatPartStarts> compile(const std::vector<std::string>& runs, const std::string& after,
                                                 std::vector<std::string>* refused = nullptr);

  ~ChatPartStarts();
  ChatPartStarts(const ChatPartStarts&) = delete;
  ChatPartStarts& operator=(const ChatPartStarts&) = delete;

  bool scansRun(size_t run) const { return run < m_runs && m_scanned[run]; }
  bool scansAfter() const { return m_scanned[m_runs]; }

  /// The places of `text` (valid UTF-8) where a part it reads can start,
  /// in order; valid until the next pass or release().
  const std::vector<Place>& in(std::string_view text) const;
  /// Lets go of the places found when there are more than kKeptPlaces.
  void release() const;

  /// The most it keeps between texts: its instructions, kStateMemory for
  /// its states and kKeptPlaces places.
  size_t memory() const;
  /// The states it holds now (tests follow the bound through it).
  size_t states() const { return m_states.size(); }
  /// Whether it reads texts set by set (kLeastBytesPerState).
  bool steps() const { return m_stepping; }

 private:
  using Set = std::u32string;  // instructions, in order
  struct State {
    const Set* set;     // the key of its entry in m_stateOf
    uint32_t firstRun;  // of the parts whose forms match here
    bool after;
  };

  ChatPartStarts() = default;
  void classify();
  // The state reached from `from` by byte class `symbol`, made when new.
  uint32_t next(uint32_t from, uint32_t symbol) const;
  // The instructions that the set `from` and the forms' starts reach by
  // `symbol`, into m_building (in no order).
  void step(const Set& from, uint32_t symbol) const;
  // Those that `from` alone reaches, the same.
  void read(const Set& from, uint32_t symbol) const;
  // Whether some form matches in `set`: the first run that does, and
  // whether what follows the group does.
  bool matches(const Set& set, uint32_t& firstRun, bool& after) const;
  void placeAtStart(uint32_t firstRun, bool after) const;
  uint32_t stateOf(Set set) const;
  // Adds to m_building what `at` reaches reading nothing.
  void close(uint32_t at) const;
  void forget() const;

  size_t m_runs = 0;
  std::vector<bool> m_scanned;  // by part: the runs, then what follows
  ChatStartsProgram m_program;
  uint16_t m_classOf[256] = {};  // byte -> symbol; the end of the text is symbol m_symbols - 1
  std::vector<uint8_t> m_firstOf;  // symbol -> a byte of it
  Set m_startClosure;            // what the forms' starts reach reading nothing
  uint32_t m_symbols = 0;

  mutable std::unordered_map<Set, uint32_t> m_stateOf;
  mutable std::vector<State> m_states;
  mutable std::vector<int32_t> m_next;  // by state and symbol; -1 until made
  mutable std::vector<Set> m_startsBy;  // by symbol: where the forms' starts lead
  mutable std::vector<bool> m_startsMade;
  mutable size_t m_stateMemory = 0;
  mutable uint64_t m_forgotten = 0;  // how often the states were let go
  mutable size_t m_bytesRead = 0;    // through states since they were last let go
  mutable bool m_stepping = false;   // whether texts are read set by set
  mutable Set m_building;
  mutable std::vector<uint32_t> m_pending;  // close()'s instructions still to follow
  mutable std::vector<uint32_t> m_seenAt;  // by instruction: the generation that added it
  mutable uint32_t m_generation = 0;
  mutable std::vector<Place> m_places;
};

}  // namespace gx
